// Function symbols and inversion figures of the chords: bold pixel capitals 12 rows
// high (rows 2..13 of the 16 copied rows) and 4 x 6 digits that sit one row lower,
// as a subscript, when the figure is drawn bottom-aligned beside the symbol.

#include "Pictures.h"

namespace gen {
namespace {

const TChordFunctionGlyphs& kFunction = glyphRects.chordFunctionGlyphs;
const TChordFigureGlyphs& kFigure = glyphRects.chordFigureGlyphs;

constexpr int kCapTop = 2;

// Twelve-row capitals with two-pixel strokes.
const char* const kLetterT[] = {"######", "######", "..##..", "..##..", "..##..", "..##..",
                                "..##..", "..##..", "..##..", "..##..", "..##..", "..##.."};
const char* const kLetterS[] = {".#####.", "##...##", "##.....", "##.....", ".###...", "..####.",
                                "....###", ".....##", ".....##", ".....##", "##...##", ".#####."};
const char* const kLetterD[] = {"#####..", "##..##.", "##...##", "##...##", "##...##", "##...##",
                                "##...##", "##...##", "##...##", "##...##", "##..##.", "#####.."};
const char* const kLetterK[] = {"##...##", "##..##.", "##..##.", "##.##..", "####...", "###....",
                                "####...", "##.##..", "##..##.", "##..##.", "##...##", "##...##"};
const char* const kLetterI[] = {"##", "##", "##", "##", "##", "##", "##", "##", "##", "##", "##", "##"};
const char* const kLetterV[] = {"##...##", "##...##", "##...##", "##...##", ".##.##.", ".##.##.",
                                ".##.##.", ".##.##.", "..###..", "..###..", "..###..", "...#..."};

template <std::size_t N>
int letter(QPainter& p, int x, const char* const (&rows)[N])
{
    for (std::size_t row = 0; row < N; ++row)
        pixelArt(p, x, kCapTop + static_cast<int>(row), {rows[row]});
    return x + static_cast<int>(std::char_traits<char>::length(rows[0]));
}

// Roman numeral from I and V, one blank column between letters.
int numeral(QPainter& p, int x, const char* text)
{
    for (const char* c = text; *c != '\0'; ++c) {
        x = *c == 'V' ? letter(p, x, kLetterV) : letter(p, x, kLetterI);
        x += 1;
    }
    return x;
}

// A symbol with a digit of its own: the digit stands as the figures do beside the
// other symbols, its bottom on row 14.
void digitBeside(QPainter& p, int x, char digit, bool narrow)
{
    if (narrow)
        smallGlyph3x6(p, x, 9, digit, kBlack);
    else
        smallGlyph4x6(p, x, 9, digit, kBlack);
}

// Figures: rows 1..6 of the 8 copied rows, digits 4 wide; two digits as one number.
void figure(QImage& sheet, const TRect& rect, const char* digits)
{
    Picture picture(sheet, rect);
    picture.crisp();
    const int count = static_cast<int>(std::char_traits<char>::length(digits));
    const int width = count * 4 + (count - 1) * 2;
    int x = (picture.width() - width + 1) / 2;
    for (const char* c = digits; *c != '\0'; ++c) {
        smallGlyph4x6(picture.p(), x, 1, *c, kBlack);
        x += 6;
    }
}

}  // namespace

void drawChordPictures(QImage& sheet)
{
    struct Symbol {
        const TRect& rect;
        const char* text;
    };
    {
        Picture picture(sheet, kFunction.tonic);
        picture.crisp();
        letter(picture.p(), 0, kLetterT);
    }
    {
        Picture picture(sheet, kFunction.subdominant);
        picture.crisp();
        letter(picture.p(), 0, kLetterS);
    }
    {
        Picture picture(sheet, kFunction.dominant);
        picture.crisp();
        letter(picture.p(), 0, kLetterD);
    }
    {
        Picture picture(sheet, kFunction.cadentialSixFour);
        picture.crisp();
        letter(picture.p(), 0, kLetterK);
    }
    const Symbol numerals[] = {
        {kFunction.degreeII, "II"}, {kFunction.degreeIII, "III"}, {kFunction.degreeVI, "VI"},
        {kFunction.degreeVII, "VII"},
    };
    for (const Symbol& symbol : numerals) {
        Picture picture(sheet, symbol.rect);
        picture.crisp();
        const int width = numeral(picture.p(), 0, symbol.text) - 1;
        // Centre narrower numerals in their picture by moving them as a whole.
        const int shift = (picture.width() - width) / 2;
        if (shift > 0) {
            picture.fill(kWhite);
            numeral(picture.p(), shift, symbol.text);
        }
    }
    {
        Picture picture(sheet, kFunction.degreeIISixth);
        picture.crisp();
        const int x = numeral(picture.p(), 0, "II");
        digitBeside(picture.p(), x + 1, '6', false);
    }
    {
        Picture picture(sheet, kFunction.degreeIIISixth);
        picture.crisp();
        const int x = numeral(picture.p(), 0, "III");
        digitBeside(picture.p(), x, '6', true);
    }

    figure(sheet, kFigure.triad, "53");
    figure(sheet, kFigure.sixth, "6");
    figure(sheet, kFigure.sixFour, "64");
    figure(sheet, kFigure.seventh, "7");
    figure(sheet, kFigure.sixFive, "65");
    figure(sheet, kFigure.fourThree, "43");
    figure(sheet, kFigure.second, "2");
    // The empty figure stays white: the sixth chords carry their 6 in the symbol.
}

}  // namespace gen
