/*
 * Paints two buttons into a buffer and turns left mouse presses into buttonPressed calls on a
 * listener. A change of state stores the flag first and then repaints the whole panel from it. The
 * play button keeps separate flags for being held and for playing; the selection strip has one
 * flag, which a press leaves alone. Event handlers run their work through guarded, which shows a
 * std::exception as a message.
 */
#include "editor/period/PlayPanel.h"

#include "editor/drawing/Cursors.h"
#include "editor/drawing/DrawingHelpers.h"
#include "editor/drawing/Glyphs.h"
#include "model/Utilities.h"

#include <QMouseEvent>
#include <QPainter>

#include <exception>

namespace {

constexpr COLORREF kWhiteColour = 0xFFFFFF;

// A closed outline through the four corners, each side without its end point.
void drawOutline(QPainter& canvas, int left, int top, int right, int bottom, COLORREF colour)
{
    // Each side starts at the point the side before it left out, so the corners have no gaps.
    drawLineTo(canvas, left, top, right, top, colour);
    drawLineTo(canvas, right, top, right, bottom, colour);
    drawLineTo(canvas, right, bottom, left, bottom, colour);
    drawLineTo(canvas, left, bottom, left, top, colour);
}

// Mouse handlers run inside the event loop: nothing may escape them.
template <typename Handler>
void guarded(Handler handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        showMessage(error.what(), "Error");
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// TPlayPanel

TPlayPanel::TPlayPanel(QWidget* owner) : TFocusButtonPanel(owner)
{
    setCursor(programCursor(crPlay));
}

void TPlayPanel::paintToBuffer()
{
    QPainter& canvas = bufferCanvas();
    const int w = width();
    const int h = height();
    const int x = glyphLeft(w);
    const TButtonGlyphs& glyphs = glyphRects.buttonGlyphs;
    // Both flags give the same lit look, so letting the button go while the motive plays does not
    // darken the panel.
    if (pressed || playing) {
        drawBorderedRectangle(canvas, 0, 0, w, h, kLitColour, kLitColour);
        drawOutline(canvas, 1, 2, w - 2, h - 3, kWhiteColour);
        drawGlyph(x, kGlyphTop, glyphs.cardPlayDown);
    } else {
        drawBorderedRectangle(canvas, 0, 0, w, h, kFaceColor, kFaceColor);
        drawGlyph(x, kGlyphTop, glyphs.cardPlay);
    }
    // The edge lines come after the fill, which has just covered the top and bottom rows.
    drawLineTo(canvas, 0, 0, w, 0, kEdgeColour);
    drawLineTo(canvas, 0, h - 1, w, h - 1, kEdgeColour);
    drawFocusMark(canvas);
    flushBuffer();
}

void TPlayPanel::panelMouseDown()
{
    // The pressed look is painted before the listener is told, so it does not wait for the work
    // the listener does.
    pressed = true;
    paintToBuffer();
    notifyPressed();
}

void TPlayPanel::panelMouseUp()
{
    pressed = false;
    paintToBuffer();
}

void TPlayPanel::notifyPressed()
{
    if (listener != nullptr)
        listener->buttonPressed(this);
}

void TPlayPanel::setPlaying(bool value)
{
    if (value == playing)
        return;
    playing = value;
    paintToBuffer();
}

void TPlayPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        guarded([this] { panelMouseDown(); });
}

void TPlayPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release ends the pressed look, also one that came back outside.
    if (pressed && event->button() == Qt::LeftButton)
        guarded([this] { panelMouseUp(); });
}

void TPlayPanel::pressByKey()
{
    // Down and up run in one call, so pressed is false again afterwards and only playing can keep
    // the panel lit.
    guarded([this] {
        panelMouseDown();
        panelMouseUp();
    });
}

// ---------------------------------------------------------------------------
// TSelectionPanel

TSelectionPanel::TSelectionPanel(QWidget* owner) : TCommonBufferedPanel(owner)
{
    setCursor(programCursor(crMSelect));
}

void TSelectionPanel::paintToBuffer()
{
    QPainter& canvas = bufferCanvas();
    const int w = width();
    const int h = height();
    const COLORREF fill = selected ? kSelectedColour : kFaceColor;
    drawBorderedRectangle(canvas, 0, 0, w, h, fill, fill);
    if (selected)
        drawOutline(canvas, 1, 1, w - 2, h - 2, kWhiteColour);
    // Centres the mark: in a panel 21 high, y is (21 - 8) / 2 = 6 and the outline runs from 6 to
    // 14.
    const int x = (w - kMarkWidth) / 2;
    const int y = (h - kMarkHeight) / 2;
    drawOutline(canvas, x, y, x + kMarkWidth, y + kMarkHeight, selected ? kWhiteColour : kMarkColour);
    flushBuffer();
}

// Neither the flag nor the picture changes here; that happens when the listener calls setSelected,
// as TUMotiveSet::buttonPressed does.
void TSelectionPanel::panelMouseDown()
{
    notifyPressed();
}

void TSelectionPanel::notifyPressed()
{
    if (listener != nullptr)
        listener->buttonPressed(this);
}

void TSelectionPanel::setSelected(bool value)
{
    if (value == selected)
        return;
    selected = value;
    paintToBuffer();
}

void TSelectionPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        guarded([this] { panelMouseDown(); });
}
