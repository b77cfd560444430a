/*
 * Checks that controls which draw into an off-screen buffer bring the right picture to the screen,
 * whether they share one buffer or own one. Two small panels stand in for real controls: one fills
 * the shared buffer and flushes it, the other fills its own and shows it. The tests set a colour
 * or size, call paintToBuffer and read corner pixels back. A screen grab tells what the drawing
 * itself put there, while grab() makes the widget paint once more, so the screen is read first.
 * Screen grabs need an exposed window, hence the waits after show().
 */
#include "editor/drawing/BufferedPanels.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/Glyphs.h"

#include "editor/EditorFixture.h"

#include <QCoreApplication>
#include <QPainter>
#include <QDeadlineTimer>
#include <QScreen>
#include <QWindow>

#include <string>
#include <vector>

namespace {

// A control that fills itself with one colour.
class SolidPanel : public TCommonBufferedPanel {
public:
    SolidPanel(QWidget* owner, QColor color) : TCommonBufferedPanel(owner), m_color(color) {}
    void paintToBuffer() override
    {
        // Fills just the panel's own area; the shared buffer is larger and is overwritten by
        // whichever panel draws next.
        bufferCanvas().fillRect(0, 0, width(), height(), m_color);
        ++paints;
        flushBuffer();
    }
    // The new colour shows with the next paintToBuffer.
    void setColor(QColor color) { m_color = color; }
    int paints = 0;

private:
    QColor m_color;
};

class OwnBufferPanel : public TDblBufferedPanel {
public:
    // The buffer gets its size here, so backBuffer and backCanvas are ready when the first paint
    // comes, even if no test has called paintToBuffer.
    explicit OwnBufferPanel(QWidget* owner) : TDblBufferedPanel(owner) { resizeBuffer(60, 40, "OwnBufferPanel"); }
    void paintToBuffer() override
    {
        // The extent comes from the buffer and not from the widget, so after a resize the caller
        // has to call resizeBuffer as well before it paints.
        backCanvas->fillRect(0, 0, backBuffer->width(), backBuffer->height(), m_color);
        showBuffer(0, 0, backBuffer->width(), backBuffer->height());
    }
    // The new colour shows with the next paintToBuffer.
    void setColor(QColor color) { m_color = color; }

private:
    QColor m_color = Qt::blue;
};

class BufferedPanelsTest : public EditorTest {
protected:
    void showWindow()
    {
        window.show();
        // Exposure arrives as an event, so the loop handles events in slices of up to 10 ms until
        // the window is exposed or 30 seconds have passed.
        for (QDeadlineTimer deadline(30000); !window.windowHandle()->isExposed() && !deadline.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(window.windowHandle()->isExposed());
        // Works off the paints still waiting from the show, so that none of them lands later and
        // hides what the test's own drawing did.
        QCoreApplication::processEvents();
    }
    // What the window shows now, without letting the event loop paint first.
    QImage onScreen(const QWidget& panel) const
    {
        // The panels are direct children of the window, so their positions already are the window
        // coordinates the grab expects.
        return window.screen()->grabWindow(window.winId(), panel.x(), panel.y(), panel.width(), panel.height()).toImage();
    }
    // The colours of a picture's four corners, by name.
    static std::vector<std::string> corners(const QImage& picture)
    {
        // The last column is one less than the width: a picture 40 wide has its right corners at x
        // 39.
        const int right = picture.width() - 1;
        const int bottom = picture.height() - 1;
        std::vector<std::string> names;
        for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
            names.push_back(picture.pixelColor(corner).name().toStdString());
        return names;
    }
    // Four equal names, to compare with what corners() returns for a picture of one colour.
    static std::vector<std::string> allOf(QColor color) { return std::vector<std::string>(4, color.name().toStdString()); }

    // The panels are locals of the test bodies with this window as parent. They are destroyed
    // first and leave its list of children, so the window does not delete them again.
    QWidget window;
};

TEST_F(BufferedPanelsTest, ControlsShareOneBufferAndEachShowsItsOwnPicture)
{
    SolidPanel red(&window, Qt::red);
    SolidPanel green(&window, Qt::green);
    red.setGeometry(0, 0, 40, 30);
    green.setGeometry(50, 0, 40, 30);
    window.resize(120, 60);
    window.show();
    EXPECT_EQ(TCommonBufferedPanel::sharedBuffer().size(), QSize(400, 200));
    red.paintToBuffer();
    green.paintToBuffer();  // overwrites the shared buffer
    // The buffer last held green, so red can appear here just if the panel does not rely on what
    // was left in the buffer.
    EXPECT_EQ(red.grab().toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(green.grab().toImage().pixelColor(5, 5), QColor(Qt::green));
}

TEST_F(BufferedPanelsTest, APanelFlushedWhileHiddenShowsItsCurrentPictureWhenShown)
{
    SolidPanel panel(&window, Qt::red);
    panel.setGeometry(0, 0, 40, 30);
    window.resize(60, 40);
    panel.paintToBuffer();  // hidden: nothing reaches the screen
    // Changes the colour without drawing. The screen must still come out green, so the first paint
    // has to draw afresh and not reuse the red picture.
    panel.setColor(Qt::green);
    window.show();
    for (QDeadlineTimer deadline(5000); !window.windowHandle()->isExposed() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(window.windowHandle()->isExposed());
    QCoreApplication::processEvents();
    const QImage onScreen = window.screen()->grabWindow(window.winId()).toImage();
    EXPECT_EQ(onScreen.pixelColor(5, 5), QColor(Qt::green));
}

// A control whose state changes draws its new picture: the screen shows it as the
// drawing returns, and every later paint shows it too, at the size the control had
// (its old picture's size) and at a new one.
TEST_F(BufferedPanelsTest, ANewPictureShowsAtOnceAtTheSameSizeAndAtANewOne)
{
    SolidPanel panel(&window, Qt::red);
    panel.setGeometry(0, 0, 40, 30);
    window.resize(200, 120);
    showWindow();
    panel.paintToBuffer();
    ASSERT_EQ(corners(onScreen(panel)), allOf(Qt::red));

    // Neighbouring steps differ in colour, so a picture left over from the step before cannot
    // pass.
    const struct {
        const char* what;
        QSize size;
        QColor color;
    } steps[] = {
        {"the same size", {40, 30}, Qt::green},
        {"the same size again", {40, 30}, Qt::blue},
        {"a larger size", {90, 70}, Qt::yellow},
        {"a smaller size", {20, 10}, Qt::cyan},
        {"that size again", {20, 10}, Qt::magenta},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        panel.resize(step.size);
        panel.setColor(step.color);
        panel.paintToBuffer();
        const std::vector<std::string> all = allOf(step.color);
        // At 90 x 70 the far corner is (89, 69), which the earlier 40 x 30 picture did not reach,
        // so a picture kept at the old size fails here.
        EXPECT_EQ(corners(onScreen(panel)), all) << "as the drawing returns";
        EXPECT_EQ(corners(panel.grab().toImage()), all) << "on the next paint";
    }
}

TEST_F(BufferedPanelsTest, AnOwnBufferPanelShowsItsNewPictureAtOnceAtTheSameSizeAndAtANewOne)
{
    OwnBufferPanel panel(&window);
    panel.resize(60, 40);
    window.resize(200, 120);
    showWindow();
    panel.paintToBuffer();
    ASSERT_EQ(corners(onScreen(panel)), allOf(Qt::blue));

    panel.setColor(Qt::green);
    panel.paintToBuffer();
    EXPECT_EQ(corners(onScreen(panel)), allOf(Qt::green)) << "the same size";
    EXPECT_EQ(corners(panel.grab().toImage()), allOf(Qt::green)) << "the same size";

    panel.resize(90, 70);
    // The widget's resize and the buffer's are separate steps; paintToBuffer fills by the buffer's
    // size and needs both to agree.
    panel.resizeBuffer(90, 70, "OwnBufferPanel");
    panel.setColor(Qt::yellow);
    panel.paintToBuffer();
    EXPECT_EQ(corners(onScreen(panel)), allOf(Qt::yellow)) << "a new size";
    EXPECT_EQ(corners(panel.grab().toImage()), allOf(Qt::yellow)) << "a new size";
}

TEST_F(BufferedPanelsTest, HintPanelShowsItsGlyphAndTakesANewOne)
{
    const TRect& trochee = glyphRects.buttonGlyphs.trochee;
    THintPanel panel(&window, trochee);
    // A glyph's right and bottom lie one past its last pixel here, so the size is the plain
    // difference.
    EXPECT_EQ(panel.getGlyphWidth(), trochee.right - trochee.left);
    EXPECT_EQ(panel.getGlyphHeight(), trochee.bottom - trochee.top);
    panel.resize(panel.getGlyphWidth(), panel.getGlyphHeight());
    panel.paintToBuffer();
    const QImage& sheet = *getGlyphSheet();
    // Reads the shared buffer and not the screen, so the window need not be shown.
    const QImage shown = TCommonBufferedPanel::sharedBuffer().copy(0, 0, panel.width(), panel.height());
    EXPECT_EQ(shown, sheet.copy(trochee.left, trochee.top, panel.width(), panel.height()));

    const TRect& iambus = glyphRects.buttonGlyphs.iambus;
    // No paintToBuffer follows, so setGlyph has to redraw the buffer itself. The panel keeps its
    // size, and that size is the area compared.
    panel.setGlyph(iambus.left, iambus.top, iambus.right, iambus.bottom);
    EXPECT_EQ(TCommonBufferedPanel::sharedBuffer().copy(0, 0, panel.width(), panel.height()),
              sheet.copy(iambus.left, iambus.top, panel.width(), panel.height()));
}

TEST_F(BufferedPanelsTest, OwnBufferIsSizedBeforeTheFirstPaint)
{
    OwnBufferPanel panel(&window);
    panel.resize(60, 40);
    window.show();
    // grab() brings about the paint; the test itself has not drawn, so blue proves that the panel
    // fills its buffer when asked to paint.
    EXPECT_EQ(panel.grab().toImage().pixelColor(10, 10), QColor(Qt::blue));
}

}  // namespace
