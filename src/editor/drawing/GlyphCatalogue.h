/*
 * Builds, at compile time, a flat list that pairs each rectangle of glyphRects with its group, its
 * name and its way of drawing. The coordinates are read from glyphRects through short references,
 * so a picture is moved there and the list follows. Rows keep the order of the groups and of the
 * members inside them. Size checks tie the groups and the total to fixed counts, so a new picture
 * needs its member, its group's count, kGlyphCount and a row here, all changed together.
 */
#pragma once
// TGlyphEntry: every picture of the glyph table once, with its group, its name and how the
// program draws it: the sheet's generator paints by it and the sheet's checks walk it.

#include "editor/drawing/Glyphs.h"

#include <array>
#include <cstdint>

// The choice decides what a picture's background may be. An AND with a background such as 0xC8D0D4
// would tint the target, so only pictures on pure white can be Masked. In this table the chord,
// duration and degree groups are wholly Masked, the strips, menu items and buttons wholly Plain,
// and the staff group is mixed.
enum class TGlyphDraw : std::uint8_t {
    // Matches copyBitmapRect: every pixel of the rectangle replaces the target, white ones
    // included.
    Plain,   // copied as it is; its background shows
    // Matches copyBitmapRectMasked: white keeps the target's pixel and black turns it black, so
    // symbols can lie over lines already drawn.
    Masked,  // ANDed onto the target: stands on pure white
};

// The members are filled by position in the table below, so changing their order means changing
// every row.
struct TGlyphEntry {
    // The member name in TGlyphRects, typed by hand as a literal; renaming the member does not
    // change it.
    const char* group;
    // Unique only within its group: "quarterRest", "eighthRest" and "sixteenthRest" occur in both
    // staffGlyphs and durationGlyphs, so a lookup needs group and name together.
    const char* name;
    // A copy of the table's rectangle in sheet pixels. Its right and bottom are left out when
    // copying but counted when measuring: the tonic {49, 102, 56, 118} copies 7 x 16 pixels and
    // measures 8 x 17.
    TRect rect;
    // Describes the picture and enforces nothing: drawing code still picks the plain or masked
    // helper itself, so the two have to be kept in agreement.
    TGlyphDraw draw;
};

// Sets the length of the array and is checked against the size of TGlyphRects, not against the
// rows. More rows than this fail to compile. Fewer rows do compile and leave entries at the end
// with null group and name pointers, so raise it only together with a new row.
inline constexpr int kGlyphCount = 135;

namespace glyph_catalogue_detail {

// Short names keep each row of the table on one line.
inline constexpr TGlyphDraw kPlain = TGlyphDraw::Plain;
inline constexpr TGlyphDraw kMasked = TGlyphDraw::Masked;

// References into glyphRects rather than copies. They can be used in constant expressions because
// glyphRects is a constexpr object with static storage. The enclosing namespace keeps these names
// apart from the ones Glyphs.cpp declares for itself. The staff rows take indexes 0 to 23 of the
// catalogue.
inline constexpr const TStaffGlyphs& kStaff = glyphRects.staffGlyphs;
// Rows 24 to 33; the tonic is therefore glyphCatalogue[24].
inline constexpr const TChordFunctionGlyphs& kFunction = glyphRects.chordFunctionGlyphs;
// Rows 34 to 41, including the one-pixel "empty" figure, which is a real picture with a rectangle
// of its own and not an empty rectangle.
inline constexpr const TChordFigureGlyphs& kFigure = glyphRects.chordFigureGlyphs;
// Rows 42 to 57, eight notes followed by the eight rests of the same lengths.
inline constexpr const TDurationGlyphs& kDuration = glyphRects.durationGlyphs;
// Rows 58 to 64, so degree d stands at index 57 + d.
inline constexpr const TDegreeMarkGlyphs& kDegree = glyphRects.degreeMarkGlyphs;
// Rows 65 to 72, the note strips before the chord strips.
inline constexpr const TVariantStripGlyphs& kStrip = glyphRects.variantStripGlyphs;
// Rows 73 to 84. The six normal items come first and their highlighted forms follow in the same
// order, so a highlighted form stands six rows after its normal one.
inline constexpr const TMenuItemGlyphs& kMenu = glyphRects.menuItemGlyphs;
// Rows 85 to 134, the last of the table.
inline constexpr const TButtonGlyphs& kButton = glyphRects.buttonGlyphs;

// Each group struct holds nothing but its pictures, so its size counts them.
static_assert(sizeof(TStaffGlyphs) == 24 * sizeof(TRect));
// The division into whole rectangles works because members of one type lie without padding. A
// member of another type in a group would upset the count, so such data belongs elsewhere.
static_assert(sizeof(TChordFunctionGlyphs) == 10 * sizeof(TRect));
static_assert(sizeof(TChordFigureGlyphs) == 8 * sizeof(TRect));
// Eight durations, each as a note and as a rest; durationGlyphRect has one case for each of the
// sixteen.
static_assert(sizeof(TDurationGlyphs) == 16 * sizeof(TRect));
// One mark for each scale degree.
static_assert(sizeof(TDegreeMarkGlyphs) == 7 * sizeof(TRect));
static_assert(sizeof(TVariantStripGlyphs) == 8 * sizeof(TRect));
// Six items in two forms each, so a new item adds two pictures.
static_assert(sizeof(TMenuItemGlyphs) == 12 * sizeof(TRect));
// When a picture is added to a group, that group's check fails first and points to the place where
// a row is due.
static_assert(sizeof(TButtonGlyphs) == 50 * sizeof(TRect));
// The groups add up as 24 + 10 + 8 + 16 + 7 + 8 + 12 + 50 = 135. This check also catches a whole
// new group, which none of the checks above would notice.
static_assert(sizeof(TGlyphRects) == kGlyphCount * sizeof(TRect));

}  // namespace glyph_catalogue_detail

// The lambda is called on the spot, and constexpr makes the compiler run it, so nothing is built
// at program start. Its body also gives the using directive a scope of its own, which keeps the
// short names from spreading to files that include this header. Being inline, the array is one
// object shared by all of them.
inline constexpr std::array<TGlyphEntry, kGlyphCount> glyphCatalogue = [] {
    using namespace glyph_catalogue_detail;
    // The outer braces belong to std::array and the inner ones to the plain array it holds. A
    // row's place is its index, so inserting one in the middle shifts all later indexes.
    return std::array<TGlyphEntry, kGlyphCount>{{
        {"staffGlyphs", "clef", kStaff.clef, kPlain},
        {"staffGlyphs", "sharp", kStaff.sharp, kMasked},
        {"staffGlyphs", "flat", kStaff.flat, kMasked},
        {"staffGlyphs", "natural", kStaff.natural, kMasked},
        {"staffGlyphs", "doubleSharp", kStaff.doubleSharp, kMasked},
        {"staffGlyphs", "headUpChordTone", kStaff.headUpChordTone, kPlain},
        {"staffGlyphs", "headUpNonChordTone", kStaff.headUpNonChordTone, kPlain},
        {"staffGlyphs", "headUpSounding", kStaff.headUpSounding, kPlain},
        {"staffGlyphs", "headDownChordTone", kStaff.headDownChordTone, kPlain},
        {"staffGlyphs", "headDownNonChordTone", kStaff.headDownNonChordTone, kPlain},
        {"staffGlyphs", "headDownSounding", kStaff.headDownSounding, kPlain},
        {"staffGlyphs", "hollowHeadChordTone", kStaff.hollowHeadChordTone, kPlain},
        {"staffGlyphs", "hollowHeadNonChordTone", kStaff.hollowHeadNonChordTone, kPlain},
        {"staffGlyphs", "hollowHeadSounding", kStaff.hollowHeadSounding, kPlain},
        {"staffGlyphs", "stem", kStaff.stem, kPlain},
        {"staffGlyphs", "eighthStemUp", kStaff.eighthStemUp, kMasked},
        {"staffGlyphs", "eighthStemDown", kStaff.eighthStemDown, kMasked},
        {"staffGlyphs", "sixteenthStemUp", kStaff.sixteenthStemUp, kMasked},
        {"staffGlyphs", "sixteenthStemDown", kStaff.sixteenthStemDown, kMasked},
        {"staffGlyphs", "dot", kStaff.dot, kPlain},
        {"staffGlyphs", "halfWholeRest", kStaff.halfWholeRest, kMasked},
        {"staffGlyphs", "quarterRest", kStaff.quarterRest, kMasked},
        {"staffGlyphs", "eighthRest", kStaff.eighthRest, kMasked},
        {"staffGlyphs", "sixteenthRest", kStaff.sixteenthRest, kMasked},

        {"chordFunctionGlyphs", "tonic", kFunction.tonic, kMasked},
        {"chordFunctionGlyphs", "subdominant", kFunction.subdominant, kMasked},
        {"chordFunctionGlyphs", "dominant", kFunction.dominant, kMasked},
        {"chordFunctionGlyphs", "degreeII", kFunction.degreeII, kMasked},
        {"chordFunctionGlyphs", "degreeIII", kFunction.degreeIII, kMasked},
        {"chordFunctionGlyphs", "degreeVI", kFunction.degreeVI, kMasked},
        {"chordFunctionGlyphs", "degreeVII", kFunction.degreeVII, kMasked},
        {"chordFunctionGlyphs", "cadentialSixFour", kFunction.cadentialSixFour, kMasked},
        {"chordFunctionGlyphs", "degreeIISixth", kFunction.degreeIISixth, kMasked},
        {"chordFunctionGlyphs", "degreeIIISixth", kFunction.degreeIIISixth, kMasked},

        {"chordFigureGlyphs", "triad", kFigure.triad, kMasked},
        {"chordFigureGlyphs", "sixth", kFigure.sixth, kMasked},
        {"chordFigureGlyphs", "sixFour", kFigure.sixFour, kMasked},
        {"chordFigureGlyphs", "seventh", kFigure.seventh, kMasked},
        {"chordFigureGlyphs", "sixFive", kFigure.sixFive, kMasked},
        {"chordFigureGlyphs", "fourThree", kFigure.fourThree, kMasked},
        {"chordFigureGlyphs", "second", kFigure.second, kMasked},
        {"chordFigureGlyphs", "empty", kFigure.empty, kMasked},

        {"durationGlyphs", "sixteenth", kDuration.sixteenth, kMasked},
        {"durationGlyphs", "eighth", kDuration.eighth, kMasked},
        {"durationGlyphs", "dottedEighth", kDuration.dottedEighth, kMasked},
        {"durationGlyphs", "quarter", kDuration.quarter, kMasked},
        {"durationGlyphs", "quarterAndSixteenth", kDuration.quarterAndSixteenth, kMasked},
        {"durationGlyphs", "dottedQuarter", kDuration.dottedQuarter, kMasked},
        {"durationGlyphs", "quarterAndDottedEighth", kDuration.quarterAndDottedEighth, kMasked},
        {"durationGlyphs", "half", kDuration.half, kMasked},
        {"durationGlyphs", "sixteenthRest", kDuration.sixteenthRest, kMasked},
        {"durationGlyphs", "eighthRest", kDuration.eighthRest, kMasked},
        {"durationGlyphs", "dottedEighthRest", kDuration.dottedEighthRest, kMasked},
        {"durationGlyphs", "quarterRest", kDuration.quarterRest, kMasked},
        {"durationGlyphs", "quarterAndSixteenthRest", kDuration.quarterAndSixteenthRest, kMasked},
        {"durationGlyphs", "dottedQuarterRest", kDuration.dottedQuarterRest, kMasked},
        {"durationGlyphs", "quarterAndDottedEighthRest", kDuration.quarterAndDottedEighthRest, kMasked},
        {"durationGlyphs", "halfRest", kDuration.halfRest, kMasked},

        {"degreeMarkGlyphs", "degree1", kDegree.degree1, kMasked},
        {"degreeMarkGlyphs", "degree2", kDegree.degree2, kMasked},
        {"degreeMarkGlyphs", "degree3", kDegree.degree3, kMasked},
        {"degreeMarkGlyphs", "degree4", kDegree.degree4, kMasked},
        {"degreeMarkGlyphs", "degree5", kDegree.degree5, kMasked},
        {"degreeMarkGlyphs", "degree6", kDegree.degree6, kMasked},
        {"degreeMarkGlyphs", "degree7", kDegree.degree7, kMasked},

        {"variantStripGlyphs", "noteLeft", kStrip.noteLeft, kPlain},
        {"variantStripGlyphs", "noteRight", kStrip.noteRight, kPlain},
        {"variantStripGlyphs", "noteLeftWaiting", kStrip.noteLeftWaiting, kPlain},
        {"variantStripGlyphs", "noteRightWaiting", kStrip.noteRightWaiting, kPlain},
        {"variantStripGlyphs", "chordLeft", kStrip.chordLeft, kPlain},
        {"variantStripGlyphs", "chordRight", kStrip.chordRight, kPlain},
        {"variantStripGlyphs", "chordLeftWaiting", kStrip.chordLeftWaiting, kPlain},
        {"variantStripGlyphs", "chordRightWaiting", kStrip.chordRightWaiting, kPlain},

        {"menuItemGlyphs", "previousMotive", kMenu.previousMotive, kPlain},
        {"menuItemGlyphs", "motiveStart", kMenu.motiveStart, kPlain},
        {"menuItemGlyphs", "measureStart", kMenu.measureStart, kPlain},
        {"menuItemGlyphs", "previousNote", kMenu.previousNote, kPlain},
        {"menuItemGlyphs", "nextNote", kMenu.nextNote, kPlain},
        {"menuItemGlyphs", "nextMotive", kMenu.nextMotive, kPlain},
        {"menuItemGlyphs", "previousMotiveHighlighted", kMenu.previousMotiveHighlighted, kPlain},
        {"menuItemGlyphs", "motiveStartHighlighted", kMenu.motiveStartHighlighted, kPlain},
        {"menuItemGlyphs", "measureStartHighlighted", kMenu.measureStartHighlighted, kPlain},
        {"menuItemGlyphs", "previousNoteHighlighted", kMenu.previousNoteHighlighted, kPlain},
        {"menuItemGlyphs", "nextNoteHighlighted", kMenu.nextNoteHighlighted, kPlain},
        {"menuItemGlyphs", "nextMotiveHighlighted", kMenu.nextMotiveHighlighted, kPlain},

        {"buttonGlyphs", "editorPlay", kButton.editorPlay, kPlain},
        {"buttonGlyphs", "toChordEditor", kButton.toChordEditor, kPlain},
        {"buttonGlyphs", "toNoteEditor", kButton.toNoteEditor, kPlain},
        {"buttonGlyphs", "editorClose", kButton.editorClose, kPlain},
        {"buttonGlyphs", "editorHelp", kButton.editorHelp, kPlain},
        {"buttonGlyphs", "wayMore", kButton.wayMore, kPlain},
        {"buttonGlyphs", "wayPlayDown", kButton.wayPlayDown, kPlain},
        {"buttonGlyphs", "fileNew", kButton.fileNew, kPlain},
        {"buttonGlyphs", "fileOpen", kButton.fileOpen, kPlain},
        {"buttonGlyphs", "fileSave", kButton.fileSave, kPlain},
        {"buttonGlyphs", "playAll", kButton.playAll, kPlain},
        {"buttonGlyphs", "stopPlay", kButton.stopPlay, kPlain},
        {"buttonGlyphs", "modifyInstrSet", kButton.modifyInstrSet, kPlain},
        {"buttonGlyphs", "deleteInstrSet", kButton.deleteInstrSet, kPlain},
        {"buttonGlyphs", "newInstrSet", kButton.newInstrSet, kPlain},
        {"buttonGlyphs", "instrOpen", kButton.instrOpen, kPlain},
        {"buttonGlyphs", "instrSave", kButton.instrSave, kPlain},
        {"buttonGlyphs", "muteCheck", kButton.muteCheck, kPlain},
        {"buttonGlyphs", "instrEdit", kButton.instrEdit, kPlain},
        {"buttonGlyphs", "insertLine", kButton.insertLine, kPlain},
        {"buttonGlyphs", "insertArpeggio", kButton.insertArpeggio, kPlain},
        {"buttonGlyphs", "insertClassic", kButton.insertClassic, kPlain},
        {"buttonGlyphs", "insertNewWay", kButton.insertNewWay, kPlain},
        {"buttonGlyphs", "insertAll", kButton.insertAll, kPlain},
        {"buttonGlyphs", "deleteNotes", kButton.deleteNotes, kPlain},
        {"buttonGlyphs", "selectChords", kButton.selectChords, kPlain},
        {"buttonGlyphs", "selectChordsUnderNotes", kButton.selectChordsUnderNotes, kPlain},
        {"buttonGlyphs", "sameRhythm", kButton.sameRhythm, kPlain},
        {"buttonGlyphs", "howTo", kButton.howTo, kPlain},
        {"buttonGlyphs", "help", kButton.help, kPlain},
        {"buttonGlyphs", "homePage", kButton.homePage, kPlain},
        {"buttonGlyphs", "iambus", kButton.iambus, kPlain},
        {"buttonGlyphs", "trochee", kButton.trochee, kPlain},
        {"buttonGlyphs", "amphibrachys", kButton.amphibrachys, kPlain},
        {"buttonGlyphs", "periodMarker", kButton.periodMarker, kPlain},
        {"buttonGlyphs", "sentenceMarker", kButton.sentenceMarker, kPlain},
        {"buttonGlyphs", "phraseMarker", kButton.phraseMarker, kPlain},
        {"buttonGlyphs", "cardPlay", kButton.cardPlay, kPlain},
        {"buttonGlyphs", "cardPlayDown", kButton.cardPlayDown, kPlain},
        {"buttonGlyphs", "historyBack", kButton.historyBack, kPlain},
        {"buttonGlyphs", "historyBackDisabled", kButton.historyBackDisabled, kPlain},
        {"buttonGlyphs", "historyForward", kButton.historyForward, kPlain},
        {"buttonGlyphs", "historyForwardDisabled", kButton.historyForwardDisabled, kPlain},
        {"buttonGlyphs", "dropMarker", kButton.dropMarker, kPlain},
        {"buttonGlyphs", "treePeriod", kButton.treePeriod, kPlain},
        {"buttonGlyphs", "treeSentence", kButton.treeSentence, kPlain},
        {"buttonGlyphs", "treePhrase", kButton.treePhrase, kPlain},
        {"buttonGlyphs", "treeMotive", kButton.treeMotive, kPlain},
        {"buttonGlyphs", "wayCaptionMark", kButton.wayCaptionMark, kPlain},
        {"buttonGlyphs", "noteStrategyMark", kButton.noteStrategyMark, kPlain},
    }};
}();

