/*
 * Checks the painted buttons and the drag grip by reading single pixels and by recording what the
 * listeners are told. The controls paint into one shared buffer, so its pixels belong to whichever
 * control painted last. Tests read that buffer right after buttonDown, pointerMoved and setDown,
 * which therefore have to paint at once and not wait for a paint event. Presses come either from
 * direct calls or from mouse events, where the left and right buttons can be told apart.
 */
#include "editor/widgets/Buttons.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/Glyphs.h"

#include "editor/EditorFixture.h"

#include <QMouseEvent>

namespace {

// Stores senders and not just a count, so a test can also check which control spoke.
struct CountingListener : TButtonListener {
    void buttonPressed(QWidget* sender) override { senders.push_back(sender); }
    std::vector<QWidget*> senders;
};

QRgb pixelOf(const QImage& image, int x, int y)
{
    // Drops the alpha byte, so the result compares directly with the colour constants.
    return image.pixel(x, y) & 0xFFFFFF;
}

// The two notations hold the same bytes in opposite order: C8 is the blue, D0 the green and D4 the
// red.
constexpr QRgb kFace = 0xD4D0C8;  // 0xC8D0D4 as RGB
constexpr QRgb kGrey = 0x808080;
constexpr QRgb kWhite = 0xFFFFFF;

class ButtonsTest : public EditorTest {
protected:
    QWidget window;
};

TEST_F(ButtonsTest, RealButtonRaisedAndSunken)
{
    TRealButton button(&window, glyphRects.buttonGlyphs.editorPlay, 0, false);
    button.resize(30, 30);
    CountingListener listener;
    button.listener = &listener;
    button.paintToBuffer();
    // Held by reference, so the reads further down see what buttonDown has painted since.
    const QImage& buffer = TCommonBufferedPanel::sharedBuffer();
    EXPECT_EQ(pixelOf(buffer, 0, 5), kWhite);   // left edge light
    EXPECT_EQ(pixelOf(buffer, 5, 0), kWhite);   // top edge light
    EXPECT_EQ(pixelOf(buffer, 29, 5), kGrey);   // right outline dark
    EXPECT_EQ(pixelOf(buffer, 5, 29), kGrey);   // bottom outline dark
    EXPECT_EQ(pixelOf(buffer, 2, 2), kFace);

    button.buttonDown();
    EXPECT_TRUE(button.pressed);
    EXPECT_EQ(pixelOf(buffer, 0, 5), kGrey);    // sunken: dark edges
    EXPECT_EQ(pixelOf(buffer, 29, 5), kWhite);
    // Going down changes the picture but tells nobody; the listener hears of it from buttonUp.
    EXPECT_TRUE(listener.senders.empty());
    button.buttonUp();
    EXPECT_FALSE(button.pressed);
    EXPECT_EQ(listener.senders, std::vector<QWidget*>{&button});
    // The picture's width plus 6.
    EXPECT_EQ(button.getPreferredWidth(), rectWidth(glyphRects.buttonGlyphs.editorPlay) + 6);
}

TEST_F(ButtonsTest, StickyRealButtonStaysPressedAndTellsEveryClick)
{
    TRealButton button(&window, glyphRects.buttonGlyphs.insertLine, 0, true);
    button.resize(22, 38);
    CountingListener listener;
    button.listener = &listener;
    // The second round starts with the button already pressed. It stays pressed and still tells,
    // which gives two senders for two clicks.
    for (int click = 0; click < 2; ++click) {
        button.buttonDown();
        button.buttonUp();
        EXPECT_TRUE(button.pressed);
    }
    EXPECT_EQ(listener.senders.size(), 2u);
    // Releasing leaves a sticky button down, so it has to be raised from code.
    button.setPressed(false);
    EXPECT_FALSE(button.pressed);
}

TEST_F(ButtonsTest, RealButtonRightClickPressesLikeALeftClick)
{
    TRealButton button(&window, glyphRects.buttonGlyphs.editorPlay, 0, false);
    button.resize(30, 30);
    CountingListener listener;
    button.listener = &listener;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    EXPECT_TRUE(button.pressed);
    QApplication::sendEvent(&button, &release);
    EXPECT_EQ(listener.senders.size(), 1u);
}

// Press and release treat the right button differently, and each has its own listener. A right
// click therefore reaches the release listener without any press before it.
TEST_F(ButtonsTest, FlatButtonIgnoresRightPressButNotItsRelease)
{
    TFlatButton button(&window, glyphRects.buttonGlyphs.fileSave);
    button.resize(25, 25);
    CountingListener pressed, released;
    button.pressListener = &pressed;
    button.releaseListener = &released;
    QMouseEvent rightPress(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                           Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &rightPress);
    EXPECT_FALSE(button.pressed);
    EXPECT_TRUE(pressed.senders.empty());
    QMouseEvent rightRelease(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                             Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &rightRelease);
    EXPECT_EQ(released.senders.size(), 1u);

    // A left press released anywhere tells the release listener.
    button.buttonDown();
    EXPECT_TRUE(button.pressed);
    EXPECT_EQ(pressed.senders.size(), 1u);
    // The point lies far outside the 25 by 25 button, and the release still counts. The total
    // becomes 2: one from the right release above and one from here.
    QMouseEvent outside(QEvent::MouseButtonRelease, QPointF(500, 500), QPointF(500, 500), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &outside);
    EXPECT_FALSE(button.pressed);
    EXPECT_EQ(released.senders.size(), 2u);
}

TEST_F(ButtonsTest, GroupKeepsTheHoverOnTheLastButtonEntered)
{
    // Declared before the buttons, so it is destroyed after them and they never refer to a group
    // that is gone.
    TFlatGroup group;
    std::vector<std::unique_ptr<TFlatButton>> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons.push_back(std::make_unique<TFlatButton>(&window, glyphRects.buttonGlyphs.fileOpen));
        buttons.back()->resize(25, 25);
        buttons.back()->joinGroup(group);
    }
    // No leave event is sent between the moves, so it is the group that takes the hover from the
    // former button when the next one gets it.
    for (auto& button : buttons)
        button->pointerMoved();
    EXPECT_FALSE(buttons[0]->hover);
    EXPECT_FALSE(buttons[1]->hover);
    EXPECT_TRUE(buttons[2]->hover);
    EXPECT_EQ(group.buttons.size(), 3u);
}

// The states build up on one button without being reset: hover raises the frame, a press on top of
// the hover sinks it, and disabling overrides both.
TEST_F(ButtonsTest, FlatButtonBackgrounds)
{
    TFlatButton button(&window, glyphRects.buttonGlyphs.fileNew);
    button.resize(25, 25);
    const QImage& buffer = TCommonBufferedPanel::sharedBuffer();
    button.paintToBuffer();
    EXPECT_EQ(pixelOf(buffer, 0, 5), kFace);  // flat
    button.pointerMoved();
    EXPECT_EQ(pixelOf(buffer, 0, 5), kWhite);  // raised frame
    button.buttonDown();
    EXPECT_EQ(pixelOf(buffer, 0, 5), kGrey);   // sunken frame
    button.setEnabled(false);
    // Painted explicitly, so the pixel read next shows the disabled state whether or not
    // setEnabled paints by itself.
    button.paintToBuffer();
    EXPECT_EQ(pixelOf(buffer, 0, 5), kFace);   // disabled: flat even while pressed and hovered
}

TEST_F(ButtonsTest, FlatButtonShowsItsDownImage)
{
    const TRect& normal = glyphRects.buttonGlyphs.cardPlay;
    const TRect& down = glyphRects.buttonGlyphs.cardPlayDown;
    TFlatButtonWithID button(&window, normal, down, 0, 7);
    EXPECT_EQ(button.id, 7);
    button.resize(30, 30);
    button.setDown(true);
    // A copy is needed because the next setDown paints over the same buffer. Without it both
    // pictures would show the normal state.
    const QImage shownDown = TCommonBufferedPanel::sharedBuffer().copy(0, 0, 30, 30);
    button.setDown(false);
    const QImage shownNormal = TCommonBufferedPanel::sharedBuffer().copy(0, 0, 30, 30);
    EXPECT_NE(shownDown, shownNormal);
}

TEST_F(ButtonsTest, TwoControlsShowTheirOwnPictures)
{
    TRealButton first(&window, glyphRects.buttonGlyphs.editorPlay, 0, false);
    TFlatButton second(&window, glyphRects.buttonGlyphs.fileSave);
    first.resize(30, 30);
    second.resize(30, 30);
    window.resize(100, 100);
    second.move(40, 0);
    window.show();
    // Each grab paints its control through the shared buffer, so the second must not disturb the
    // first picture, nor show what the first one left there.
    const QImage firstShown = first.grab().toImage();
    const QImage secondShown = second.grab().toImage();
    EXPECT_EQ(pixelOf(firstShown, 0, 5), kWhite);  // raised 3-D box
    EXPECT_EQ(pixelOf(secondShown, 0, 5), kFace);  // flat
}

TEST_F(ButtonsTest, GripIsARaisedBarInTheMiddle)
{
    TDragged grip(&window);
    grip.resize(TDragged::getWidth(), 40);
    grip.paintToBuffer();
    const QImage& buffer = TCommonBufferedPanel::sharedBuffer();
    // The bar is 3 wide and 11 high, centred with integer division: (11 - 3) / 2 = 4 and (40 - 11)
    // / 2 = 14. It covers columns 4 to 6 and rows 14 to 24, so y0 + 10 is its last row.
    const int x0 = (11 - 3) / 2;
    const int y0 = (40 - 11) / 2;
    EXPECT_EQ(pixelOf(buffer, x0, y0 + 5), kWhite);
    EXPECT_EQ(pixelOf(buffer, x0 + 1, y0), kWhite);
    EXPECT_EQ(pixelOf(buffer, x0 + 2, y0 + 5), kGrey);
    EXPECT_EQ(pixelOf(buffer, x0 + 1, y0 + 10), kGrey);
    EXPECT_EQ(pixelOf(buffer, x0 + 1, y0 + 5), kFace);
    EXPECT_EQ(pixelOf(buffer, x0, y0 + 10), kFace);  // the white line stops short of its end
}

}  // namespace
