/*
 * Turns the notes of one measure into a row of views and draws that row on a grand staff, or draws
 * the clef, key and time signature that stand before it. paintMeasure has layoutMeasure build the
 * views, filling gaps with rests, grouping short notes and splitting tied values, then walks them
 * with a running tick that fixes each x. Beam groups go whole to drawBeamGroup, which relies on
 * the group size that closeGroup stored in the first member. All drawing goes through the borrowed
 * canvas, so that pointer and the size must be set before any drawing call.
 */
#include "editor/drawing/NotePainter.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/DrawingHelpers.h"
#include "editor/drawing/Glyphs.h"
#include "model/Key.h"
#include "model/Measure.h"
#include "model/StaffSpelling.h"
#include "model/Utilities.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <string>

namespace {

constexpr const TStaffGlyphs& kStaff = glyphRects.staffGlyphs;

// Positions of the key signature's signs, in the order they are written.
constexpr int kSharpTreble[7] = {30, 27, 31, 28, 25, 29, 26};
constexpr int kSharpBass[7] = {16, 13, 17, 14, 11, 15, 12};
constexpr int kFlatTreble[7] = {26, 29, 25, 28, 31, 27, 30};
constexpr int kFlatBass[7] = {12, 15, 11, 14, 17, 13, 16};

constexpr int kTrebleMiddle = 26;  // middle line of the treble staff
constexpr int kBassMiddle = 14;
constexpr int kUpperStaffFrom = 20;  // positions above 19 belong to the treble staff
constexpr int kBeamDistance = 31;    // stem glyph height 28 + 3
constexpr int kBeamThickness = 3;
constexpr int kSecondBeamOffset = 5;
constexpr COLORREF kBlack = 0x000000;

// Sixteenth, eighth and dotted eighth. layoutMeasure groups by this test, while drawBeamGroup
// places dots and second beams for exactly these three values, so a further value needs changes
// there too.
bool isBeamable(short duration)
{
    return duration == 30 || duration == 60 || duration == 90;
}

}  // namespace

TNoteView::TNoteView(int position, std::uint8_t accidental, short duration, int kind, int index,
                     std::uint8_t headStyle)
    : position(position), accidental(accidental), duration(duration), kind(kind), index(index), headStyle(headStyle)
{
}

// ---------------------------------------------------------------------------
// TBasePainter

TBasePainter::TBasePainter() : glyphSheet(getGlyphSheet()) {}

TBasePainter::TBasePainter(QPainter* canvas, int width, int height)
    : canvas(canvas), glyphSheet(getGlyphSheet()), width(width), height(height)
{
}

TBasePainter::~TBasePainter() = default;

// Heads follow the height, but staff lines, ledger lines and rests use fixed y values. They meet
// only at a height of 151, where position 26 gives 150 - 5 * 20 = 50, the middle treble line.
int TBasePainter::yOf(int position) const
{
    return pitchToY(position, height - 1);
}

void TBasePainter::clear()
{
    clearToWhite(*canvas, width, height);
}

void TBasePainter::setTextFont()
{
    // 10 points at the 96 dpi the layout was made for; pixels keep it independent of
    // the image's resolution.
    QFont font = canvas->font();
    font.setPixelSize(13);
    font.setBold(true);
    // Crisp digits like the rest of the staff, which is drawn without smoothing.
    font.setStyleStrategy(QFont::NoAntialias);
    canvas->setFont(font);
}

void TBasePainter::drawGlyph(int x, int y, const TRect& source)
{
    ::drawGlyph(*canvas, x, y, source, *glyphSheet);
}

void TBasePainter::drawGlyphMasked(int x, int y, const TRect& source)
{
    ::drawGlyphMasked(*canvas, x, y, source, *glyphSheet);
}

// An empty or reversed rectangle draws nothing, so callers may pass computed edges unchecked.
void TBasePainter::fillBlack(int left, int top, int right, int bottom)
{
    if (right > left && bottom > top)
        canvas->fillRect(left, top, right - left, bottom - top, Qt::black);
}

void TBasePainter::drawLine(int x1, int y1, int x2, int y2)
{
    drawLineTo(*canvas, x1, y1, x2, y2, kBlack);
}

void TBasePainter::drawStaffLines(int x0)
{
    for (int y = 30; y <= 70; y += 10)
        drawLine(x0, y, width, y);
    for (int y = 90; y <= 130; y += 10)
        drawLine(x0, y, width, y);
}

// Lines are counted from the staff outwards. Position 6 gives (10 - 6) / 2 = 2 lines, at y 140 and
// 150; position 33 gives (33 - 30) / 2 = 1, at y 20, with the head in the space above it.
// Positions 9 and 31 touch the staff and need none.
void TBasePainter::drawLedgerLines(int x, int position)
{
    int count = 0;
    int y = 0;
    int step = 0;
    if (position < 9) {
        count = (10 - position) / 2;
        y = 140;
        step = 10;
    } else if (position == 20) {
        count = 1;
        y = 80;
    } else if (position > 31) {
        count = (position - 30) / 2;
        y = 20;
        step = -10;
    }
    for (int i = 0; i < count; ++i, y += step)
        drawLine(x - 11, y, x + 11, y);
}

// Styles above 2 are drawn as style 2, which keeps the glyph lookup in range. From a half note
// (240) upwards the head is hollow and the stem direction no longer matters.
TRect TBasePainter::headGlyph(short duration, bool stemUp, std::uint8_t headStyle) const
{
    const int style = std::min<int>(headStyle, 2);
    if (duration >= 240)
        return hollowHeadGlyph(style);
    return stemUp ? headUpGlyph(style) : headDownGlyph(style);
}

void TBasePainter::drawHead(short duration, int x, int y, bool stemUp, std::uint8_t headStyle)
{
    drawGlyph(x - 4, y - 4, headGlyph(duration, stemUp, headStyle));
    if (isDottedDuration(duration))
        drawDot(x, y);
}

void TBasePainter::drawDot(int x, int y)
{
    drawGlyph(x + 7, y - 1, kStaff.dot);
}

// An upward stem stands at the right of the head and a downward one at the left. Durations without
// a case, such as the whole note's 480, get no stem. Eighths and sixteenths use glyphs that
// include the flag, so beamed notes must not come through here.
void TBasePainter::drawStem(short duration, int x, int y, bool stemUp)
{
    const int sx = stemUp ? x + 4 : x - 4;
    const int sy = stemUp ? y - 30 : y + 4;
    switch (duration) {
    case 120:
    case 180:
    case 240:
        drawGlyph(sx, sy, kStaff.stem);
        break;
    case 60:
    case 90:
        drawGlyphMasked(sx, sy, stemUp ? kStaff.eighthStemUp : kStaff.eighthStemDown);
        break;
    case 30:
        drawGlyphMasked(sx, sy, stemUp ? kStaff.sixteenthStemUp : kStaff.sixteenthStemDown);
        break;
    default:
        break;
    }
}

void TBasePainter::drawAccidental(int x, int y, std::uint8_t code)
{
    TRect glyph;
    int dy = 0;
    switch (code) {
    case ACC_SHARP:
        glyph = kStaff.sharp;
        dy = 8;
        break;
    case ACC_DOUBLE_SHARP:
        glyph = kStaff.doubleSharp;
        dy = 5;
        break;
    case ACC_NATURAL:
        glyph = kStaff.natural;
        dy = 7;
        break;
    default:
        // Notes carry no lowering sign, so flats never reach a note.
        return;
    }
    // The sign's right edge meets the head's left edge at x - 4, whatever the sign's width; dy
    // lifts the glyph so that it sits around the note's y.
    drawGlyphMasked(x - 4 - rectWidth(glyph), y - dy, glyph);
}

void TBasePainter::drawNote(int position, std::uint8_t accidental, short duration, int x, std::uint8_t headStyle)
{
    const int y = yOf(position);
    const bool stemUp = isStemUp(position);
    drawHead(duration, x, y, stemUp, headStyle);
    drawStem(duration, x, y, stemUp);
    drawAccidental(x, y, accidental);
}

// All glyph tops lie within the treble staff, so rests are written there even when the
// neighbouring notes are in the bass.
int TBasePainter::drawRest(short duration, int ticks, short previousDuration, int previousCentre, bool visible)
{
    TRect glyph;
    int top = 0;
    switch (duration) {
    case 30:
        glyph = kStaff.sixteenthRest;
        top = 42;
        break;
    case 60:
    case 90:
        glyph = kStaff.eighthRest;
        top = 42;
        break;
    case 120:
    case 180:
        glyph = kStaff.quarterRest;
        top = 36;
        break;
    case 240:
        glyph = kStaff.halfWholeRest;
        top = 47;
        break;
    case 480:
        // Half and whole rests share one glyph and differ only in height: 47 puts it by the middle
        // line at y 50, 41 just under the line at y 40.
        glyph = kStaff.halfWholeRest;
        top = 41;
        break;
    default:
        break;
    }
    // After a quarter note at tick 0, a quarter rest at tick 120 reaches from x 19 to timeToX(240)
    // = 203, so its centre is 111. A following rest starts from that 111 instead of from a tick.
    const int left = previousCentre != -1 ? previousCentre : timeToX(ticks - previousDuration);
    const int right = timeToX(ticks + duration);
    const int centre = left + (right - left) / 2;
    // A duration without a glyph still yields a centre, so the spacing of later rests carries on.
    if (top == 0)
        return centre;

    const TRect dot = kStaff.dot;
    const bool dotted = isDottedDuration(duration);
    const int w = rectWidth(glyph);
    int x = centre - (w - 1) / 2;
    // Moves the rest left by half the room the dot takes, so that rest and dot together stay
    // centred.
    if (dotted)
        x -= (rectWidth(dot) + 3) / 2;
    if (visible) {
        drawGlyphMasked(x, top, glyph);
        if (dotted)
            drawGlyph(x + w + 2, top + (rectHeight(glyph) - rectHeight(dot) - 2) / 2, dot);
    }
    return centre;
}

// Takes the largest value that fits until less than a sixteenth is left: 600 becomes 480 and 120,
// 210 becomes 180 and 30. A remainder below 30 is dropped, and zero or negative input gives an
// empty list, so callers can pass a gap without testing it.
std::vector<short> TBasePainter::decomposeRest(int ticks)
{
    static constexpr short kValues[] = {480, 240, 180, 120, 90, 60, 30};
    std::vector<short> rests;
    for (const short value : kValues) {
        while (ticks >= value) {
            rests.push_back(value);
            ticks -= value;
        }
    }
    return rests;
}

// The result is also the x at which drawStaffHead puts the time signature, so it has to keep pace
// with the sign spacing in drawSigns, the sign's width plus 2.
int TBasePainter::getHeadWidth(int signature) const
{
    const int clef = rectWidth(kStaff.clef);
    if (signature == 0)
        return clef + 5;
    const int n = std::abs(signature);
    const int sign = rectWidth(signature > 0 ? kStaff.sharp : kStaff.flat);
    return clef + n * (sign + 2) + 11;
}

// The font is set first because the digits' widths depend on it. Measuring therefore needs a
// canvas and leaves its font changed.
int TBasePainter::getSignatureWidth(int signature, const TMeasure& measure)
{
    setTextFont();
    const QFontMetrics metrics = canvas->fontMetrics();
    const int beatValue = measure.getBeatValue();
    const QString numerator = QString::number(measure.getBeatsPerMeasure());
    // The beat's ticks become the lower number: 120 gives 480 / 120 = 4 and 60 gives 8. A beat
    // value of zero shows 0 instead of dividing by it.
    const QString denominator = QString::number(beatValue != 0 ? 480 / beatValue : 0);
    return getHeadWidth(signature)
        + std::max(metrics.horizontalAdvance(numerator), metrics.horizontalAdvance(denominator)) + 5;
}

void TBasePainter::drawTimeSignature(const TMeasure& measure, int x)
{
    setTextFont();
    const QFontMetrics metrics = canvas->fontMetrics();
    const int beatValue = measure.getBeatValue();
    const QString numerator = QString::number(measure.getBeatsPerMeasure());
    const QString denominator = QString::number(beatValue != 0 ? 480 / beatValue : 0);
    // Every number is one line of the same font, so one offset centres each in its
    // 20-pixel band. Qt places text by its baseline, the layout by its top.
    const int top = (20 - metrics.height()) / 2 + metrics.ascent();
    canvas->setPen(Qt::black);
    // Each staff is 40 pixels high, so the upper number fills the band from its top line to its
    // middle line and the lower number the band below.
    for (const int staffTop : {30, 90}) {
        canvas->drawText(x, staffTop + top, numerator);
        canvas->drawText(x, staffTop + 20 + top, denominator);
    }
}

void TBasePainter::drawSigns(int count, const TRect& sign, const int* trebleOrder, const int* bassOrder)
{
    // The tables hold seven entries; the clamp keeps the loop inside them.
    count = std::clamp(count, 0, 7);
    const int x0 = kStaff.clef.right + 8;
    for (const int* order : {trebleOrder, bassOrder}) {
        int x = x0;
        for (int i = 0; i < count; ++i) {
            drawGlyph(x, yOf(order[i]) - 8, sign);
            x += rectWidth(sign) + 2;
        }
    }
}

void TBasePainter::drawSharps(int count)
{
    drawSigns(count, kStaff.sharp, kSharpTreble, kSharpBass);
}

void TBasePainter::drawFlats(int count)
{
    drawSigns(count, kStaff.flat, kFlatTreble, kFlatBass);
}

void TBasePainter::drawStaffHead(int signature, const TMeasure& measure)
{
    clear();
    const TRect clef = kStaff.clef;
    drawGlyph(0, 19, clef);
    if (signature > 0)
        drawSharps(signature);
    else if (signature < 0)
        drawFlats(-signature);
    // The lines are drawn after the signs so that they run across them, and start at the clef's
    // last column instead of at the left edge.
    drawStaffLines(rectWidth(clef) - 1);
    drawTimeSignature(measure, getHeadWidth(signature));
}

// ---------------------------------------------------------------------------
// TNotePainter

TNotePainter::TNotePainter() = default;

TNotePainter::~TNotePainter() = default;

void TNotePainter::addRests(TNoteViews& views, int ticks)
{
    for (const short rest : decomposeRest(ticks))
        views.emplace_back(NO_PITCH, 0, rest, TNoteView::Single, 0, TNoteView::ChordTone);
}

// Works on the last groupSize views, so it must run before a rest or a note of another group is
// appended. A lone member becomes a single note and gets its flag back. In a larger group the
// first member's index changes from 0 to the size minus 1, so four sixteenths end up with 3, 1, 2,
// 3. With a size of zero nothing happens.
void TNotePainter::closeGroup(TNoteViews& views, int& groupSize)
{
    if (groupSize == 1) {
        TNoteView& only = views.back();
        only.kind = TNoteView::Single;
        only.index = 0;
    } else if (groupSize > 1) {
        views[views.size() - groupSize].index = groupSize - 1;
    }
    groupSize = 0;
}

// Makes one pass over the notes, which must be in time order because each gap is measured from the
// end of the note before. With no notes and nothing hidden, the whole span becomes rests.
TNoteViews TNotePainter::layoutMeasure(NoteIterator first, NoteIterator last, int start, int end, short beatValue,
                                       int hiddenUntil, const TKey& key)
{
    TNoteViews views;
    int prevEnd = start;
    int groupSize = 0;
    // Built anew on each call, so no accidental carries over from another measure.
    TStaffSpelling spelling(key);
    bool prevUpper = first != last && first->pitch >= kUpperStaffFrom;
    int prevBeat = 0;

    // hiddenUntil serves both as a number of ticks and as a tick position, which agree only when
    // the measure starts at 0.
    if (hiddenUntil != 0) {
        addRests(views, hiddenUntil);
        prevEnd = hiddenUntil;
    }
    for (NoteIterator note = first; note != last; ++note) {
        const std::uint8_t accidental = spelling.nextSign(*note);
        const bool upper = note->pitch >= kUpperStaffFrom;
        const int gap = note->time - prevEnd;
        prevEnd = note->time + note->duration;
        // Only the note's start decides its beat. With a beat of 120, eighths at 0, 60, 120 and
        // 180 fall in beats 0, 0, 1, 1 and form two pairs. Without a positive beat value every
        // note counts as beat 0, and beats never split a group.
        const int beat = beatValue > 0 ? (note->time - start) / beatValue : 0;

        // A group stays within one beat and one staff and has no gaps. Closing comes before the
        // rests are added, because closeGroup expects the group at the end of the list.
        if (groupSize > 0
            && (beat != prevBeat || upper != prevUpper || gap != 0 || !isBeamable(note->duration)))
            closeGroup(views, groupSize);
        addRests(views, gap);
        prevBeat = beat;
        prevUpper = upper;

        const std::uint8_t headStyle = note->sounding ? TNoteView::Sounding
            : note->chording                          ? TNoteView::ChordTone
                                                      : TNoteView::NonChordTone;
        const std::vector<short> written = TStaffSpelling::writtenValues(note->duration);
        if (isBeamable(note->duration)) {
            // The running size serves as a provisional index; closeGroup corrects the first member
            // once the size is known.
            views.emplace_back(note->pitch, accidental, note->duration, TNoteView::Beamed, groupSize, headStyle);
            ++groupSize;
        } else if (written.size() == 2) {
            // A quarter tied to the remainder; the sign only on the quarter.
            views.emplace_back(note->pitch, accidental, written[0], TNoteView::Tied, 1, headStyle);
            views.emplace_back(note->pitch, std::uint8_t(0), written[1], TNoteView::Tied, 0, headStyle);
        } else {
            views.emplace_back(note->pitch, accidental, note->duration, TNoteView::Single, 0, headStyle);
        }
    }
    // The last group has no following note to close it, and this must happen before the trailing
    // rests are appended.
    if (groupSize > 0)
        closeGroup(views, groupSize);
    if (prevEnd < end)
        addRests(views, end - prevEnd);
    return views;
}

// The views carry no start times: t is the sum of the durations before them. Layout and painting
// agree only while the views fill the measure without holes.
void TNotePainter::paintMeasure(NoteIterator first, NoteIterator last, const TMeasure& measure, int start,
                                int hiddenUntil, int end, const TKey& key)
{
    clear();
    const int measureEnd = std::min(end, start + measure.getLength());
    const TNoteViews views =
        layoutMeasure(first, last, start, measureEnd, measure.getBeatValue(), hiddenUntil, key);

    drawStaffLines(0);
    drawLine(0, 30, 0, 130);

    int t = start;
    int previousCentre = -1;
    // A rest that opens the measure is centred from one sixteenth before it. A quarter rest there
    // reaches from timeToX(-30) = -4 to timeToX(120) = 111 and lands at 53.
    short previousDuration = 30;
    std::vector<int> tieXs;
    for (auto view = views.cbegin(); view != views.cend();) {
        if (view != views.cbegin()) {
            const TNoteView& before = *(view - 1);
            if (!before.isRest()) {
                previousCentre = -1;
                previousDuration = before.duration;
            } else if (t == hiddenUntil) {
                // The first rest after the hidden stretch is placed from a sixteenth before it,
                // not from the centre of a rest that was not drawn.
                previousCentre = -1;
                previousDuration = 30;
            } else {
                // A run of rests spreads one after the other from the last centre.
                previousDuration = -1;
            }
        }
        if (view->kind == TNoteView::Beamed) {
            // The call moves both view and t past the group, so the steps at the end of the loop
            // must be skipped.
            drawBeamGroup(view, start, t);
            continue;
        }
        const int x = timeToX(t - start);
        if (view->isRest()) {
            const bool visible = hiddenUntil == 0 || t >= hiddenUntil;
            previousCentre = drawRest(view->duration, t - start, previousDuration, previousCentre, visible);
        } else {
            drawLedgerLines(x, view->position);
            drawNote(view->position, view->accidental, view->duration, x, view->headStyle);
            if (view->kind == TNoteView::Tied) {
                // The first part of a tied pair only leaves its x here; the second, with index 0,
                // completes the pair and triggers the arc.
                tieXs.push_back(x);
                if (view->index == 0)
                    drawTie(*view, tieXs);
            }
        }
        t += view->duration;
        ++view;
    }
}

// Expects view on the first member of a closed group, since the count comes from its index. The
// beam is level, and the stems vary in length to reach it.
void TNotePainter::drawBeamGroup(TNoteViews::const_iterator& view, int start, int& time)
{
    const int count = view->index + 1;
    const auto groupBegin = view;
    const auto groupEnd = view + count;

    int low = 42;
    int high = -1;
    for (auto member = groupBegin; member != groupEnd; ++member) {
        low = std::min(low, member->position);
        high = std::max(high, member->position);
    }
    // The first member can speak for all, because layoutMeasure never mixes staves in a group.
    const int mid = groupBegin->position >= kUpperStaffFrom ? kTrebleMiddle : kBassMiddle;
    // The note farther from the middle line decides, and a near balance points down. In the
    // treble, 23 and 27 give 2 > 1, so stems go up; 24 and 27 give 1 > 1, so they go down.
    const bool stemUp = (mid - 1 - low) > (high - mid);
    // Measured from the head nearest the beam, so that one gets the shortest stem. With 23 and 27,
    // yOf(27) = 45 puts the beam at y 14.
    const int beamY = stemUp ? yOf(high) - kBeamDistance : yOf(low) + kBeamDistance;

    std::vector<int> stems;
    stems.reserve(count);
    for (auto member = groupBegin; member != groupEnd; ++member) {
        const int x = timeToX(time - start);
        const int y = yOf(member->position);
        drawLedgerLines(x, member->position);
        drawGlyph(x - 4, y - 4, headGlyph(member->duration, stemUp, member->headStyle));
        if (member->duration == 90)
            drawDot(x, y);
        drawAccidental(x, y, member->accidental);
        const int sx = stemUp ? x + 4 : x - 4;
        drawLine(sx, stemUp ? y - 4 : y + 4, sx, beamY);
        stems.push_back(sx);
        time += member->duration;
    }

    // beamY is the beam's outer edge in both directions: stems up with beamY 14 fill rows 14 to
    // 16, stems down with beamY 100 fill rows 98 to 100. The stem lines leave out their end point,
    // and the beam covers that row.
    const int mainTop = stemUp ? beamY : beamY - (kBeamThickness - 1);
    fillBlack(stems.front(), mainTop, stems.back() + 1, mainTop + kBeamThickness);

    // The dotted eighth is beamed as an eighth: only sixteenths get a second beam.
    const int secondTop = stemUp ? beamY + kSecondBeamOffset : beamY - kSecondBeamOffset - (kBeamThickness - 1);
    const int secondBottom = secondTop + kBeamThickness;
    // Neighbouring sixteenths are joined by a full second beam. A sixteenth without such a
    // neighbour gets a short stub: in a dotted eighth plus sixteenth it points left from the last
    // stem.
    for (int i = 0; i + 1 < count; ++i) {
        const bool a = groupBegin[i].duration == 30;
        const bool b = groupBegin[i + 1].duration == 30;
        const int sa = stems[i];
        const int sb = stems[i + 1];
        if (a && b) {
            fillBlack(sa, secondTop, sb, secondBottom);
        } else if (a) {
            // The test for the first member comes first and keeps i - 1 inside the group; the test
            // for the last member below does the same for i + 2.
            if (i == 0 || groupBegin[i - 1].duration != 30)
                fillBlack(sa, secondTop, sa + 11, secondBottom);
        } else if (b) {
            if (i + 1 == count - 1 || groupBegin[i + 2].duration != 30)
                fillBlack(sb - 10, secondTop, sb, secondBottom);
        }
    }
    view = groupEnd;
}

// Joins each x to the next, so two entries give one arc. Emptying the list afterwards keeps the
// next tied pair from being joined to this one.
void TNotePainter::drawTie(const TNoteView& view, std::vector<int>& xs)
{
    const bool stemUp = isStemUp(view.position);
    const int y = yOf(view.position);
    const int yc = stemUp ? y + 6 : y - 6;
    // Pen and brush are restored afterwards, so later drawing on the shared canvas is unaffected.
    canvas->save();
    canvas->setPen(QPen(Qt::black, 0));
    canvas->setBrush(Qt::NoBrush);
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        // The ellipse of the box (x1, yc - 12) up to (x2, yc + 12); the tie is its
        // lower half below stem-up heads and its upper half above stem-down ones.
        const QRect box(xs[i], yc - 12, xs[i + 1] - xs[i] - 1, 23);
        canvas->drawArc(box, stemUp ? 180 * 16 : 0, 180 * 16);
    }
    canvas->restore();
    xs.clear();
}
