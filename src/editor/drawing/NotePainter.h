#pragma once
// The note painter: one measure of a motive on the grand staff (treble above bass),
// and the head of a staff (clef, key signature, time signature). It lays out and
// draws; it never changes the notes.
//
// Geometry, in pixels from the left edge of one measure's drawing 151 pixels high:
// a tick t lies at timeToX(t) = t / 30 * 23 + 19 and a position p at
// pitchToY(p, 150) = 150 - 5 * (p - 6). Treble lines lie at y 30..70, bass lines at
// y 90..130, position 20 (middle C) at y 80.

#include "model/InstanceCounter.h"
#include "model/Notes.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

class QPainter;
class TCustomBitmap;
class TKey;
class TMeasure;

using platform::TRect;

// One laid-out item of a measure: a note, a rest, a member of a beam group or one
// part of a tied pair.
class TNoteView {
public:
    enum Kind : int { Single = 0, Beamed = 1, Tied = 2 };
    enum HeadStyle : std::uint8_t { ChordTone = 0, NonChordTone = 1, Sounding = 2 };

    TNoteView() = default;
    TNoteView(int position, std::uint8_t accidental, short duration, int kind, int index,
              std::uint8_t headStyle);

    bool isRest() const { return position == NO_PITCH; }

    int position = NO_PITCH;       // diatonic position, -1 for a rest
    std::uint8_t accidental = 0;   // TAccidental code to draw
    short duration = 0;            // ticks
    int kind = Single;
    // Beamed: place in the group, except that a closed group's first member holds
    // (group size - 1). Tied: 1 on the first part, 0 on the second. Otherwise 0.
    int index = 0;
    std::uint8_t headStyle = ChordTone;

private:
    [[no_unique_address]] TInstanceCounter<"TNoteView"> m_instances;
};

using TNoteViews = std::vector<TNoteView>;

// Holds the canvas and the glyph sheet and offers the staff's drawing operations.
class TBasePainter {
public:
    // The owner sets canvas, width and height before the first drawing.
    TBasePainter();
    TBasePainter(QPainter* canvas, int width, int height);
    virtual ~TBasePainter();
    TBasePainter(const TBasePainter&) = delete;
    TBasePainter& operator=(const TBasePainter&) = delete;

    // White over (0, 0, width, height).
    void clear();
    void setTextFont();

    void drawGlyph(int x, int y, const TRect& source);
    void drawGlyphMasked(int x, int y, const TRect& source);

    // The ten staff lines from x0 up to width.
    void drawStaffLines(int x0);
    // The ledger lines of a note centred on x.
    void drawLedgerLines(int x, int position);
    // Head, stem or flag, dot and accidental of a single note centred on x.
    void drawNote(int position, std::uint8_t accidental, short duration, int x, std::uint8_t headStyle);
    void drawHead(short duration, int x, int y, bool stemUp, std::uint8_t headStyle);
    TRect headGlyph(short duration, bool stemUp, std::uint8_t headStyle) const;
    void drawStem(short duration, int x, int y, bool stemUp);
    void drawAccidental(int x, int y, std::uint8_t code);
    void drawDot(int x, int y);
    // A rest of `duration` at `ticks` from the measure start, centred between
    // previousCentre (or the x of ticks - previousDuration when it is -1) and the x
    // after it. Returns that centre, drawn or not.
    int drawRest(short duration, int ticks, short previousDuration, int previousCentre, bool visible);
    // The standard rest values that fill `ticks`, largest first.
    static std::vector<short> decomposeRest(int ticks);

    // Clef, key signature and time signature.
    void drawStaffHead(int signature, const TMeasure& measure);
    // Width of the clef and the key signature.
    int getHeadWidth(int signature) const;
    // Width of the whole staff head.
    int getSignatureWidth(int signature, const TMeasure& measure);
    void drawTimeSignature(const TMeasure& measure, int x);
    void drawSharps(int count);
    void drawFlats(int count);

    QPainter* canvas = nullptr;                 // not owned
    const TCustomBitmap* glyphSheet = nullptr;  // shared, cached
    int width = 0;
    int height = 151;

protected:
    int yOf(int position) const;
    // A black line without its end point (drawLineTo).
    void drawLine(int x1, int y1, int x2, int y2);
    // A black rectangle from (left, top) up to but not including (right, bottom).
    void fillBlack(int left, int top, int right, int bottom);

private:
    void drawSigns(int count, const TRect& sign, const int* trebleOrder, const int* bassOrder);

    [[no_unique_address]] TInstanceCounter<"TBasePainter"> m_instances;
};

class TNotePainter : public TBasePainter {
public:
    using NoteIterator = TNoteList::const_iterator;

    TNotePainter();
    ~TNotePainter() override;

    // Draws one measure: the notes of [first, last), the measure starting at tick
    // `start`. Before hiddenUntil (0 for none) the measure lies outside the motive:
    // its rests take their room but are not drawn. Rests fill up to the smaller of
    // end and the measure's end.
    void paintMeasure(NoteIterator first, NoteIterator last, const TMeasure& measure, int start, int hiddenUntil,
                      int end, const TKey& key);

    static TNoteViews layoutMeasure(NoteIterator first, NoteIterator last, int start, int end, short beatValue,
                                    int hiddenUntil, const TKey& key);
    static void addRests(TNoteViews& views, int ticks);
    static void closeGroup(TNoteViews& views, int& groupSize);

    // Draws the group that starts at `view` and moves `view` and `time` past it.
    void drawBeamGroup(TNoteViews::const_iterator& view, int start, int& time);
    // Arcs between neighbouring x's below or above the heads; empties the list.
    void drawTie(const TNoteView& view, std::vector<int>& xs);

private:
    [[no_unique_address]] TInstanceCounter<"TNotePainter"> m_instances;
};
