// The caption strip as a title bar: its title elided before the close box, the
// places a drag lets the window go and where the pointer is kept meanwhile, a
// drag that moves the window as the pointer goes.

#include "editor/widgets/CaptionStrip.h"

#include "platform/qt/PointerConfinement.h"
#include "support/FakePointerDevice.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

constexpr int kStripBottom = 17;
const QSize kEditor(490, 512);
const QRect kScreen(0, 0, 1280, 1024);

// A window's top-left may go wherever the whole strip stays in the free area; the
// rest of the window may go off below it.
TEST(CaptionStrip, ADraggedWindowKeepsTheWholeStripInTheFreeArea)
{
    struct Case {
        const char* desktop;
        QRect freeArea;
        QRect bounds;  // of the window's top-left
    };
    const Case cases[] = {
        {"the whole screen", kScreen, QRect(QPoint(0, 0), QPoint(1280 - 490, 1024 - kStripBottom))},
        // icewm's taskbar along the bottom.
        {"a taskbar below", QRect(0, 0, 1280, 1000), QRect(QPoint(0, 0), QPoint(1280 - 490, 1000 - kStripBottom))},
        {"a panel on the left and one on top", QRect(64, 30, 1216, 994),
         QRect(QPoint(64, 30), QPoint(1280 - 490, 1024 - kStripBottom))},
        // fvwm's buttons at the right.
        {"a panel at the right", QRect(0, 0, 1160, 1024), QRect(QPoint(0, 0), QPoint(1160 - 490, 1024 - kStripBottom))},
        {"a second screen to the left", QRect(-1024, 0, 2304, 1024),
         QRect(QPoint(-1024, 0), QPoint(1280 - 490, 1024 - kStripBottom))},
        {"narrower than the window", QRect(0, 0, 400, 300), QRect(QPoint(0, 0), QPoint(0, 300 - kStripBottom))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TCaptionStrip::dragBounds(c.freeArea, kEditor, kStripBottom), c.bounds) << c.desktop;
}

// The pointer holds the strip where it took hold of it, and keeps off the screens'
// outermost pixels, where a desktop may flip pages.
TEST(CaptionStrip, TheHoldingPointerKeepsOffTheScreensEdges)
{
    const QRect onScreen = TCaptionStrip::dragBounds(kScreen, kEditor, kStripBottom);
    const int edge = TCaptionStrip::kScreenEdge;
    struct Case {
        const char* where;
        QRect windowBounds;
        QPoint hold;
        QRect expected;
    };
    const Case cases[] = {
        {"the title's middle", onScreen, QPoint(200, 8), QRect(QPoint(200, 8), QPoint(1280 - 490 + 200, 1024 - 9))},
        {"the strip's top-left pixel", onScreen, QPoint(0, 0),
         QRect(QPoint(edge, edge), QPoint(1280 - 490, 1024 - kStripBottom))},
        {"the strip's bottom-right pixel", onScreen, QPoint(489, 16),
         QRect(QPoint(489, 16), QPoint(1279 - edge, 1023 - edge))},
        {"above a taskbar", TCaptionStrip::dragBounds(QRect(0, 0, 1280, 1000), kEditor, kStripBottom), QPoint(30, 16),
         QRect(QPoint(30, 16), QPoint(1280 - 490 + 30, 999))},
        {"a window wider than the screens", QRect(0, 0, 1, 1000), QPoint(3000, 5),
         kScreen.adjusted(edge, edge, -edge, -edge)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TCaptionStrip::pointerBounds(c.windowBounds, c.hold, kScreen), c.expected) << c.where;
}

class CaptionStripOnAWindow : public ::testing::Test {
protected:
    CaptionStripOnAWindow()
    {
        pointer = new testing_support::FakePointerDevice(
            {screens.left(), screens.top(), screens.right() + 1, screens.bottom() + 1});
        previous = platform::replacePointerDevice(std::unique_ptr<platform::PointerDevice>(pointer));
        window.resize(400, 300);
        window.move(100, 100);
        strip->moveWindowOnDrag([this](QPoint at, bool ended) {
            window.move(at);
            moves.push_back({at, ended});
        });
    }
    ~CaptionStripOnAWindow() override { platform::replacePointerDevice(std::move(previous)); }

    void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(strip->mapFromGlobal(at)), QPointF(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &event);
    }

    struct Move {
        QPoint at;
        bool ended;
        friend bool operator==(const Move&, const Move&) = default;
    };
    const QRect screens = QGuiApplication::primaryScreen()->virtualGeometry();
    testing_support::FakePointerDevice* pointer = nullptr;
    std::unique_ptr<platform::PointerDevice> previous;
    QWidget window;
    TCaptionStrip* strip = new TCaptionStrip(&window, 400);
    std::vector<Move> moves;
};

TEST_F(CaptionStripOnAWindow, ALongTitleEndsWithAnEllipsisBeforeTheCloseBox)
{
    strip->addCloseBox([] {}, QString());
    const QString title = QString("Motive Editor: to the start of takt/motive ").repeated(4);
    window.setWindowTitle(title);
    const QString shown = strip->text();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(title.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(TCaptionStrip::kIndent + strip->fontMetrics().horizontalAdvance(shown),
              strip->closeBox()->geometry().left())
        << "the title runs under the close box";

    // A short one shows whole.
    window.setWindowTitle("Motive Editor");
    EXPECT_EQ(strip->text(), "Motive Editor");
}

// The window goes with every move of the pointer, not only where the drag ends, and
// the pointer is held on the strip until the release.
TEST_F(CaptionStripOnAWindow, ADragMovesTheWindowLiveAndHoldsThePointerUntilTheRelease)
{
    const QPoint hold = strip->mapToGlobal(QPoint(50, 5));
    send(QEvent::MouseButtonPress, hold, Qt::LeftButton);
    const QRect kept = TCaptionStrip::pointerBounds(
        TCaptionStrip::dragBounds(screens, window.frameGeometry().size(), strip->height()), hold - QPoint(100, 100),
        screens);
    EXPECT_EQ(platform::clipCursorRect(), (platform::TRect{kept.left(), kept.top(), kept.right() + 1, kept.bottom() + 1}));

    send(QEvent::MouseMove, hold + QPoint(30, 20), Qt::LeftButton);
    EXPECT_EQ(moves, (std::vector<Move>{{QPoint(130, 120), false}}));
    EXPECT_EQ(window.pos(), QPoint(130, 120));
    // Beyond the top: the strip stays on the screen.
    send(QEvent::MouseMove, hold + QPoint(10, -500), Qt::LeftButton);
    EXPECT_EQ(window.pos(), QPoint(110, screens.top()));
    send(QEvent::MouseButtonRelease, hold + QPoint(-20, 40), Qt::NoButton);
    EXPECT_EQ(moves.back(), (Move{QPoint(80, 140), true}));
    EXPECT_EQ(platform::clipCursorRect(), pointer->screenRect()) << "the pointer is still held";

    // A window hidden mid-drag lets the pointer go: its release may never come.
    window.show();
    send(QEvent::MouseButtonPress, strip->mapToGlobal(QPoint(50, 5)), Qt::LeftButton);
    ASSERT_NE(platform::clipCursorRect(), pointer->screenRect());
    window.hide();
    EXPECT_EQ(platform::clipCursorRect(), pointer->screenRect()) << "the pointer is still held";
    moves.clear();
    send(QEvent::MouseMove, QPoint(600, 600), Qt::LeftButton);
    EXPECT_TRUE(moves.empty()) << "the drag went on after the window went";
}

}  // namespace
