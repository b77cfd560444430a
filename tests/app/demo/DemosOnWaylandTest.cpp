// The notes demonstration end to end on a headless Wayland compositor, where no
// program moves the real pointer: the pointer it glides and drags is the one the
// program draws. Screenshots of the compositor's output (grim) taken while it
// runs must show that arrow at more than one place, and the demonstration must end
// as it does on X11. Under another platform the test runs itself again in a child
// under the compositor. MOTIVO_SCREENSHOT_DIR, when set, keeps the screenshots.

#include "app/demo/DemoSelectNotes.h"
#include "app/demo/HelpForm.h"
#include "app/background/ForHelpService.h"
#include "app/window/MainWindow.h"
#include "editor/widgets/CaptionStrip.h"
#include "platform/qt/DrawnPointer.h"
#include "platform/qt/PointerConfinement.h"
#include "platform/wayland/WaylandPointerHold.h"

#include "app/ShownMainWindowOnWayland.h"
#include "app/demo/DemoRunChecks.h"
#include "support/WaylandHand.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace app_test;
using testing_support::onWayland;
using testing_support::waitFor;

// The drawn arrow by its pixels, relative to its tip: its left edge and the
// diagonal from the tip in black, a few points inside it in white.
bool arrowAt(const QImage& image, int x, int y)
{
    static const std::vector<QPoint> outline = {{0, 0}, {0, 2},  {0, 5},  {0, 8},  {0, 11}, {0, 14},
                                                {2, 2}, {4, 4},  {6, 6},  {8, 8},  {8, 11}, {10, 11}};
    static const std::vector<QPoint> inside = {{1, 4}, {1, 9}, {2, 12}, {3, 6}, {5, 9}, {6, 14}};
    const auto dark = [&](QPoint p) {
        const QColor c = image.pixelColor(x + p.x(), y + p.y());
        return c.red() < 60 && c.green() < 60 && c.blue() < 60;
    };
    const auto light = [&](QPoint p) {
        const QColor c = image.pixelColor(x + p.x(), y + p.y());
        return c.red() > 220 && c.green() > 220 && c.blue() > 220;
    };
    for (QPoint p : outline)
        if (!dark(p))
            return false;
    for (QPoint p : inside)
        if (!light(p))
            return false;
    return true;
}

// The tips of every drawn arrow in the picture.
std::vector<QPoint> findArrows(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<QPoint> found;
    for (int y = 0; y + 20 <= image.height(); ++y)
        for (int x = 0; x + 12 <= image.width(); ++x)
            if (arrowAt(image, x, y))
                found.emplace_back(x, y);
    return found;
}

// The compositor's whole output, shot by grim one after the other while the event
// loop runs; each shot is kept with where the arrow was found in it.
class Screenshots {
public:
    explicit Screenshots(QString folder) : m_folder(std::move(folder))
    {
        QObject::connect(&m_grim, &QProcess::finished, [this](int code, QProcess::ExitStatus status) {
            if (status == QProcess::NormalExit && code == 0)
                look(m_shooting);
            else
                m_failure = m_grim.readAllStandardError().toStdString();
            if (m_running)
                shoot();
        });
    }
    ~Screenshots()
    {
        stop();
    }
    void start()
    {
        m_running = true;
        shoot();
    }
    // Lets the shot on its way finish.
    void stop()
    {
        m_running = false;
        m_grim.waitForFinished(10000);
    }

    int taken() const { return static_cast<int>(m_shots.size()); }
    // Where the arrow's tip was, one entry per shot that showed exactly one arrow.
    std::set<std::pair<int, int>> arrowPlaces() const { return m_places; }
    const std::string& failure() const { return m_failure; }

private:
    void shoot()
    {
        m_shooting = QDir(m_folder).filePath(QStringLiteral("shot-%1.png").arg(m_shots.size(), 3, 10, QChar('0')));
        // Fast compression: a shot every few tenths of a second.
        m_grim.start(QStringLiteral("grim"), {QStringLiteral("-l"), QStringLiteral("1"), m_shooting});
    }
    void look(const QString& path)
    {
        m_shots.push_back(path);
        const std::vector<QPoint> arrows = findArrows(QImage(path));
        if (arrows.size() == 1)
            m_places.insert({arrows.front().x(), arrows.front().y()});
        if (arrows.size() > 1)
            m_failure = path.toStdString() + " shows " + std::to_string(arrows.size()) + " arrows";
    }

    QString m_folder;
    QProcess m_grim;
    QString m_shooting;
    bool m_running = false;
    std::vector<QString> m_shots;
    std::set<std::pair<int, int>> m_places;
    std::string m_failure;
};

// One shot of the whole output; null when grim failed.
QImage shootScreen(const QString& path)
{
    QProcess grim;
    grim.start(QStringLiteral("grim"), {QStringLiteral("-l"), QStringLiteral("1"), path});
    if (!grim.waitForFinished(20000) || grim.exitStatus() != QProcess::NormalExit || grim.exitCode() != 0)
        return {};
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Whether the picture shows `part` with its top left at `at`: all but a few of
// its pixels.
bool showsAt(const QImage& picture, const QImage& part, QPoint at)
{
    const QImage wanted = part.convertToFormat(QImage::Format_RGB32);
    if (!picture.rect().contains(QRect(at, wanted.size())))
        return false;
    long same = 0;
    for (int y = 0; y < wanted.height(); ++y)
        for (int x = 0; x < wanted.width(); ++x)
            same += picture.pixel(at.x() + x, at.y() + y) == wanted.pixel(x, y) ? 1 : 0;
    return same >= static_cast<long>(wanted.width()) * wanted.height() * 999 / 1000;
}

// The arrow finder against the arrow itself: a grab of the main window finds the
// drawn pointer where it was shown and nothing without it.
class DrawnArrowFinder : public MainWindowTest {};

TEST_F(DrawnArrowFinder, FindsTheDrawnPointerWhereItIsAndNothingElse)
{
    writeFile(configPath(), configText(0, "", 6));
    TMainWindow window;
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    EXPECT_TRUE(findArrows(window.grab().toImage()).empty());

    // Its corners: the arrow whole in the window at its far corner.
    const QPoint farCorner(window.width() - 12, window.height() - 20);
    for (const QPoint tip : {QPoint(200, 300), QPoint(0, 0), farCorner}) {
        platform::DrawnPointer pointer;
        pointer.showAt(window.mapToGlobal(tip));
        ASSERT_EQ(pointer.window(), &window);
        const std::vector<QPoint> found = findArrows(window.grab().toImage());
        ASSERT_EQ(found.size(), 1U) << tip.x() << "," << tip.y();
        EXPECT_EQ(found.front(), tip);
    }
}

// The main window on Wayland with the demonstrations' material in place.
class ShownMainWindowWithDemonstrations : public ShownMainWindowOnWayland {
protected:
    void SetUp() override
    {
        installDemonstrationMaterial();
        ShownMainWindowOnWayland::SetUp();
    }
};

class DemoOnWayland : public ShownMainWindowWithDemonstrations, public ::testing::WithParamInterface<const char*> {};

TEST_P(DemoOnWayland, TheSelectNotesDemonstrationShowsItsPointerMovingAndEndsAsOnX11)
{
    if (!onWayland()) {
        testing_support::rerunUnderWayland(GetParam());
        return;
    }
    QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("MOTIVO_SCREENSHOT_DIR");
    if (!kept.isEmpty())
        QDir().mkpath(kept);
    Screenshots screenshots(kept.isEmpty() ? temporary.path() : kept);
    screenshots.start();

    runDemonstrationAndCheck(*window, std::make_unique<TDHSelectNotes>(window.get(), window.get()), "after_notes.mvo");
    screenshots.stop();

    EXPECT_EQ(screenshots.failure(), "");
    EXPECT_GE(screenshots.taken(), 4);
    EXPECT_GE(screenshots.arrowPlaces().size(), 2U) << screenshots.taken() << " shots";

    // Over, the arrow it drew goes: the real pointer, wherever the hand left it, is
    // the only one (no arrow left standing at the demonstration's last point).
    EXPECT_FALSE(device().drawnPointer().isShown());
    const QString after = QDir(kept.isEmpty() ? temporary.path() : kept).filePath(QStringLiteral("after-demo.png"));
    EXPECT_TRUE(waitFor([&] {
        const QImage screen = shootScreen(after);
        return !screen.isNull() && findArrows(screen).empty();
    }, 10000)) << "the drawn arrow stays on the screen after the demonstration";
}

// The caption of the demonstrations lies over the main window where the
// demonstration places it (at its left, at its right), as the program believes:
// the main window's place on the screen is found by the program's pointer drawn
// in it, and the caption's own picture must be seen at its place from there.
class CaptionOnWayland : public ShownMainWindowWithDemonstrations {
protected:
    // Where the screen shows the main window's top left; none when it was not seen.
    // The program's pointer is warped to and fro in the window until the screen
    // shows it moved by the same step: then it shows where it is drawn now, not
    // where it was before.
    std::optional<QPoint> mainWindowOnScreen()
    {
        const QPoint first(window->width() / 2, window->height() - 40);
        const QPoint step(30, -20);
        std::optional<QPoint> seen;  // the arrow last seen on the screen
        for (int warp = 0; warp < 6; ++warp) {
            const QPoint local = warp % 2 == 0 ? first : first + step;
            const QPoint global = window->mapToGlobal(local);
            platform::setCursorPos({global.x(), global.y()});
            const std::optional<QPoint> wanted =
                seen ? std::optional<QPoint>(*seen + (warp % 2 == 0 ? -step : step)) : std::nullopt;
            const bool moved = waitFor(
                [&] {
                    const std::vector<QPoint> arrows = findArrows(shootScreen(shotPath("main")));
                    if (arrows.size() == 1)
                        seen = arrows.front();
                    return seen && (!wanted || *seen == *wanted);
                },
                5000);
            if (moved && wanted)
                return *seen - local;
        }
        return std::nullopt;
    }
    // Whether the screen shows the caption where the program placed it.
    bool captionShownInPlace(THelpForm& caption, QPoint mainOnScreen, const char* name)
    {
        const QPoint expected = mainOnScreen + caption.mapToGlobal(QPoint()) - window->mapToGlobal(QPoint());
        return waitFor([&] { return showsAt(shootScreen(shotPath(name)), caption.grab().toImage(), expected); },
                       10000);
    }
    QString shotPath(const char* name) const
    {
        const QString kept = qEnvironmentVariable("MOTIVO_SCREENSHOT_DIR");
        return QDir(kept.isEmpty() ? temporary.path() : kept).filePath(QStringLiteral("caption-%1.png").arg(name));
    }

    QTemporaryDir temporary;
};

TEST_F(CaptionOnWayland, LiesOverTheMainWindowWhereTheDemonstrationPlacesIt)
{
    if (!onWayland()) {
        testing_support::rerunUnderWayland("sway");
        return;
    }
    if (const QString kept = qEnvironmentVariable("MOTIVO_SCREENSHOT_DIR"); !kept.isEmpty())
        QDir().mkpath(kept);
    THelpForm caption(nullptr, nullptr);
    // No title bar is drawn over a popup: the caption shows its title itself, in
    // the picture the screen must show.
    ASSERT_NE(caption.getCaptionStrip(), nullptr);
    EXPECT_EQ(caption.getCaptionStrip()->text(), caption.windowTitle());
    caption.showPage("helpSelectNotes1.html");
    caption.show();
    TForHelpService& help = *window;
    help.placeAtMainWindowLeft(&caption);
    ASSERT_TRUE(waitFor([&] { return caption.windowHandle() && caption.windowHandle()->isExposed(); }));
    const std::optional<QPoint> mainOnScreen = mainWindowOnScreen();
    ASSERT_TRUE(mainOnScreen.has_value());
    EXPECT_TRUE(captionShownInPlace(caption, *mainOnScreen, "left"));

    help.placeAtMainWindowRight(&caption);
    ASSERT_TRUE(waitFor([&] { return caption.windowHandle() && caption.windowHandle()->isExposed(); }));
    EXPECT_TRUE(captionShownInPlace(caption, *mainOnScreen, "right"));
}

// The program's pointer glides over the caption and on (as the demonstrations'
// first glide to a card does): the caption is left as it was.
TEST_F(CaptionOnWayland, ThePointerGlidingOverItLeavesNoTrail)
{
    if (!onWayland()) {
        testing_support::rerunUnderWayland("sway");
        return;
    }
    THelpForm caption(nullptr, nullptr);
    caption.showPage("helpSelectNotes1.html");
    caption.show();
    TForHelpService& help = *window;
    help.placeAtMainWindowLeft(&caption);
    ASSERT_TRUE(waitFor([&] { return caption.windowHandle() && caption.windowHandle()->isExposed(); }));
    for (int step = 0; step <= 40; ++step) {
        const QPoint at = caption.mapToGlobal(QPoint(20 + 8 * step, 10 + 5 * step));
        platform::setCursorPos({at.x(), at.y()});
        testing_support::pump(15);
    }
    const std::optional<QPoint> mainOnScreen = mainWindowOnScreen();
    ASSERT_TRUE(mainOnScreen.has_value());
    EXPECT_TRUE(captionShownInPlace(caption, *mainOnScreen, "after-glide"));
}

// grim shoots through wlroots' screen copy, which only sway offers.
INSTANTIATE_TEST_SUITE_P(Compositors, DemoOnWayland, ::testing::Values("sway"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
