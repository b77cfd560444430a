/*
 * Turns musical values (head style, signed duration, scale degree) into rectangles of the glyph
 * sheet or colours. The rectangle lookups read the constant table glyphRects and return copies, so
 * there is no state and no call order to keep. Unknown input gets a fixed fallback, never an
 * error.
 */
#include "editor/drawing/Glyphs.h"

#include "model/Chords.h"
#include "model/Key.h"
#include "model/Utilities.h"

namespace {

constexpr const TStaffGlyphs& kStaff = glyphRects.staffGlyphs;
constexpr const TDurationGlyphs& kDuration = glyphRects.durationGlyphs;
constexpr const TDegreeMarkGlyphs& kDegree = glyphRects.degreeMarkGlyphs;

// Marks "no picture", the default result of durationGlyphRect.
bool isEmpty(const TRect& rect)
{
    return rect == TRect{};
}

// Holds the style numbering for all three head shapes, so a new style is added here once.
TRect byStyle(std::uint8_t style, const TRect& chordTone, const TRect& nonChordTone, const TRect& sounding)
{
    switch (style) {
    case 1:
        return nonChordTone;
    case 2:
        return sounding;
    default:
        return chordTone;
    }
}

}  // namespace

TRect headUpGlyph(std::uint8_t style)
{
    return byStyle(style, kStaff.headUpChordTone, kStaff.headUpNonChordTone, kStaff.headUpSounding);
}

TRect headDownGlyph(std::uint8_t style)
{
    return byStyle(style, kStaff.headDownChordTone, kStaff.headDownNonChordTone, kStaff.headDownSounding);
}

TRect hollowHeadGlyph(std::uint8_t style)
{
    return byStyle(style, kStaff.hollowHeadChordTone, kStaff.hollowHeadNonChordTone, kStaff.hollowHeadSounding);
}

// Lengths run in steps of 30 ticks with 120 as the quarter, so 150 is a quarter and a sixteenth.
// Zero has no picture.
TRect durationGlyphRect(short duration)
{
    switch (duration) {
    case 30:
        return kDuration.sixteenth;
    case 60:
        return kDuration.eighth;
    case 90:
        return kDuration.dottedEighth;
    case 120:
        return kDuration.quarter;
    case 150:
        return kDuration.quarterAndSixteenth;
    case 180:
        return kDuration.dottedQuarter;
    case 210:
        return kDuration.quarterAndDottedEighth;
    case 240:
        return kDuration.half;
    case -30:
        return kDuration.sixteenthRest;
    case -60:
        return kDuration.eighthRest;
    case -90:
        return kDuration.dottedEighthRest;
    case -120:
        return kDuration.quarterRest;
    case -150:
        return kDuration.quarterAndSixteenthRest;
    case -180:
        return kDuration.dottedQuarterRest;
    case -210:
        return kDuration.quarterAndDottedEighthRest;
    case -240:
        return kDuration.halfRest;
    default:
        return TRect{};
    }
}

TRect durationGlyphInnerRect(short duration)
{
    const TRect rect = durationGlyphRect(duration);
    // Shrinking the empty rectangle would give {2, 2, -2, -2}, which no longer compares as empty.
    if (isEmpty(rect))
        return rect;
    // The quarter {148, 1, 163, 33} becomes {150, 3, 161, 31}.
    return TRect{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
}

TRect degreeGlyphRect(std::int8_t degree)
{
    switch (degree) {
    case 2:
        return kDegree.degree2;
    case 3:
        return kDegree.degree3;
    case 4:
        return kDegree.degree4;
    case 5:
        return kDegree.degree5;
    case 6:
        return kDegree.degree6;
    case 7:
        return kDegree.degree7;
    default:
        return kDegree.degree1;
    }
}

COLORREF degreeColor(int position, const TKey& key)
{
    const int degree = key.degreeOf(position);
    // Guards the index below: degree 3 reads kDegreeColors[2], while 0 or 8 would fall outside the
    // array.
    if (degree < 1 || degree > 7)
        return 0xFFFFFF;
    return kDegreeColors[degree - 1];
}

COLORREF greyColor(std::uint8_t g)
{
    return makeColor(g, g, g);
}

int chordSymbolWidth(const TChord& chord)
{
    // Has to match the width drawGlyphPair centres by: tonic and sixth give 8 + 6 + 3 = 17.
    return rectWidth(chord.functionGlyph) + rectWidth(chord.figureGlyph) + 3;
}
