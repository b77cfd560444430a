#pragma once
// TCustomBitmap, the bitmap of every off-screen buffer, and TResourceFactory, the
// process-wide cache through which bitmaps are loaded from files, so the glyph
// sheet is read once per run.

#include "model/InstanceCounter.h"

#include <QImage>

#include <memory>
#include <string>

class QPainter;

// A 32-bit RGB image with the name of whoever made it. It carries its own canvas:
// one painter, begun on first use and kept, so every helper that is handed the
// bitmap draws through the same painter.
class TCustomBitmap : public QImage {
public:
    // An empty (null) bitmap.
    explicit TCustomBitmap(std::string creatorName);
    // A white bitmap of width x height.
    TCustomBitmap(int width, int height, std::string creatorName);
    ~TCustomBitmap() override;
    // The canvas is tied to this object; a copy would share pixels with a live painter.
    TCustomBitmap(const TCustomBitmap&) = delete;
    TCustomBitmap& operator=(const TCustomBitmap&) = delete;

    // Loads the file as a 32-bit RGB image; false, with the bitmap unchanged, when it
    // is missing or unreadable. Only a bitmap whose canvas was never used may load.
    bool loadFromFile(const std::string& path);
    // The same with an image read already; false when it is null.
    bool take(QImage image);

    // The bitmap's canvas. Not for a null bitmap.
    QPainter& canvas();
    // Ends the canvas, for example before the bitmap is resized; canvas() begins again.
    void releaseCanvas();

    const std::string& creatorName() const { return m_creatorName; }

private:
    std::string m_creatorName;
    std::unique_ptr<QPainter> m_canvas;
    [[no_unique_address]] TInstanceCounter<"TCustomBitmap"> m_instances;
};

// Bitmaps loaded from files, keyed by the exact path (case-sensitive). The cache owns
// them; callers share the pointer and never modify or delete the bitmap.
class TResourceFactory {
public:
    TResourceFactory() = delete;

    // The cached bitmap of the path, loaded on the first request. A missing or
    // unreadable file raises platform::Exception naming the path and stores nothing,
    // so a later request tries the file again.
    static const TCustomBitmap* getBitmap(const std::string& path);
    // Starts reading the file on a thread of its own, also before the application
    // exists; the first request of the path takes what was read (waiting for the
    // rest). Only 24-bit uncompressed Windows bitmaps are read so; the request loads
    // any other file itself, and reports a missing one as it would have anyway.
    // From the thread that makes the requests.
    static void readAhead(const std::string& path);
    // Deletes every cached bitmap; later requests load again.
    static void clearCache();
};

// The glyph sheet: dataFolder() + kGlyphSheetFile through the cache.
const TCustomBitmap* getGlyphSheet();
// The program's start reads the glyph sheet while the application starts up.
void readGlyphSheetAhead();
