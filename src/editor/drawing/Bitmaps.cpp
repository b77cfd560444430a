#include "editor/drawing/Bitmaps.h"

#include "model/ProgramFolders.h"
#include "model/Utilities.h"
#include "platform/Exception.h"

#include <QPainter>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <unordered_map>
#include <utility>
#include <vector>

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

// A 24-bit uncompressed Windows bitmap (the glyph sheet's kind) as a 32-bit RGB
// image, read without Qt's image readers: those may not run before the application
// exists (their search for plugins races its start). A null image for anything
// else, which the request then loads itself.
QImage readPlain24BitBmp(const std::string& path)
{
    // One read of the whole file: a sheet read a byte at a time into a growing
    // buffer costs its start a copy per doubling and a page fault per page touched.
    // The size of a folder or other non-file is an error.
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || fileSize == 0 || !file)
        return {};
    std::vector<char> bytes(fileSize);
    if (!file.read(bytes.data(), static_cast<std::streamsize>(fileSize)))
        return {};
    auto field = [&bytes](std::size_t at, std::size_t size) {
        std::uint32_t value = 0;
        for (std::size_t i = size; i-- > 0;)
            value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
        return value;
    };
    constexpr std::size_t kHeaderSize = 54;  // file header and BITMAPINFOHEADER
    if (bytes.size() < kHeaderSize || bytes[0] != 'B' || bytes[1] != 'M' || field(14, 4) != 40 || field(26, 2) != 1
        || field(28, 2) != 24 || field(30, 4) != 0)
        return {};
    const auto width = static_cast<std::int32_t>(field(18, 4));
    const auto height = static_cast<std::int32_t>(field(22, 4));  // negative: top-down
    const std::size_t rows = static_cast<std::size_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
    const std::size_t offset = field(10, 4);
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    if (width <= 0 || rows == 0 || offset + stride * rows > bytes.size())
        return {};
    QImage image(width, static_cast<int>(rows), QImage::Format_RGB32);
    for (std::size_t row = 0; row < rows; ++row) {
        const auto* source = reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset + stride * row;
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(height < 0 ? row : rows - 1 - row)));
        for (std::int32_t x = 0; x < width; ++x, source += 3)
            target[x] = qRgb(source[2], source[1], source[0]);
    }
    return image;
}

// The files being read ahead, by path.
std::unordered_map<std::string, std::future<QImage>>& readingAhead()
{
    static std::unordered_map<std::string, std::future<QImage>> reading;
    return reading;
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
    return !m_canvas && image.load(QString::fromStdString(path)) && take(image.convertToFormat(QImage::Format_RGB32));
}

bool TCustomBitmap::take(QImage image)
{
    if (m_canvas || image.isNull())
        return false;
    QImage::operator=(std::move(image));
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
    auto read = readingAhead().extract(path);
    if (!(read && bitmap->take(read.mapped().get())) && !bitmap->loadFromFile(path))
        throw platform::Exception("Cannot load the bitmap \"" + path + "\": the file is missing or unreadable.");
    return bitmaps.emplace(path, std::move(bitmap)).first->second.get();
}

void TResourceFactory::readAhead(const std::string& path)
{
    if (cache().contains(path) || readingAhead().contains(path))
        return;
    readingAhead().emplace(path, std::async(std::launch::async, [path] { return readPlain24BitBmp(path); }));
}

void TResourceFactory::clearCache()
{
    readingAhead().clear();
    cache().clear();
    traceResourceMessage("TResourceFactory::Cache has cleared");
}

const TCustomBitmap* getGlyphSheet()
{
    return TResourceFactory::getBitmap(dataFolder() + kGlyphSheetFile);
}

void readGlyphSheetAhead()
{
    TResourceFactory::readAhead(dataFolder() + kGlyphSheetFile);
}
