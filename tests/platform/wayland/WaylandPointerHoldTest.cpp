// The Wayland pointer hold is made only where the compositor offers both of its
// protocols: a compositor of the test's own offers one, the other, both or neither.
// What the hold does once made is seen under sway and mutter
// (tests/app/window/NoteEntryOnWaylandTest.cpp).

#include "platform/wayland/WaylandPointerHold.h"

#include "support/FakeSwayIpc.h"
#include "support/FakeWaylandCompositor.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <wayland-client.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The protocols' own descriptions, from the code generated for the hold.
extern "C" const wl_interface zwp_pointer_constraints_v1_interface;
extern "C" const wl_interface zwp_relative_pointer_manager_v1_interface;

namespace {

const wl_interface kCompositor{"wl_compositor", 4, 0, nullptr, 0, nullptr};

TEST(WaylandPointerHold, IsMadeOnlyWithBothOfItsProtocols)
{
    const wl_interface* const constraints = &zwp_pointer_constraints_v1_interface;
    const wl_interface* const relative = &zwp_relative_pointer_manager_v1_interface;
    const struct {
        const char* what;
        std::vector<const wl_interface*> offered;
        std::vector<std::string> lacking;  // named in the reason
    } rows[] = {
        {"both", {&kCompositor, constraints, relative}, {}},
        {"no relative pointer", {&kCompositor, constraints}, {"zwp_relative_pointer_manager_v1"}},
        {"no pointer constraints", {relative, &kCompositor}, {"zwp_pointer_constraints_v1"}},
        {"neither", {&kCompositor}, {"zwp_pointer_constraints_v1", "zwp_relative_pointer_manager_v1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const testing_support::FakeWaylandCompositor compositor(row.offered);
        ASSERT_EQ(compositor.failure(), "");
        wl_display* display = wl_display_connect(compositor.socket().c_str());
        ASSERT_NE(display, nullptr);
        {
            std::string reason;
            const std::unique_ptr<platform::WaylandPointerHold> hold = platform::WaylandPointerHold::bind(display, reason);
            EXPECT_EQ(hold != nullptr, row.lacking.empty()) << reason;
            for (const std::string& name : row.lacking)
                EXPECT_NE(reason.find(name), std::string::npos) << reason;
            if (row.lacking.size() == 1) {
                // Only what is missing: the one offered is no reason.
                const std::string offered = row.lacking.front() == "zwp_pointer_constraints_v1"
                                                ? "zwp_relative_pointer_manager_v1"
                                                : "zwp_pointer_constraints_v1";
                EXPECT_EQ(reason.find(offered), std::string::npos) << reason;
            }
            // The requests made so far, those that give up what was bound included, all taken.
            EXPECT_GE(wl_display_roundtrip(display), 0) << "the compositor ended the connection";
        }
        EXPECT_GE(wl_display_roundtrip(display), 0) << "the compositor ended the connection";
        wl_display_disconnect(display);
    }
}

// A hold the compositor did not take leaves the real pointer where the hand took it:
// under sway the program puts it back where its own pointer is, by sway's command
// that moves the pointer from where it is (a client knows where its pointer is on
// its surfaces, not where they stand). Nothing is asked where nothing is to move.
TEST(WaylandPointerHold, OnSwayAnUnheldPointerIsPutBackByTheDistanceToItsPlace)
{
    const testing_support::FakeWaylandCompositor compositor(
        {&kCompositor, &zwp_pointer_constraints_v1_interface, &zwp_relative_pointer_manager_v1_interface});
    ASSERT_EQ(compositor.failure(), "");
    wl_display* display = wl_display_connect(compositor.socket().c_str());
    ASSERT_NE(display, nullptr);
    struct Case {
        const char* name;
        bool underSway;
        std::optional<QPoint> at;  // where the program's pointer is let go, if it was told
        QPoint realAt;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"apart", true, QPoint(300, 200), QPoint(250, 260), {"seat - cursor move 50 -60"}},
        {"apart the other way", true, QPoint(10, 900), QPoint(40, 20), {"seat - cursor move -30 880"}},
        {"already there", true, QPoint(250, 260), QPoint(250, 260), {}},
        {"no place told", true, std::nullopt, QPoint(250, 260), {}},
        {"not under sway", false, QPoint(300, 200), QPoint(250, 260), {}},
    };
    const char* const swaysock = std::getenv("SWAYSOCK");
    const std::optional<std::string> before = swaysock ? std::optional<std::string>(swaysock) : std::nullopt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::FakeSwayIpc sway;
        ASSERT_EQ(sway.failure(), "");
        if (c.underSway)
            ::setenv("SWAYSOCK", sway.socket().c_str(), 1);
        else
            ::unsetenv("SWAYSOCK");
        std::string reason;
        const std::unique_ptr<platform::WaylandPointerHold> hold = platform::WaylandPointerHold::bind(display, reason);
        ASSERT_NE(hold, nullptr) << reason;
        EXPECT_EQ(hold->canPutPointer(), c.underSway);
        if (c.at)
            hold->placeOnLettingGo(*c.at, c.realAt);
        hold->letGo();
        EXPECT_EQ(sway.commands(), c.commands);
    }
    if (before)
        ::setenv("SWAYSOCK", before->c_str(), 1);
    else
        ::unsetenv("SWAYSOCK");
    wl_display_disconnect(display);
}

// What sway's user is told when sway refuses the hold: the line, and where it works
// (sway reads only the first configuration it finds, the user's before Debian's,
// which includes /etc/sway/config.d/). The message box shows it whole, the line
// unbroken, within the screen.
TEST(WaylandPointerHold, TheAdviceSaysWhereSwaysLineWorksAndFitsItsMessageBox)
{
    const std::string sway = platform::pointerHoldAdvice(true);
    for (const char* said : {"\n    seat * pointer_constraint enable\n", "/etc/sway/config.d/",
                             "copy /etc/sway/config", "~/.config/sway/config", "swaymsg reload"})
        EXPECT_NE(sway.find(said), std::string::npos) << said;
    const std::string other = platform::pointerHoldAdvice(false);
    EXPECT_EQ(other.find("sway"), std::string::npos) << other;

    for (const std::string& text : {sway, other}) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Warning"), QString::fromStdString(text), QMessageBox::Ok);
        box.show();
        const QRect screen = box.screen()->availableGeometry();
        EXPECT_LE(box.frameGeometry().width(), screen.width());
        EXPECT_LE(box.frameGeometry().height(), screen.height());
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromStdString(text));
        // Its longest word and the configuration line each fit a line of the label.
        const QFontMetrics metrics = label->fontMetrics();
        for (const QString& line : QString::fromStdString(text).split(u'\n'))
            for (const QString& word : line.split(u' ', Qt::SkipEmptyParts))
                EXPECT_LE(metrics.horizontalAdvance(word), label->contentsRect().width()) << word.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("    seat * pointer_constraint enable")),
                  label->contentsRect().width());
    }
}

}  // namespace
