/*
 * Input handlers here change a state flag, repaint at once through paintToBuffer, and only then
 * tell a listener or the hover group. Each button class sends mouse and key presses through the
 * same buttonDown and buttonUp pair, so both give the same result. A repaint rebuilds the whole
 * picture from the current flags: the face first, then the focus mark, then the flush. The drag
 * grip works apart from this: a drag event leads back to the grip through a private data format
 * and the event's source, while a grip taken by keyboard waits in one shared pointer.
 */
#include "editor/widgets/Buttons.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/DrawingHelpers.h"
#include "model/Utilities.h"
#include "platform/qt/UiThreadCalls.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// On a press the held buttons include the one that just went down, so a plain right press counts,
// and so does a left press made while the right button is down.
bool rightOrMiddleHeld(const QMouseEvent* event)
{
    return (event->buttons() & (Qt::RightButton | Qt::MiddleButton)) != 0;
}

constexpr int kFocusMarkInset = 3;

}  // namespace

bool isPressKey(const QKeyEvent* event)
{
    // Enter on the numeric keypad carries the keypad modifier, so that one is masked out first.
    // Shift+Space still fails the test.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int key = event->key();
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

int arrowStep(const QKeyEvent* event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: return -1;
    case Qt::Key_Right:
    case Qt::Key_Down: return 1;
    default: return 0;
    }
}

// Focusable painted control

TFocusButtonPanel::TFocusButtonPanel(QWidget* owner) : TCommonBufferedPanel(owner)
{
    setFocusPolicy(Qt::TabFocus);
}

void TFocusButtonPanel::drawFocusMark(QPainter& canvas) const
{
    if (!hasFocus())
        return;
    // The painter belongs to the caller, so its pen and brush are put back. Clearing the brush
    // keeps the rectangle from filling over the picture.
    canvas.save();
    canvas.setPen(QPen(Qt::black, 1, Qt::DotLine));
    canvas.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one column more than the width given, hence the extra 1. In a
    // control 30 wide the width is 23, covering columns 3 to 26 and leaving 3 free on either side.
    canvas.drawRect(kFocusMarkInset, kFocusMarkInset, width() - 2 * kFocusMarkInset - 1,
                    height() - 2 * kFocusMarkInset - 1);
    canvas.restore();
}

void TFocusButtonPanel::keyPressEvent(QKeyEvent* event)
{
    if (isPressKey(event))
        pressByKey();
    else
        event->ignore();
}

void TFocusButtonPanel::focusInEvent(QFocusEvent*)
{
    paintToBuffer();
}

void TFocusButtonPanel::focusOutEvent(QFocusEvent*)
{
    // Qt has already moved the focus when this arrives, so drawFocusMark finds hasFocus false and
    // the repaint comes out without the dots.
    paintToBuffer();
}

// 3-D picture button

TRealButton::TRealButton(QWidget* owner, const TRect& image, std::uint8_t drawMode, bool sticky)
    : TRealButton(owner, image, image, drawMode, sticky)
{
}

TRealButton::TRealButton(QWidget* owner, const TRect& normalImage, const TRect& disabledImage,
                         std::uint8_t drawMode, bool sticky)
    : TFocusButtonPanel(owner), normalImage(normalImage), disabledImage(disabledImage), sticky(sticky),
      drawMode(drawMode)
{
}

void TRealButton::setPressed(bool value)
{
    pressed = value;
    // A button without a parent has no picture of its own to refresh. The new state shows at its
    // owner's next drawInto.
    if (parentWidget())
        paintToBuffer();
}

int TRealButton::getPreferredWidth() const
{
    return rectWidth(normalImage) + 6;
}

void TRealButton::buttonDown()
{
    pressed = true;
    paintToBuffer();
}

// A sticky button stays down until setPressed(false). The listener is called last, so isDown
// already gives it the settled state.
void TRealButton::buttonUp()
{
    if (!sticky)
        pressed = false;
    paintToBuffer();
    if (listener)
        listener->buttonPressed(this);
}

void TRealButton::mousePressEvent(QMouseEvent*)
{
    buttonDown();
}

void TRealButton::mouseReleaseEvent(QMouseEvent*)
{
    buttonUp();
}

void TRealButton::pressByKey()
{
    buttonDown();
    buttonUp();
}

void TRealButton::changeEvent(QEvent* event)
{
    // Disabling or enabling a parent also arrives here, and isEnabled already gives the new state.
    if (event->type() == QEvent::EnabledChange)
        paintToBuffer();
    TFocusButtonPanel::changeEvent(event);
}

void TRealButton::paintToBuffer()
{
    QPainter& canvas = bufferCanvas();
    drawFace(canvas, 0, 0, isEnabled());
    // The mark follows the face, which would otherwise paint over it.
    drawFocusMark(canvas);
    flushBuffer();
}

// The caller passes the enabled state, and neither focus mark nor flush is involved, since the
// target is the caller's bitmap.
void TRealButton::drawInto(TCustomBitmap& bitmap, int x, int y, bool enabled) const
{
    drawFace(bitmap.canvas(), x, y, enabled);
}

void TRealButton::drawFace(QPainter& canvas, int left, int top, bool enabled) const
{
    // These are one less than the inclusive size. An image in columns 10 to 29 gives 19, and the
    // preferred width is 26, so x is 7 / 2 = 3.
    const int w = normalImage.right - normalImage.left;
    const int h = normalImage.bottom - normalImage.top;
    int x = left + (width() - w) / 2;
    int y = top + (height() - h) / 2;
    if (pressed) {
        // Swapping the light and dark edges makes the box look sunken, and the image moves one
        // pixel down and right with it.
        draw3dBox(canvas, faceColour, darkColour, lightColour, left, top, width(), height());
        ++x;
        ++y;
    } else {
        draw3dBox(canvas, faceColour, lightColour, darkColour, left, top, width(), height());
    }
    // Both images take the normal image's place.
    const TRect& image = enabled ? normalImage : disabledImage;
    if (drawMode == 0)
        copyBitmapRect(canvas, *glyphSheet, image, x, y);
    else if (drawMode == 1)
        copyBitmapRectMasked(canvas, *glyphSheet, image, x, y);
}

// Flat button

TFlatButton::TFlatButton(QWidget* owner, const TRect& image) : TFlatButton(owner, image, image) {}

TFlatButton::TFlatButton(QWidget* owner, const TRect& image, const TRect& disabledImage)
    : TFocusButtonPanel(owner), normalImage(image), disabledImage(disabledImage), downImage(image)
{
    // Without tracking, Qt reports moves only while a mouse button is held, and the hover frame
    // would not appear.
    setMouseTracking(true);
}

TFlatButton::TFlatButton(QWidget* owner, const TRect& image, const TRect& downImage, int)
    : TFocusButtonPanel(owner), normalImage(image), disabledImage(image), downImage(downImage)
{
    setMouseTracking(true);
}

void TFlatButton::setImages(const TRect& image)
{
    normalImage = disabledImage = downImage = image;
    paintToBuffer();
}

// Unlike pressed, this only selects downImage; the frame does not sink.
void TFlatButton::setDown(bool value)
{
    down = value;
    paintToBuffer();
}

// The mouse handlers here set hover but do not clear it. The group calls this when another member
// takes the hover.
void TFlatButton::clearHover()
{
    hover = false;
    paintToBuffer();
}

// Both sides keep plain pointers, so a button must stay alive as long as its group may walk the
// list.
void TFlatButton::joinGroup(TFlatGroup& newGroup)
{
    group = &newGroup;
    newGroup.buttons.push_back(this);
}

void TFlatButton::pointerMoved()
{
    // Moves keep coming while the pointer is over the button; only the first one repaints it and
    // clears the others.
    if (hover)
        return;
    hover = true;
    paintToBuffer();
    if (group)
        group->clearHoverExcept(this);
}

void TFlatButton::buttonDown(bool rightOrMiddle)
{
    if (rightOrMiddle)
        return;
    pressed = true;
    paintToBuffer();
    if (pressListener)
        pressListener->buttonPressed(this);
}

void TFlatButton::buttonUp(bool rightOrMiddle)
{
    if (rightOrMiddle)
        return;
    pressed = false;
    paintToBuffer();
    if (releaseListener)
        releaseListener->buttonPressed(this);
}

void TFlatButton::mouseMoveEvent(QMouseEvent*)
{
    pointerMoved();
}

void TFlatButton::mousePressEvent(QMouseEvent* event)
{
    buttonDown(rightOrMiddleHeld(event));
}

void TFlatButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The buttons still held after the release: a right click ends with none.
    buttonUp(rightOrMiddleHeld(event));
}

void TFlatButton::pressByKey()
{
    buttonDown();
    buttonUp();
}

void TFlatButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        paintToBuffer();
    TFocusButtonPanel::changeEvent(event);
}

void TFlatButton::paintToBuffer()
{
    QPainter& canvas = bufferCanvas();
    const bool enabled = isEnabled();
    // The offsets come from the normal image whichever one is drawn. With a button 24 wide and an
    // image 16 wide, x is 8 / 2 + 1 = 5, or 6 while pressed.
    int x = (width() - rectWidth(normalImage)) / 2 + 1;
    int y = (height() - rectHeight(normalImage)) / 2 + 1;
    if (pressed && enabled) {
        drawSunkenBox(canvas, kFaceColor, width(), height());
        ++x;
        ++y;
    } else if (hover && enabled) {
        drawRaisedBox(canvas, kFaceColor, width(), height());
    } else {
        // Border and fill share the face colour, which wipes out a frame left by an earlier state.
        drawBorderedRectangle(canvas, 0, 0, width(), height(), kFaceColor, kFaceColor);
    }
    const TRect& image = !enabled ? disabledImage : (pressed || down) ? downImage : normalImage;
    copyBitmapRect(canvas, *glyphSheet, image, x, y);
    drawFocusMark(canvas);
    flushBuffer();
}

TFlatButtonWithID::TFlatButtonWithID(QWidget* owner, const TRect& image, int id) : TFlatButton(owner, image), id(id)
{
}

TFlatButtonWithID::TFlatButtonWithID(QWidget* owner, const TRect& image, const TRect& disabledImage, int id)
    : TFlatButton(owner, image, disabledImage), id(id)
{
}

// The value of form is not used; passing it on selects the constructor that takes a down image.
TFlatButtonWithID::TFlatButtonWithID(QWidget* owner, const TRect& image, const TRect& downImage, int form, int id)
    : TFlatButton(owner, image, downImage, form), id(id)
{
}

void TFlatGroup::clearHoverExcept(const TFlatButton* keep)
{
    // The others are repainted whether or not they had the hover. A null keep clears the whole
    // group.
    for (TFlatButton* button : buttons) {
        if (button != keep)
            button->clearHover();
    }
}

// Drag grip

namespace {

constexpr const char* kGripMimeType = "application/x-motivo-grip";

QPointer<TDragged>& takenGrip()
{
    // A QPointer turns null when its grip is destroyed, so a grip deleted after being taken does
    // not dangle.
    static QPointer<TDragged> grip;
    return grip;
}

}  // namespace

void TDragged::take(TDragged* grip)
{
    platform::assertUiThread();
    takenGrip() = grip;
}

TDragged* TDragged::taken()
{
    platform::assertUiThread();
    return takenGrip();
}

TDragged::TDragged(QWidget* owner, QWidget* draggedControl) : TCommonBufferedPanel(owner), draggedControl(draggedControl)
{
    setAcceptDrops(true);
}

void TDragged::paintToBuffer()
{
    QPainter& canvas = bufferCanvas();
    drawRaisedBox(canvas, kFaceColor, width(), height());
    // The mark is 3 wide and 11 high, centred. On a grip 11 wide, x0 is 4 and the mark fills
    // columns 4 to 6.
    const int x0 = (width() - 3) / 2;
    const int y0 = (height() - 11) / 2;
    // Each polyline leaves its last point undrawn.
    canvas.setPen(Qt::white);
    canvas.drawLine(x0 + 1, y0, x0 + 1, y0);
    canvas.drawLine(x0, y0, x0, y0 + 9);
    canvas.setPen(QColor(0x80, 0x80, 0x80));
    canvas.drawLine(x0 + 1, y0 + 10, x0 + 1, y0 + 10);
    canvas.drawLine(x0 + 2, y0 + 10, x0 + 2, y0 + 1);
    flushBuffer();
}

TDragged* TDragged::sourceOf(const QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(kGripMimeType))
        return nullptr;
    // The source is null for a drag from another process, even one that offers the same format,
    // and the cast also turns away other widgets.
    return dynamic_cast<TDragged*>(event->source());
}

TDragged* TDragged::sourceOf(const QDragEnterEvent* event)
{
    // The cast selects the QDropEvent overload; without it this function would call itself without
    // end.
    return sourceOf(static_cast<const QDropEvent*>(event));
}

void TDragged::mousePressEvent(QMouseEvent*)
{
    // Pressing the grip starts a drag with the grip itself as the source.
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    // The data is empty because the presence of the format is the whole message.
    data->setData(kGripMimeType, QByteArray());
    drag->setMimeData(data);
    // This returns only when the drag is over, and other events are handled meanwhile. Qt disposes
    // of the drag object and its data.
    drag->exec(Qt::MoveAction | Qt::CopyAction);
}

void TDragged::dragEnterEvent(QDragEnterEvent* event)
{
    // A foreign source gives null, which never equals this, so a grip accepts nothing but itself.
    if (sourceOf(event) == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDragged::dragMoveEvent(QDragMoveEvent* event)
{
    if (sourceOf(event) == this)
        event->acceptProposedAction();
    else
        event->ignore();
}
