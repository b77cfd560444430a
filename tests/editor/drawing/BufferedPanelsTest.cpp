#include "editor/drawing/BufferedPanels.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/Glyphs.h"

#include "editor/EditorFixture.h"

#include <QCoreApplication>
#include <QPainter>
#include <QDeadlineTimer>
#include <QScreen>
#include <QWindow>

namespace {

// A control that fills itself with one colour.
class SolidPanel : public TCommonBufferedPanel {
public:
    SolidPanel(QWidget* owner, QColor color) : TCommonBufferedPanel(owner), m_color(color) {}
    void paintToBuffer() override
    {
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
    explicit OwnBufferPanel(QWidget* owner) : TDblBufferedPanel(owner) { resizeBuffer(60, 40, "OwnBufferPanel"); }
    void paintToBuffer() override
    {
        backCanvas->fillRect(0, 0, 60, 40, Qt::blue);
        showBuffer(0, 0, 60, 40);
    }
};

class BufferedPanelsTest : public EditorTest {
protected:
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
    EXPECT_EQ(red.grab().toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(green.grab().toImage().pixelColor(5, 5), QColor(Qt::green));
}

TEST_F(BufferedPanelsTest, APanelFlushedWhileHiddenShowsItsCurrentPictureWhenShown)
{
    SolidPanel panel(&window, Qt::red);
    panel.setGeometry(0, 0, 40, 30);
    window.resize(60, 40);
    panel.paintToBuffer();  // hidden: nothing reaches the screen
    panel.setColor(Qt::green);
    window.show();
    for (QDeadlineTimer deadline(5000); !window.windowHandle()->isExposed() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(window.windowHandle()->isExposed());
    QCoreApplication::processEvents();
    const QImage onScreen = window.screen()->grabWindow(window.winId()).toImage();
    EXPECT_EQ(onScreen.pixelColor(5, 5), QColor(Qt::green));
}

TEST_F(BufferedPanelsTest, HintPanelShowsItsGlyphAndTakesANewOne)
{
    const TRect& trochee = glyphRects.buttonGlyphs.trochee;
    THintPanel panel(&window, trochee);
    EXPECT_EQ(panel.getGlyphWidth(), trochee.right - trochee.left);
    EXPECT_EQ(panel.getGlyphHeight(), trochee.bottom - trochee.top);
    panel.resize(panel.getGlyphWidth(), panel.getGlyphHeight());
    panel.paintToBuffer();
    const QImage& sheet = *getGlyphSheet();
    const QImage shown = TCommonBufferedPanel::sharedBuffer().copy(0, 0, panel.width(), panel.height());
    EXPECT_EQ(shown, sheet.copy(trochee.left, trochee.top, panel.width(), panel.height()));

    const TRect& iambus = glyphRects.buttonGlyphs.iambus;
    panel.setGlyph(iambus.left, iambus.top, iambus.right, iambus.bottom);
    EXPECT_EQ(TCommonBufferedPanel::sharedBuffer().copy(0, 0, panel.width(), panel.height()),
              sheet.copy(iambus.left, iambus.top, panel.width(), panel.height()));
}

TEST_F(BufferedPanelsTest, OwnBufferIsSizedBeforeTheFirstPaint)
{
    OwnBufferPanel panel(&window);
    panel.resize(60, 40);
    window.show();
    EXPECT_EQ(panel.grab().toImage().pixelColor(10, 10), QColor(Qt::blue));
}

}  // namespace
