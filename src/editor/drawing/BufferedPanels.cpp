#include "editor/drawing/BufferedPanels.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/DrawingHelpers.h"

#include <QPainter>

#include <cstring>

namespace {

std::unique_ptr<TCustomBitmap>& sharedBufferSlot()
{
    static std::unique_ptr<TCustomBitmap> buffer;
    return buffer;
}

// The part of `buffer` that a control of that size shows, copied into `screen`.
// A control paints again and again at one size: its pixels are then overwritten
// in place instead of allocated anew for every paint.
void copyVisiblePart(const QImage& buffer, int width, int height, QImage& screen)
{
    const int w = std::min(width, buffer.width());
    const int h = std::min(height, buffer.height());
    if (screen.size() != QSize(w, h) || screen.format() != buffer.format() || buffer.depth() % 8 != 0) {
        screen = buffer.copy(0, 0, w, h);
        return;
    }
    const auto rowBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(buffer.depth() / 8);
    for (int y = 0; y < h; ++y)
        std::memcpy(screen.scanLine(y), buffer.constScanLine(y), rowBytes);
}

}  // namespace

// Shared-buffer panels

TCommonBufferedPanel::TCommonBufferedPanel(QWidget* owner) : QWidget(owner)
{
    sharedBuffer();
    glyphSheet = getGlyphSheet();
}

TCommonBufferedPanel::~TCommonBufferedPanel() = default;

TCustomBitmap& TCommonBufferedPanel::sharedBuffer()
{
    auto& buffer = sharedBufferSlot();
    if (!buffer)
        buffer = std::make_unique<TCustomBitmap>(kSharedWidth, kSharedHeight, "TCommonBufferedPanel");
    return *buffer;
}

void TCommonBufferedPanel::freeSharedBuffer()
{
    sharedBufferSlot().reset();
}

QPainter& TCommonBufferedPanel::bufferCanvas()
{
    return sharedBuffer().canvas();
}

void TCommonBufferedPanel::drawGlyph(int x, int y, const TRect& source)
{
    ::drawGlyph(bufferCanvas(), x, y, source, *glyphSheet);
}

void TCommonBufferedPanel::flushBuffer()
{
    // A paint draws straight from the shared buffer. A hidden control draws
    // nothing here: its first paint draws its state anew, which may have changed
    // since, rather than this picture (a window being built keeps no copies).
    if (m_inPaintEvent || !isVisible())
        return;
    // Show the picture now, as the control's state changed: repaint draws at once.
    copyVisiblePart(sharedBuffer(), width(), height(), m_screen);
    m_screenFresh = true;
    repaint();
    m_screenFresh = false;
}

void TCommonBufferedPanel::paintEvent(QPaintEvent*)
{
    if (m_screenFresh) {
        m_screenFresh = false;
        QPainter(this).drawImage(0, 0, m_screen);
        return;
    }
    m_inPaintEvent = true;
    paintToBuffer();
    m_inPaintEvent = false;
    QPainter(this).drawImage(QPoint(0, 0), sharedBuffer(), QRect(0, 0, width(), height()));
}

// Own-buffer panels

TDblBufferedPanel::TDblBufferedPanel(QWidget* owner) : QWidget(owner), glyphSheet(getGlyphSheet()) {}

TDblBufferedPanel::~TDblBufferedPanel() = default;

void TDblBufferedPanel::resizeBuffer(int width, int height, const std::string& creatorName)
{
    freeBuffer();
    createBuffer(width, height, creatorName);
}

void TDblBufferedPanel::createBuffer(int width, int height, const std::string& creatorName)
{
    backBuffer = std::make_unique<TCustomBitmap>(width, height, creatorName);
    backCanvas = &backBuffer->canvas();
}

void TDblBufferedPanel::freeBuffer()
{
    backCanvas = nullptr;
    backBuffer.reset();
}

void TDblBufferedPanel::drawGlyphMasked(int x, int y, const TRect& source)
{
    if (backCanvas)
        ::drawGlyphMasked(*backCanvas, x, y, source, *glyphSheet);
}

void TDblBufferedPanel::showBuffer(int x, int y, int width, int height)
{
    if (!backBuffer)
        return;
    if (m_screen.size() != size()) {
        QImage resized(size(), QImage::Format_RGB32);
        resized.fill(Qt::white);
        QPainter(&resized).drawImage(0, 0, m_screen);
        m_screen = resized;
    }
    QPainter(&m_screen).drawImage(QPoint(x, y), *backBuffer, QRect(x, y, width, height));
    if (m_inPaintEvent)
        return;
    m_screenFresh = true;
    repaint(x, y, width, height);
    m_screenFresh = false;
}

void TDblBufferedPanel::paintEvent(QPaintEvent*)
{
    if (!m_screenFresh && backBuffer) {
        m_inPaintEvent = true;
        paintToBuffer();
        m_inPaintEvent = false;
    }
    m_screenFresh = false;
    QPainter(this).drawImage(0, 0, m_screen);
}

// Picture panel

THintPanel::THintPanel(QWidget* owner, const TRect& glyph) : TCommonBufferedPanel(owner), glyph(glyph) {}

void THintPanel::paintToBuffer()
{
    drawGlyph(0, 0, glyph);
    flushBuffer();
}

void THintPanel::setGlyph(int left, int top, int right, int bottom)
{
    glyph = TRect{left, top, right, bottom};
    paintToBuffer();
}
