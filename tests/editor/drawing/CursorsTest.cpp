// The program's own cursors by id.

#include "editor/drawing/GlyphSheetFixture.h"

#include "editor/drawing/Cursors.h"

#include <QPixmap>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

class CursorsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        installGlyphAssets();
    }
    // Loaded cursors are kept between calls, so they are dropped after each test to let the next
    // one start by loading.
    void TearDown() override { clearProgramCursors(); }
};

TEST_F(CursorsTest, EveryOwnIdGivesItsPictureWithTheHotSpotAtTheArrowsTip)
{
    std::set<int> ids;
    std::vector<QImage> pictures;
    for (const TCursorShape& shape : kCursorShapes) {
        const QCursor cursor = programCursor(shape.id);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << shape.file;
        const QPixmap picture = cursor.pixmap();
        EXPECT_EQ(picture.size(), QSize(32, 32)) << shape.file;
        EXPECT_EQ(cursor.hotSpot(), QPoint(shape.hotX, shape.hotY)) << shape.file;
        // The tip of the arrow lies on the hot spot.
        const QImage image = picture.toImage();
        // An alpha of 255 means a solid pixel, so the hot spot does not lie on the transparent
        // surround.
        EXPECT_EQ(qAlpha(image.pixel(cursor.hotSpot())), 255) << shape.file;
        ids.insert(shape.id);
        pictures.push_back(image);
    }
    // A set drops duplicates, so two shapes sharing an id would leave it short. The gap at -24 is
    // intended: the next test expects the plain arrow there.
    EXPECT_EQ(ids, (std::set<int>{-23, -25, -26, -27, -28, -29, -30, -31}));
    // Each job has a picture of its own.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_FALSE(pictures[i] == pictures[j]) << kCursorShapes[i].file << " and " << kCursorShapes[j].file;
}

TEST_F(CursorsTest, OtherIdsGiveTheClassLibrarysStandardShapes)
{
    EXPECT_EQ(programCursor(-21).shape(), Qt::PointingHandCursor);
    EXPECT_EQ(programCursor(0).shape(), Qt::ArrowCursor);
    EXPECT_EQ(programCursor(-24).shape(), Qt::ArrowCursor);
}

TEST_F(CursorsTest, ALoadedCursorIsKeptAndAForgottenOneLoadsAgain)
{
    const QCursor first = programCursor(crPlay);
    // Pixmaps have equal cache keys when they share the same data, so this shows that the second
    // call did not load the picture again.
    EXPECT_EQ(first.pixmap().cacheKey(), programCursor(crPlay).pixmap().cacheKey());
    clearProgramCursors();
    EXPECT_EQ(programCursor(crPlay).shape(), Qt::BitmapCursor);
}

}  // namespace
