/*
 * Paints the coloured boxes that mark a group's kind and the box that shows the staff head, and
 * stacks a play button above a coloured box. TColoredBoxSet places its two children and passes
 * button presses on under its own identity. TKeyBox draws with a note painter into the motive
 * canvases' shared buffer and copies the result, so each drawing overwrites what that buffer held.
 */
#include "editor/period/ColoredBoxes.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/DrawingHelpers.h"
#include "editor/drawing/Glyphs.h"
#include "platform/qt/QtColor.h"

#include <QPainter>

#include <algorithm>

namespace {

struct TGroupLook {
    COLORREF fill;
    TRect glyph;
};

// Indexed by group kind, so the rows must follow the order of the GROUP_ constants, with
// GROUP_PHRASE as the last.
constexpr TGroupLook kGroupLooks[] = {
    {0x9393FD, glyphRects.buttonGlyphs.periodMarker},
    {0x9DE4F7, glyphRects.buttonGlyphs.sentenceMarker},
    {0x96F5DE, glyphRects.buttonGlyphs.phraseMarker},
};

// A kind beyond the last row gets the phrase look instead of reading past the table.
const TGroupLook& lookOf(std::uint8_t kind)
{
    return kGroupLooks[std::min<int>(kind, GROUP_PHRASE)];
}

void setFaceBackground(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, platform::toQColor(kFaceColor));
    widget->setPalette(palette);
    // Without this flag Qt does not fill a child widget with its palette's window colour.
    widget->setAutoFillBackground(true);
}

}  // namespace

// ---------------------------------------------------------------------------
// TColoredBox

TColoredBox::TColoredBox(QWidget* owner, std::uint8_t kind, std::uint8_t labelCode)
    : TCommonBufferedPanel(owner), kind(kind), labelCode(labelCode)
{
}

COLORREF TColoredBox::fillColour(std::uint8_t kind)
{
    return lookOf(kind).fill;
}

TRect TColoredBox::glyphOf(std::uint8_t kind)
{
    return lookOf(kind).glyph;
}

void TColoredBox::paintToBuffer()
{
    drawRaisedBox(bufferCanvas(), fillColour(kind), width(), height());
    drawGlyph(kGlyphLeft, kGlyphTop, glyphOf(kind));
    flushBuffer();
}

// ---------------------------------------------------------------------------
// TColoredBoxSet

TColoredBoxSet::TColoredBoxSet(QWidget* owner, std::uint8_t kind, std::uint8_t labelCode) : QWidget(owner)
{
    // Both children belong to this widget, which deletes them. They must exist before layoutParts,
    // which uses both.
    box = new TColoredBox(this, kind, labelCode);
    playPanel = new TPlayPanel(this);
    playPanel->setListener(this);
    setFaceBackground(this);
    layoutParts();
}

// The listener receives this set as the sender, not the inner panel, so it can tell which group
// was pressed.
void TColoredBoxSet::buttonPressed(QWidget*)
{
    if (listener != nullptr)
        listener->buttonPressed(this);
}

void TColoredBoxSet::layoutParts()
{
    playPanel->setGeometry(0, 0, kColumnWidth, TPlayPanel::kHeight);
    // Leaves a gap of one selection panel's height under the play button.
    box->setGeometry(0, TPlayPanel::kHeight + TSelectionPanel::kHeight, kColumnWidth, TKeyBox::kBoxHeight);
}

// ---------------------------------------------------------------------------
// TKeyBox

TKeyBox::TKeyBox(QWidget* owner, const TMeasure& measure, const TKey& key)
    : TBaseMotiveCanvas(owner), measure(measure), key(key)
{
    setUpPainter();
}

// Runs before each measuring and drawing, so the painter has a canvas and follows the current
// shared buffer and its size.
void TKeyBox::setUpPainter()
{
    if (TMotiveCanvas::sharedMotiveBuffer() == nullptr)
        TMotiveCanvas::createSharedBuffer(measure);
    TCustomBitmap* buffer = TMotiveCanvas::sharedMotiveBuffer();
    painter.canvas = &buffer->canvas();
    painter.width = buffer->width();
    painter.height = buffer->height();
}

int TKeyBox::getBoxWidth()
{
    setUpPainter();
    // The 2 extra pixels are taken off again in drawHead when the head is copied.
    return painter.getSignatureWidth(key.getSignature(), measure) + 2;
}

void TKeyBox::paintToBuffer()
{
    const int boxWidth = getBoxWidth();
    drawRaisedBox(bufferCanvas(), 0xFFFFFF, boxWidth, kBoxHeight);
    drawHead();
    flushBuffer();
}

void TKeyBox::drawHead()
{
    setUpPainter();
    painter.drawStaffHead(key.getSignature(), measure);
    // The copied strip never reaches beyond the buffer's right edge.
    const int headWidth = std::min(getBoxWidth() - 2, painter.width);
    QPainter& target = bufferCanvas();
    target.save();
    // Source mode replaces the target's pixels instead of blending; the restore below keeps the
    // mode from affecting later drawing.
    target.setCompositionMode(QPainter::CompositionMode_Source);
    target.drawImage(QPoint(0, 1), *TMotiveCanvas::sharedMotiveBuffer(), QRect(0, 0, headWidth, painter.height));
    target.restore();
}
