#pragma once
// Plays queued motives in time: melody, chord, bass and metronome as note events on
// the playback timer, one timer period per 15 ticks. A motive queued while another
// plays continues its time line; the chord at the joint is ended, re-struck or held.

#include "model/InstanceCounter.h"
#include "model/Motives.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

class TPlayer;
class TInstrumentConf;
class TRealTimer;

// Told of the notes of a queued motive; called with the player's lock held, so
// implementations only post to the UI thread.
class TMotivePlayerListener {
public:
    virtual ~TMotivePlayerListener() = default;
    virtual void noteOn(int motiveId, int noteIndex) = 0;
    virtual void noteOff(int motiveId, int noteIndex) = 0;
    virtual void playStarted() = 0;
    virtual void playFinished() = 0;
};

class TMotivePlayerStopListener {
public:
    virtual ~TMotivePlayerStopListener() = default;
    virtual void playbackStopped() = 0;
};

class TPlayEnabler {
public:
    virtual ~TPlayEnabler() = default;
    virtual void setPlayEnabled(bool enabled) = 0;
};

// One scheduled note-on or note-off.
class TPlayUnit {
public:
    TPlayUnit(int time, int key, int channel, int velocity, bool on, int noteIndex, int motiveId,
              TMotivePlayerListener* listener);

    // By time; at one tick every note-off comes before every note-on.
    friend bool operator<(const TPlayUnit& a, const TPlayUnit& b);
    // Same key, channel, velocity and direction.
    friend bool operator==(const TPlayUnit& a, const TPlayUnit& b);

    void send(TPlayer* player) const;
    // The listener part of send, for muted channels.
    void notifyOnly() const;

    int key = 0;
    int time = 0;
    int channel = 0;
    int velocity = 0;
    bool on = false;
    int noteIndex = -1;   // index in the motive's notes; -1 chord, bass, click
    int motiveId = -1;    // history id of the motive; -1 chord, bass, click
    bool first = false;   // earliest unit of its motive
    bool last = false;    // latest unit of its motive
    TMotivePlayerListener* listener = nullptr;

private:
    [[no_unique_address]] TInstanceCounter<"TPlayUnit"> m_instances;
};

using TPlayUnitList = std::list<TPlayUnit>;

class TMotivePlayer {
public:
    // The live player on the MIDI output with the instrument set in use.
    TMotivePlayer(TPlayer* player, TInstrumentConf* instruments);
    // The offline player: collects the units of queued motives for the MIDI file.
    TMotivePlayer();
    ~TMotivePlayer();
    TMotivePlayer(const TMotivePlayer&) = delete;
    TMotivePlayer& operator=(const TMotivePlayer&) = delete;

    // Timer period 200 - tempo ms from the next start.
    void setTempo(int tempo);
    void setPlayEnabler(TPlayEnabler* enabler) { playEnabler = enabler; }
    void setStopListener(TMotivePlayerStopListener* listener) { stopListener = listener; }

    void playMotive(const TMotive& motive, TMotivePlayerListener* listener = nullptr);
    // Stops and silences what sounds; returns the number of note-offs sent.
    int stopPlaying();
    void detachListenersAndStop();
    // Every unit from the start of the schedule, then the pending note-offs.
    TPlayUnitList getAllUnits() const;

    void playerTick(TRealTimer* sender);
    bool isMuted(const TPlayUnit& unit) const;
    void clearSchedule();

    bool isPlaying() const;
    int getQueueEnd() const;

private:
    void addChordOnUnits(const TChord& chord, int tick, const TKey& key, TPlayUnitList& batch) const;
    // Into the batch or the pending note-offs.
    template <typename Units>
    void addChordOffUnits(const TChord& chord, int tick, const TKey& key, Units& destination) const;
    void addMetronomeUnits(int from, int to, const TMeasure& measure, TPlayUnitList& batch) const;
    void addMelodyUnits(const TNoteList& notes, int origin, const TMeasure& measure, const TKey& key, int motiveId,
                        TMotivePlayerListener* listener, TPlayUnitList& batch) const;
    void sendUnit(const TPlayUnit& unit) const;
    std::unique_lock<std::recursive_mutex> takeLock() const;

public:
    std::unique_ptr<TRealTimer> timer;                // null offline
    TPlayer* player = nullptr;                        // not owned; null offline
    TPlayUnitList schedule;
    std::vector<TPlayUnit> pendingOffs;               // the final chord's note-offs
    std::unique_ptr<TMotive> lastMotive;              // copy of the motive queued last
    int queueEnd = 0;
    int currentTick = 0;
    TPlayUnitList::iterator cursor;
    std::unique_ptr<std::recursive_mutex> lock;       // null offline
    TMotivePlayerStopListener* stopListener = nullptr;
    TInstrumentConf* instruments = nullptr;           // not owned
    TPlayEnabler* playEnabler = nullptr;
    bool offline = false;

private:
    bool m_playing = false;           // a timer tick has something to play
    std::uint32_t m_playingTimer = 0; // the timer run that plays the schedule
    [[no_unique_address]] TInstanceCounter<"TMotivePlayer"> m_instances;
};
