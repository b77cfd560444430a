#pragma once
// Where a motive stands in the piece, and what the editing models need of the
// window that shows the piece: the neighbouring motives, the editing cursor, the
// card scrolling and the shared scheme. The main window implements the assistant;
// the models never see the window itself.

#include "model/InstanceCounter.h"

#include <cstdint>

class TMotive;
// Lives with the motive player, above the engine: only carried here, never called.
class TMotivePlayerListener;

// Context kinds: what the chords before a motive offer its first chord.
enum TContextKind : std::uint8_t {
    CONTEXT_FIRST_WITH_ANACRUSIS = 0,   // first motive of the piece, two measures
    CONTEXT_FIRST_ONE_MEASURE = 1,      // first motive of the piece, one measure
    CONTEXT_NEW_SENTENCE = 2,           // later sentence, anacrusis, previous harmony complete
    CONTEXT_NONE = 3,                   // no usable chord context
    CONTEXT_SAME_SENTENCE = 4,          // continues the complete previous motive
};

// The context of one motive, copied by value; it owns nothing.
class TMotiveAndListenerPair {
public:
    // The empty context: no chord source, no listener, kind 3, no previous motive.
    TMotiveAndListenerPair() = default;
    TMotiveAndListenerPair(TMotive* chordSourceMotive, TMotivePlayerListener* listener, std::uint8_t contextKind,
                           TMotive* previousMotive)
        : chordSourceMotive(chordSourceMotive), listener(listener), previousMotive(previousMotive),
          contextKind(contextKind)
    {
    }

    TMotive* chordSourceMotive = nullptr;     // whose chords this motive continues
    TMotivePlayerListener* listener = nullptr;  // the chord source's card as player listener
    TMotive* previousMotive = nullptr;        // the motive before in the piece
    std::uint8_t contextKind = CONTEXT_NONE;  // TContextKind

private:
    [[no_unique_address]] TInstanceCounter<"TMotiveAndListenerPair"> m_instances;
};

class TVariantModelAsistent {
public:
    virtual ~TVariantModelAsistent() = default;

    virtual TMotiveAndListenerPair getMotiveAndListenerPair(const TMotive* motive) = 0;
    // The motive of the next (previous) card; null at the end or for a motive on no card.
    virtual TMotive* getNextMotive(const TMotive* motive) = 0;
    virtual TMotive* getPreviousMotive(const TMotive* motive) = 0;
    // The motive's card becomes the active one, its edit position the motive start.
    virtual void setCursorToMotiveStart(const TMotive* motive) = 0;
    virtual void setCursorTime(const TMotive* motive, int tick) = 0;
    // The motive's card moves beside the editor, on the reference card's side.
    virtual void scrollCardBesideEditor(const TMotive* motive, const TMotive* reference) = 0;
    // The shared scheme's contrast motive and ordered rhythm follow the motive.
    virtual void setContrastMotive(const TMotive* motive) = 0;
    virtual void rhythmSchemeFromMotive(const TMotive* motive, int position, int start) = 0;
};
