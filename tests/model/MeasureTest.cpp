/*
 * Checks the arithmetic of TMeasure: a bar's length is beats times beat value, and positions in
 * the same units are rounded down to a bar start or tested for being one. Width, the default meter
 * and the text dump are covered too.
 */
#include "model/Measure.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(TMeasure, LengthAndWidthOfTheOfferedMeters)
{
    const struct {
        int beats;
        short beatValue;
        int length;
        // The four widths fit one line, length * 23 / 30 + 19: for 240 that is 184 + 19 = 203.
        int width;
    } cases[] = {{2, 120, 240, 203}, {3, 120, 360, 295}, {2, 60, 120, 111}, {3, 60, 180, 157}};
    for (const auto& c : cases) {
        const TMeasure measure(c.beats, c.beatValue);
        EXPECT_EQ(measure.getLength(), c.length) << c.beats << "/" << c.beatValue;
        EXPECT_EQ(measure.getWidth(), c.width) << c.beats << "/" << c.beatValue;
    }
}

TEST(TMeasure, DefaultIsTwoFour)
{
    const TMeasure measure;
    EXPECT_EQ(measure.getBeatsPerMeasure(), 2);
    EXPECT_EQ(measure.getBeatValue(), 120);
}

TEST(TMeasure, BarsOfTwoFour)
{
    const TMeasure measure(2, 120);
    EXPECT_EQ(measure.floorToBar(250), 240);
    EXPECT_EQ(measure.floorToBar(239), 0);
    EXPECT_EQ(measure.floorToBar(480), 480);
    EXPECT_TRUE(measure.isBarStart(0));
    EXPECT_TRUE(measure.isBarStart(480));
    EXPECT_FALSE(measure.isBarStart(120));
}

TEST(TMeasure, MeterWithoutLengthDoesNotDivideByZero)
{
    // Zero beats give a bar of length 0, so rounding down yields 0 and only position 0 of the two
    // tried counts as a bar start.
    const TMeasure empty(0, 120);
    EXPECT_EQ(empty.floorToBar(250), 0);
    EXPECT_TRUE(empty.isBarStart(0));
    EXPECT_FALSE(empty.isBarStart(30));
}

TEST(TMeasure, Dump)
{
    std::ostringstream out;
    TMeasure(3, 60).dump(out);
    EXPECT_EQ(out.str(), "Measure:3/60\n");
}

}  // namespace
