// The bitmap class of the buffers and the cache that loads bitmaps from files.

#include "editor/drawing/GlyphSheetFixture.h"

#include "editor/drawing/Bitmaps.h"
#include "model/InstanceCounter.h"
#include "platform/Exception.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using BitmapCounter = TInstanceCounter<"TCustomBitmap">;

// The bitmaps that this program's tests leave in the cache go when it ends, as the
// main window's destructor clears the cache when the program ends.
class ReleaseCachedBitmaps : public ::testing::Environment {
public:
    // GoogleTest calls this after the last test has finished, so bitmaps still cached are deleted
    // inside the run and not left to the end of the process.
    void TearDown() override { TResourceFactory::clearCache(); }
};
// The initialiser registers the environment before main starts. GoogleTest takes ownership of the
// object, so nothing here deletes it, and the pointer is kept just to give the call a place to
// run.
[[maybe_unused]] const ::testing::Environment* const kReleaseCachedBitmaps =
    ::testing::AddGlobalTestEnvironment(new ReleaseCachedBitmaps);

TEST(CustomBitmap, EmptyOrSizedWhiteWithItsCreatorsName)
{
    const TCustomBitmap empty("Tester");
    EXPECT_TRUE(empty.isNull());
    EXPECT_EQ(empty.creatorName(), "Tester");

    const TCustomBitmap sized(400, 200, "TCommonBufferedPanel");
    EXPECT_EQ(sized.width(), 400);
    EXPECT_EQ(sized.height(), 200);
    EXPECT_EQ(sized.format(), QImage::Format_RGB32);
    EXPECT_EQ(sized.creatorName(), "TCommonBufferedPanel");
    EXPECT_EQ(sized.pixel(0, 0), qRgb(255, 255, 255));
    // The last valid pixel of a 400 x 200 bitmap is (399, 199), so the white fill is probed at
    // both ends.
    EXPECT_EQ(sized.pixel(399, 199), qRgb(255, 255, 255));
}

TEST(CustomBitmap, CanvasIsOnePainterKeptOnTheBitmap)
{
    TCustomBitmap bitmap(8, 8, "Tester");
    QPainter& first = bitmap.canvas();
    // Comparing addresses shows that the second call hands back the same painter and not another
    // one on the same bitmap.
    EXPECT_EQ(&first, &bitmap.canvas());
    EXPECT_TRUE(first.isActive());
    first.fillRect(2, 3, 1, 1, Qt::black);
    EXPECT_EQ(bitmap.pixel(2, 3), qRgb(0, 0, 0));
    // Releasing has to end the painter, and the next canvas() call has to supply an active one
    // again; otherwise the red fill below would leave no mark.
    bitmap.releaseCanvas();
    EXPECT_FALSE(bitmap.paintingActive());
    bitmap.canvas().fillRect(4, 4, 1, 1, Qt::red);
    EXPECT_EQ(bitmap.pixel(4, 4), qRgb(255, 0, 0));
}

TEST(CustomBitmap, TracesTheFirstAndLastInstanceByName)
{
    std::vector<std::pair<TraceKind, std::string>> traced;
    // The lambda writes to a local vector by reference, so the previous observer must be back in
    // place before this function returns. Filtering by text keeps out traces about other classes.
    auto previous = replaceTraceObserver([&](TraceKind kind, const std::string& text) {
        if (text == "TCustomBitmap")
            traced.emplace_back(kind, text);
    });
    // The counter spans the whole program, so the test measures from the count it finds. A bitmap
    // still held elsewhere makes that more than 0.
    const int before = BitmapCounter::liveCount();
    {
        TCustomBitmap bitmap("Tester");
        EXPECT_EQ(BitmapCounter::liveCount(), before + 1);
    }
    EXPECT_EQ(BitmapCounter::liveCount(), before);
    replaceTraceObserver(previous);
    // The two traces belong to the count going from 0 to 1 and back to 0. With another bitmap
    // alive neither step happens, so they are checked just when the count began at 0.
    if (before == 0) {
        ASSERT_EQ(traced.size(), 2u);
        EXPECT_EQ(traced[0].first, TraceKind::FirstInstance);
        EXPECT_EQ(traced[1].first, TraceKind::LastInstance);
    }
}

// Each test gets a folder of its own for the files it makes.
class ResourceFactoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        installGlyphAssets();
    }

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep test programs that run at the same time out of
        // one another's folders.
        m_folder = fs::temp_directory_path() / ("motivo-bitmaps-" + std::to_string(::getpid()) + "-" + info->name());
        fs::create_directories(m_folder);
        // The tests compare live counts before and after a load, so a bitmap left by an earlier
        // test must not remain to be found in the cache.
        TResourceFactory::clearCache();
    }

    void TearDown() override
    {
        TResourceFactory::clearCache();
        // With an error code, remove_all reports a failure there instead of throwing, so a folder
        // that cannot be deleted does not fail the test.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // A copy of the glyph sheet under the given file name.
    std::string sheetCopy(const std::string& name) const
    {
        const fs::path path = m_folder / name;
        // Overwriting lets a test ask for the same name twice, and also for two names that a file
        // system ignoring case treats as one file.
        fs::copy_file(sourceAsset("glyphs.bmp"), path, fs::copy_options::overwrite_existing);
        return path.string();
    }

    std::string pathOf(const std::string& name) const { return (m_folder / name).string(); }

    fs::path m_folder;
};

TEST_F(ResourceFactoryTest, SamePathGivesTheSameBitmapLoadedOnce)
{
    const std::string path = sheetCopy("sheet.bmp");
    const int before = BitmapCounter::liveCount();
    const TCustomBitmap* first = TResourceFactory::getBitmap(path);
    const TCustomBitmap* second = TResourceFactory::getBitmap(path);
    EXPECT_EQ(first, second);
    // Two requests add one instance: the second was answered from the cache.
    EXPECT_EQ(BitmapCounter::liveCount(), before + 1);
    EXPECT_EQ(first->creatorName(), "ResourceFatory");
    EXPECT_EQ(first->format(), QImage::Format_RGB32);
    EXPECT_FALSE(first->isNull());
}

// The path is compared exactly as given, so names differing in case are separate entries even
// where the file system would open the same file for both.
TEST_F(ResourceFactoryTest, PathsDifferingInCaseLoadTwice)
{
    const std::string lower = sheetCopy("sheet.bmp");
    const std::string upper = sheetCopy("SHEET.bmp");
    const int before = BitmapCounter::liveCount();
    const TCustomBitmap* a = TResourceFactory::getBitmap(lower);
    const TCustomBitmap* b = TResourceFactory::getBitmap(upper);
    EXPECT_NE(a, b);
    EXPECT_EQ(BitmapCounter::liveCount(), before + 2);
    // The pointers differ but the pixels agree, as both files are copies of the same sheet.
    EXPECT_TRUE(*a == *b);
}

TEST_F(ResourceFactoryTest, ClearCacheDeletesTheBitmapsAndTracesAndTheNextRequestLoadsAgain)
{
    const std::string path = sheetCopy("sheet.bmp");
    TResourceFactory::getBitmap(path);
    const int loaded = BitmapCounter::liveCount();

    std::vector<std::string> messages;
    auto previous = replaceTraceObserver([&](TraceKind kind, const std::string& text) {
        if (kind == TraceKind::Resource)
            messages.push_back(text);
    });
    TResourceFactory::clearCache();
    // Putting the observer back here also keeps the later clearCache calls out of the list that is
    // compared next.
    replaceTraceObserver(previous);
    EXPECT_EQ(messages, std::vector<std::string>{"TResourceFactory::Cache has cleared"});
    // SetUp emptied the cache and one path was requested since, so clearing removes exactly one
    // instance.
    EXPECT_EQ(BitmapCounter::liveCount(), loaded - 1);

    // The file changes on disk: a reload shows the new content, a cache hit would not.
    QImage changed = *TResourceFactory::getBitmap(path);
    // The copy in changed shares its pixel data by reference count, so it outlives the cached
    // bitmap. The cache must be empty before the last request, or that request would return the
    // old picture.
    TResourceFactory::clearCache();
    changed.setPixel(0, 0, qRgb(1, 2, 3));
    ASSERT_TRUE(changed.save(QString::fromStdString(path), "BMP"));
    EXPECT_EQ(TResourceFactory::getBitmap(path)->pixel(0, 0), qRgb(1, 2, 3));
}

TEST_F(ResourceFactoryTest, MissingOrUnreadableFileRaisesNamingThePathAndStoresNothing)
{
    const std::string missing = pathOf("glyphs.bmp");
    const std::string garbage = pathOf("garbage.bmp");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loop reads the file.
    std::ofstream(garbage) << "not a bitmap";
    for (const std::string& path : {missing, garbage}) {
        const int before = BitmapCounter::liveCount();
        try {
            TResourceFactory::getBitmap(path);
            // Reached just when getBitmap returns normally, which would otherwise let the test
            // pass without an error.
            ADD_FAILURE() << "no error for " << path;
        } catch (const platform::Exception& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
        // An unchanged count shows that a failed load leaves no half-made bitmap behind.
        EXPECT_EQ(BitmapCounter::liveCount(), before) << path;
    }
    // Nothing was stored: once the file is there, the same path loads.
    sheetCopy("glyphs.bmp");
    // This is the path that failed above, since sheetCopy has now put a file there. A remembered
    // failure would throw again.
    EXPECT_NO_THROW(TResourceFactory::getBitmap(missing));
}

// What a file read ahead gives is what a plain request loads: the shipped sheet,
// 24-bit bitmaps of either row order and padded rows, and other files, which the
// request loads itself; a missing or garbled one is reported as ever.
TEST_F(ResourceFactoryTest, ABitmapReadAheadIsTheOneARequestLoads)
{
    QImage padded(7, 5, QImage::Format_RGB32);  // rows of 21 bytes, padded to 24
    // Red grows with the column and green with the row, so no two pixels are alike and swapped
    // rows, columns or channels show up. The largest values are 180, 200 and 100, which fit a
    // byte.
    for (int y = 0; y < padded.height(); ++y)
        for (int x = 0; x < padded.width(); ++x)
            padded.setPixel(x, y, qRgb(x * 30, y * 50, (x + y) * 10));
    const std::string bottomUp = pathOf("padded.bmp");
    ASSERT_TRUE(padded.save(QString::fromStdString(bottomUp), "BMP"));
    // The same rows stored top-down: a negative height in the header.
    std::ifstream in(bottomUp, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Byte 28 of a bitmap file holds the low byte of the bits per pixel. The row length of 24
    // bytes used below is right only for 24-bit pixels.
    ASSERT_EQ(bytes[28], 24) << "Qt writes 24-bit bitmaps";
    const std::size_t stride = 24;
    // Byte 10 starts the offset of the pixel data. Its low byte is enough while the headers stay
    // under 256 bytes, and the cast keeps values above 127 from turning negative.
    const std::size_t offset = static_cast<unsigned char>(bytes[10]);
    std::vector<char> topDown = bytes;
    // Reverses the five rows, padding included: row 0 is taken from 4 * 24 = 96 bytes into the
    // pixel data, row 4 from its start.
    for (std::size_t row = 0; row < 5; ++row)
        std::copy_n(bytes.begin() + static_cast<long>(offset + stride * (4 - row)), stride,
                    topDown.begin() + static_cast<long>(offset + stride * row));
    const std::int32_t negative = -5;
    // The height is the four-byte field at offset 22; negative means that the first stored row is
    // the top one.
    std::memcpy(topDown.data() + 22, &negative, 4);
    const std::string topDownPath = pathOf("topdown.bmp");
    std::ofstream(topDownPath, std::ios::binary).write(topDown.data(), static_cast<long>(topDown.size()));
    const std::string png = pathOf("picture.png");
    ASSERT_TRUE(padded.save(QString::fromStdString(png), "PNG"));

    for (const std::string& path : {sheetCopy("sheet.bmp"), bottomUp, topDownPath, png}) {
        SCOPED_TRACE(path);
        // Copied as a QImage because the next line deletes the bitmap it came from.
        const QImage loaded = *TResourceFactory::getBitmap(path);
        // Without this the request after readAhead would find the bitmap already loaded, and the
        // read-ahead route would go untested.
        TResourceFactory::clearCache();
        TResourceFactory::readAhead(path);
        const TCustomBitmap* read = TResourceFactory::getBitmap(path);
        EXPECT_EQ(read->format(), QImage::Format_RGB32);
        EXPECT_EQ(*read, loaded);
        EXPECT_EQ(read, TResourceFactory::getBitmap(path));
        TResourceFactory::clearCache();
    }
    // Both files hold one picture in opposite row orders, so equality here shows that the row
    // order was honoured; the loop compared each file just with itself.
    EXPECT_EQ(QImage(*TResourceFactory::getBitmap(topDownPath)), QImage(*TResourceFactory::getBitmap(bottomUp)));

    const std::string missing = pathOf("missing.bmp");
    const std::string garbage = pathOf("garbage.bmp");
    // Begins with the two letters that mark a bitmap file, so the signature alone does not give it
    // away.
    std::ofstream(garbage) << "BM not a bitmap";
    const std::string folder = pathOf("folder.bmp");
    std::filesystem::create_directory(folder);
    for (const std::string& path : {missing, garbage, folder}) {
        // This call stands outside EXPECT_THROW, so reading ahead must not throw itself; the error
        // has to come from the request that follows.
        TResourceFactory::readAhead(path);
        EXPECT_THROW(TResourceFactory::getBitmap(path), platform::Exception) << path;
    }
}

TEST_F(ResourceFactoryTest, GlyphSheetComesFromTheProgramFolderThroughTheCache)
{
    const TCustomBitmap* sheet = getGlyphSheet();
    // Equal pointers show that getGlyphSheet shares the cache entry of this path and keeps no
    // bitmap of its own.
    EXPECT_EQ(sheet, TResourceFactory::getBitmap(programFolder() + "glyphs.bmp"));
    EXPECT_EQ(sheet->width(), 608);
    EXPECT_EQ(sheet->height(), 386);
    EXPECT_EQ(sheet, getGlyphSheet());

    // Read ahead, as the program's start does, it is the same picture.
    const QImage loaded = *sheet;
    TResourceFactory::clearCache();
    readGlyphSheetAhead();
    EXPECT_EQ(*getGlyphSheet(), loaded);
}

}  // namespace
