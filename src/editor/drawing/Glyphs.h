#pragma once
// TGlyphRects: where every picture lies on the glyph sheet "glyphs.bmp", and the lookups the
// painters, strategies and buttons use to find one.
//
// A rectangle is (left, top, right, bottom) in sheet pixels. Drawing copies from
// (left, top) up to but not including (right, bottom); layout code measures a
// picture inclusively with rectWidth/rectHeight (right - left + 1), one pixel more
// than the copied area. Pictures drawn with an AND mask stand on pure white.
//
// The table depends on nothing but platform/Types.h, so the sheet's generator
// (tools/glyphs) draws each picture at exactly the rectangle the program cuts;
// editor/GlyphCatalogue.h lists every picture once for it and for the sheet's checks.

#include "platform/Types.h"

#include <cstdint>

class TChord;
class TKey;

using platform::COLORREF;
using platform::TRect;

// Size of the sheet the table belongs to.
inline constexpr int kGlyphSheetWidth = 608;
inline constexpr int kGlyphSheetHeight = 386;

// Clef, accidentals, heads, stems, flags, dot and rests of the note painter.
// Heads come in the three styles of TNoteView: chord tone, non-chord tone, sounding.
struct TStaffGlyphs {
    TRect clef{0, 0, 42, 112};           // treble over bass clef with their staff lines; plain at y 19
    TRect sharp{59, 4, 66, 20};          // centre row 8
    TRect flat{74, 5, 79, 19};           // bowl round row 8
    TRect natural{84, 4, 89, 19};        // centre row 7
    TRect doubleSharp{92, 6, 97, 17};    // centre row 5
    TRect headUpChordTone{2, 116, 11, 125};       // filled, stem joins at the right column
    TRect headUpNonChordTone{2, 128, 11, 137};
    TRect headUpSounding{2, 140, 11, 149};
    TRect headDownChordTone{14, 116, 23, 125};    // filled, stem joins at the left column
    TRect headDownNonChordTone{14, 128, 23, 137};
    TRect headDownSounding{14, 140, 23, 149};
    TRect hollowHeadChordTone{26, 116, 35, 125};  // half and whole notes
    TRect hollowHeadNonChordTone{26, 128, 35, 137};
    TRect hollowHeadSounding{26, 140, 35, 149};
    TRect stem{98, 40, 99, 67};                   // one column, 27 rows
    TRect eighthStemUp{2, 153, 9, 180};           // stem in column 0, flag at the top
    TRect eighthStemDown{12, 153, 19, 180};       // stem in column 0, flag at the bottom
    TRect sixteenthStemUp{22, 153, 29, 180};
    TRect sixteenthStemDown{32, 153, 39, 180};
    TRect dot{95, 31, 98, 34};
    TRect halfWholeRest{34, 184, 42, 187};        // a solid block: sits on a line or hangs from it
    TRect quarterRest{2, 184, 10, 203};
    TRect eighthRest{13, 184, 20, 203};
    TRect sixteenthRest{23, 184, 31, 203};
};

// Function symbols of the chord kinds (TChord::functionGlyph), all 17 rows high.
struct TChordFunctionGlyphs {
    TRect tonic{49, 102, 56, 118};            // T
    TRect subdominant{78, 102, 85, 118};      // S
    TRect dominant{49, 122, 56, 138};         // D
    TRect degreeII{57, 102, 62, 118};         // II
    TRect degreeIII{66, 102, 75, 118};        // III
    TRect degreeVI{59, 122, 70, 138};         // VI
    TRect degreeVII{73, 122, 86, 138};        // VII
    TRect cadentialSixFour{94, 98, 101, 114}; // K
    TRect degreeIISixth{102, 2, 114, 18};     // II with its 6 in one picture
    TRect degreeIIISixth{116, 2, 128, 18};    // III with its 6 in one picture
};

// Inversion figures (TChord::figureGlyph), drawn right of the function symbol.
struct TChordFigureGlyphs {
    TRect triad{48, 142, 62, 150};     // 5 3
    TRect sixth{65, 142, 70, 150};     // 6
    TRect sixFour{73, 142, 87, 150};   // 6 4
    TRect seventh{48, 154, 53, 162};   // 7
    TRect sixFive{56, 154, 70, 162};   // 6 5
    TRect fourThree{72, 154, 86, 162}; // 4 3
    TRect second{48, 165, 53, 173};    // 2
    TRect empty{48, 69, 49, 70};       // one white pixel: the sixth chords whose symbol holds the figure
};

// Note and rest pictures of the standard durations, 33 rows high; see durationGlyphRect.
struct TDurationGlyphs {
    TRect sixteenth{187, 1, 207, 33};
    TRect eighth{165, 1, 185, 33};
    TRect dottedEighth{230, 1, 250, 33};
    TRect quarter{148, 1, 163, 33};
    TRect quarterAndSixteenth{393, 71, 419, 103};
    TRect dottedQuarter{209, 1, 228, 33};
    TRect quarterAndDottedEighth{421, 71, 447, 103};
    TRect half{131, 1, 146, 33};
    TRect sixteenthRest{513, 36, 525, 68};
    TRect eighthRest{500, 36, 511, 68};
    TRect dottedEighthRest{484, 36, 498, 68};
    TRect quarterRest{470, 36, 482, 68};
    TRect quarterAndSixteenthRest{533, 2, 555, 34};
    TRect dottedQuarterRest{516, 2, 531, 34};
    TRect quarterAndDottedEighthRest{490, 2, 514, 34};
    TRect halfRest{470, 2, 488, 34};
};

// Scale-degree marks, 17 x 15, one column from degree 1 at the bottom to 7 at the top.
struct TDegreeMarkGlyphs {
    TRect degree1{580, 301, 596, 315};
    TRect degree2{580, 282, 596, 296};
    TRect degree3{580, 262, 596, 276};
    TRect degree4{580, 244, 596, 258};
    TRect degree5{580, 225, 596, 239};
    TRect degree6{580, 206, 596, 220};
    TRect degree7{580, 187, 596, 201};
};

// Strips of 241 x 21 under the candidates of a variant-view half. "Left" is half 0.
// The current forms show while the half is current or the other half is empty, the
// waiting forms beside a current half with candidates.
struct TVariantStripGlyphs {
    TRect noteLeft{225, 280, 465, 300};  // the piano strip: its height sets the column height
    TRect noteRight{225, 301, 465, 321};
    TRect noteLeftWaiting{1, 323, 241, 343};
    TRect noteRightWaiting{1, 344, 241, 364};
    TRect chordLeft{246, 323, 486, 343};
    TRect chordRight{246, 344, 486, 364};
    TRect chordLeftWaiting{1, 365, 241, 385};
    TRect chordRightWaiting{246, 365, 486, 385};
};

// Items of the in-view menus, 60 x 40, each in a normal and a highlighted form.
struct TMenuItemGlyphs {
    TRect previousMotive{255, 1, 314, 40};
    TRect motiveStart{316, 1, 375, 40};
    TRect measureStart{377, 1, 436, 40};
    TRect previousNote{107, 43, 166, 82};
    TRect nextNote{167, 43, 226, 82};
    TRect nextMotive{227, 43, 286, 82};
    TRect previousMotiveHighlighted{107, 86, 166, 125};
    TRect motiveStartHighlighted{167, 86, 226, 125};
    TRect measureStartHighlighted{227, 86, 286, 125};
    TRect previousNoteHighlighted{287, 86, 346, 125};
    TRect nextNoteHighlighted{248, 131, 307, 170};
    TRect nextMotiveHighlighted{107, 131, 166, 170};
};

// Pictures of buttons, markers and marks, grouped by the control that shows them.
// Button pictures are copied plainly, so most carry the face colour 0xC8D0D4 as
// background. Pictures used elsewhere too: the rhythm-mode row's sixteenth, eighth
// and quarter buttons show durationGlyphs; the way panels' play and "play all" and
// the instrument editor's play show editorPlay; the instrument editor's New shows
// newInstrSet.
struct TButtonGlyphs {
    // Motive editor window.
    TRect editorPlay{418, 146, 439, 166};
    TRect toChordEditor{465, 125, 486, 145};  // the mode button of a note model
    TRect toNoteEditor{418, 125, 439, 145};   // the mode button of a chord model
    TRect editorClose{443, 125, 463, 145};
    TRect editorHelp{454, 71, 475, 91};
    // Way panels.
    TRect wayMore{443, 146, 464, 166};
    TRect wayPlayDown{361, 147, 382, 167};    // down image of a result's play button
    // Main toolbar.
    TRect fileNew{298, 261, 312, 279};
    TRect fileOpen{319, 261, 340, 278};
    TRect fileSave{253, 261, 271, 279};
    TRect playAll{319, 241, 328, 258};
    TRect stopPlay{526, 237, 541, 252};
    // Instrument-set buttons and the instrument editor.
    TRect modifyInstrSet{186, 239, 200, 257};
    TRect deleteInstrSet{203, 239, 221, 257};
    TRect newInstrSet{186, 259, 200, 277};
    TRect instrOpen{207, 259, 228, 276};
    TRect instrSave{161, 259, 179, 277};
    TRect muteCheck{505, 199, 513, 207};      // 9 x 9, copied at (9, 8) of the check box
    TRect instrEdit{475, 195, 490, 207};
    // Note-mode row, 16 x 32 each.
    TRect insertLine{583, 2, 598, 33};
    TRect insertArpeggio{583, 35, 598, 66};
    TRect insertClassic{558, 70, 573, 101};
    TRect insertNewWay{575, 70, 590, 101};
    TRect insertAll{592, 70, 607, 101};
    TRect deleteNotes{93, 195, 108, 226};
    // Chord-mode row, 16 x 32 each.
    TRect selectChords{47, 195, 62, 226};
    TRect selectChordsUnderNotes{70, 195, 85, 226};
    // Rhythm-mode row: the one button that does not show a duration glyph.
    TRect sameRhythm{569, 138, 583, 169};
    // Editor tool panel and way tabs.
    TRect howTo{530, 106, 594, 121};
    TRect help{479, 72, 496, 89};
    TRect homePage{352, 107, 486, 124};
    // Anacrusis panel: the three motive types.
    TRect iambus{180, 176, 251, 207};
    TRect trochee{256, 176, 327, 207};
    TRect amphibrachys{332, 176, 403, 207};
    // Period panel: group markers on the kind's colour, and the play faces of cards.
    TRect periodMarker{136, 194, 145, 245};
    TRect sentenceMarker{148, 194, 158, 257};
    TRect phraseMarker{161, 194, 170, 243};
    TRect cardPlay{344, 237, 360, 257};
    TRect cardPlayDown{364, 238, 381, 259};
    // Universal motive canvas: history buttons on 0xE3E3E3 and the drop marker.
    TRect historyBack{71, 232, 82, 241};
    TRect historyBackDisabled{71, 242, 82, 251};
    TRect historyForward{90, 232, 101, 241};
    TRect historyForwardDisabled{90, 242, 101, 251};
    TRect dropMarker{209, 157, 222, 170};
    // Navigation tree: 16 x 16 node pictures of period, sentence, phrase and motive.
    TRect treePeriod{1, 229, 17, 245};
    TRect treeSentence{18, 229, 34, 245};
    TRect treePhrase{35, 229, 51, 245};
    TRect treeMotive{52, 229, 68, 245};
    // Small marks.
    TRect wayCaptionMark{410, 176, 416, 182};
    TRect noteStrategyMark{420, 176, 428, 184};
};

struct TGlyphRects {
    TStaffGlyphs staffGlyphs;
    TChordFunctionGlyphs chordFunctionGlyphs;
    TChordFigureGlyphs chordFigureGlyphs;
    TDurationGlyphs durationGlyphs;
    TDegreeMarkGlyphs degreeMarkGlyphs;
    TVariantStripGlyphs variantStripGlyphs;
    TMenuItemGlyphs menuItemGlyphs;
    TButtonGlyphs buttonGlyphs;
};

// The table. Refer to a picture as glyphRects.<group>.<name>, for example
// glyphRects.staffGlyphs.clef or glyphRects.buttonGlyphs.editorPlay.
inline constexpr TGlyphRects glyphRects{};

// Head of a note by TNoteView head style (0 chord tone, 1 non-chord tone, 2 sounding);
// any other style gives the chord-tone head.
TRect headUpGlyph(std::uint8_t style);
TRect headDownGlyph(std::uint8_t style);
TRect hollowHeadGlyph(std::uint8_t style);

// Picture of a signed duration in ticks (negative = rest); the empty rectangle for a
// duration that is not one of the sixteen standard ones.
TRect durationGlyphRect(short duration);
// durationGlyphRect shrunk by 2 pixels on every side; the empty rectangle stays empty.
TRect durationGlyphInnerRect(short duration);
// Mark of scale degree 1..7; degree 1's mark for any other value.
TRect degreeGlyphRect(std::int8_t degree);

// Colour of the scale degree of a diatonic position; white for anything else.
// Colours of the scale degrees 1..7.
inline constexpr COLORREF kDegreeColors[7] = {0xFFFF00, 0x91BB42, 0xFEE881, 0x43FE68, 0xFED71D, 0x9DDBAD, 0xC28FFA};
COLORREF degreeColor(int position, const TKey& key);
COLORREF greyColor(std::uint8_t g);
// Inclusive widths of the function symbol and the figure, 3 pixels apart.
int chordSymbolWidth(const TChord& chord);
