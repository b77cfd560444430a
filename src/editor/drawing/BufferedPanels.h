#pragma once
// TCommonBufferedPanel, TDblBufferedPanel, THintPanel: the double-buffered bases of
// every custom-drawn control. A control draws its
// whole picture into an off-screen bitmap in paintToBuffer and copies it to the
// screen in the same call, so the screen is current when the call returns.

#include "model/InstanceCounter.h"
#include "platform/Types.h"

#include <QWidget>

#include <memory>
#include <string>

class QPainter;
class TCustomBitmap;

using platform::TRect;

// Draws into one 400 x 200 bitmap shared by all its instances; no control of this
// family is larger.
class TCommonBufferedPanel : public QWidget {
public:
    static constexpr int kSharedWidth = 400;
    static constexpr int kSharedHeight = 200;

    explicit TCommonBufferedPanel(QWidget* owner);
    ~TCommonBufferedPanel() override;

    // Draws the whole control at (0, 0) of the shared buffer and ends with flushBuffer.
    virtual void paintToBuffer() = 0;

    // The shared buffer, made on first use; freed by the main window at exit.
    static TCustomBitmap& sharedBuffer();
    static void freeSharedBuffer();

protected:
    // Plain copy of a glyph-sheet rectangle to (x, y) of the shared buffer.
    void drawGlyph(int x, int y, const TRect& source);
    // Copies (0, 0, width, height) of the shared buffer to the screen.
    void flushBuffer();
    // A painter on the shared buffer for the control's drawing.
    QPainter& bufferCanvas();

    void paintEvent(QPaintEvent* event) override;

    const TCustomBitmap* glyphSheet = nullptr;  // shared, cached, not owned

private:
    QImage m_screen;            // the picture a flush outside a paint shows
    bool m_inPaintEvent = false;
    bool m_screenFresh = false; // set only while a flush repaints: m_screen is current
    [[no_unique_address]] TInstanceCounter<"TCommonBufferedPanel"> m_instances;
};

// Owns a buffer whose size the subclass chooses.
class TDblBufferedPanel : public QWidget {
public:
    explicit TDblBufferedPanel(QWidget* owner);
    ~TDblBufferedPanel() override;

    // Draws into backBuffer and brings the picture to the screen itself (showBuffer).
    virtual void paintToBuffer() = 0;

    void resizeBuffer(int width, int height, const std::string& creatorName);
    void createBuffer(int width, int height, const std::string& creatorName);
    void freeBuffer();

protected:
    // Masked (AND) copy of a glyph-sheet rectangle to (x, y) of the back buffer.
    void drawGlyphMasked(int x, int y, const TRect& source);
    // Copies the area (x, y, width, height) of the back buffer to the same place on screen.
    void showBuffer(int x, int y, int width, int height);

    void paintEvent(QPaintEvent* event) override;

    std::unique_ptr<TCustomBitmap> backBuffer;  // null until sized
    QPainter* backCanvas = nullptr;             // the canvas of backBuffer, null without one
    const TCustomBitmap* glyphSheet = nullptr;

private:
    QImage m_screen;
    bool m_inPaintEvent = false;
    bool m_screenFresh = false;
    [[no_unique_address]] TInstanceCounter<"TDblBufferedPanel"> m_instances;
};

// Shows one glyph-sheet picture.
class THintPanel : public TCommonBufferedPanel {
public:
    THintPanel(QWidget* owner, const TRect& glyph);

    void paintToBuffer() override;
    int getGlyphWidth() const { return glyph.right - glyph.left; }
    int getGlyphHeight() const { return glyph.bottom - glyph.top; }
    void setGlyph(int left, int top, int right, int bottom);

    TRect glyph;

private:
    [[no_unique_address]] TInstanceCounter<"THintPanel"> m_instances;
};
