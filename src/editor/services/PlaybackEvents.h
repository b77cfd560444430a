#pragma once
// TNotePlayingEvent, TMotivePlayingEvent and the canvas ids: what the motive
// player's timer thread hands to the user-interface thread. Listeners on the
// timer thread only post these events to the main window's hidden message panel
// (never send: the poster holds the player's lock); the panel routes each to the
// canvas, card or result with its canvas id. Every value travels as a full int.

#include <QEvent>

// Canvas ids: 0 .. kWayResultCount - 1 the way results in creation order, from
// kFirstCardCanvasId the cards in period order, kCurrentCanvasId the canvas
// registered as the current one. A canvas nobody numbered routes nowhere.
inline constexpr int kWayResultCount = 39;
inline constexpr int kFirstCardCanvasId = 48;
inline constexpr int kCurrentCanvasId = -1;
inline constexpr int kUnroutedCanvasId = -2;

// A melody note of a canvas's motive started (on) or stopped sounding.
class TNotePlayingEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 208);

    TNotePlayingEvent(bool on, int canvasId, int noteIndex, int motiveId)
        : QEvent(kType), on(on), canvasId(canvasId), noteIndex(noteIndex), motiveId(motiveId)
    {
    }

    bool on;
    int canvasId;
    int noteIndex;
    int motiveId;  // the undo snapshot the note belongs to
};

// A card's or way result's motive started or finished playing.
class TMotivePlayingEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 209);

    TMotivePlayingEvent(bool started, int canvasId) : QEvent(kType), started(started), canvasId(canvasId) {}

    bool started;
    int canvasId;
};
