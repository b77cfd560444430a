#include "editor/drawing/Bitmaps.h"

#include "model/ProgramFolders.h"
#include "model/Utilities.h"
#include "platform/Exception.h"

#include <QPainter>

#include <unordered_map>
#include <utility>

namespace {

using TBitmapCache = std::unordered_map<std::string, std::unique_ptr<TCustomBitmap>>;

// The main window clears the cache in its destructor; what is still cached at exit
// goes with the map.
TBitmapCache& cache()
{
    static TBitmapCache bitmaps = [] {
        TBitmapCache map;
        map.reserve(100);
        return map;
    }();
    return bitmaps;
}

}  // namespace

TCustomBitmap::TCustomBitmap(std::string creatorName) : m_creatorName(std::move(creatorName)) {}

TCustomBitmap::TCustomBitmap(int width, int height, std::string creatorName)
    : QImage(width, height, QImage::Format_RGB32), m_creatorName(std::move(creatorName))
{
    fill(Qt::white);
}

TCustomBitmap::~TCustomBitmap()
{
    releaseCanvas();
}

bool TCustomBitmap::loadFromFile(const std::string& path)
{
    QImage image;
    if (m_canvas || !image.load(QString::fromStdString(path)))
        return false;
    QImage::operator=(image.convertToFormat(QImage::Format_RGB32));
    return true;
}

QPainter& TCustomBitmap::canvas()
{
    if (!m_canvas)
        m_canvas = std::make_unique<QPainter>(this);
    return *m_canvas;
}

void TCustomBitmap::releaseCanvas()
{
    m_canvas.reset();
}

const TCustomBitmap* TResourceFactory::getBitmap(const std::string& path)
{
    auto& bitmaps = cache();
    if (auto found = bitmaps.find(path); found != bitmaps.end())
        return found->second.get();
    auto bitmap = std::make_unique<TCustomBitmap>("ResourceFatory");
    if (!bitmap->loadFromFile(path))
        throw platform::Exception("Cannot load the bitmap \"" + path + "\": the file is missing or unreadable.");
    return bitmaps.emplace(path, std::move(bitmap)).first->second.get();
}

void TResourceFactory::clearCache()
{
    cache().clear();
    traceResourceMessage("TResourceFactory::Cache has cleared");
}

const TCustomBitmap* getGlyphSheet()
{
    return TResourceFactory::getBitmap(dataFolder() + kGlyphSheetFile);
}
