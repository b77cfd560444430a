#pragma once
// Plays queued motives in time: melody, chord, bass and metronome as note events on
// the playback timer, one timer period per 15 ticks. A motive queued while another
// plays continues its time line; the chord at the joint is ended, re-struck or held.

#include "model/InstanceCounter.h"
#include "model/Motives.h"

#include <array>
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
    // That period in ms; 0 offline.
    int getTickPeriodMs() const;
    // Set before playback starts: the timer thread calls the stop listener unlocked.
    void setPlayEnabler(TPlayEnabler* enabler) { m_playEnabler = enabler; }
    void setStopListener(TMotivePlayerStopListener* listener) { m_stopListener = listener; }

    void playMotive(const TMotive& motive, TMotivePlayerListener* listener = nullptr);
    // Stops and silences what sounds; returns the number of note-offs sent.
    int stopPlaying();
    void detachListenersAndStop();
    // Every unit from the start of the schedule, then the pending note-offs.
    TPlayUnitList getAllUnits() const;

    // The timer's handler: sends the units due by the current tick, then advances it.
    void playerTick(TRealTimer* sender);
    bool isMuted(const TPlayUnit& unit) const;

    bool isPlaying() const;
    int getQueueEnd() const;
    // The tick the next timer call plays; 0 when nothing is queued.
    int getCurrentTick() const;

private:
    void addChordOnUnits(const TChord& chord, int tick, const TKey& key, TPlayUnitList& batch) const;
    // Into the batch or the pending note-offs.
    template <typename Units>
    void addChordOffUnits(const TChord& chord, int tick, const TKey& key, Units& destination) const;
    void addMetronomeUnits(int from, int to, const TMeasure& measure, TPlayUnitList& batch) const;
    void addMelodyUnits(const TNoteList& notes, int origin, const TMeasure& measure, const TKey& key, int motiveId,
                        TMotivePlayerListener* listener, TPlayUnitList& batch) const;
    // Under the lock; false when the unit only told its listener (a muted note-on,
    // or a note-off whose note-on did not go out).
    bool sendUnit(const TPlayUnit& unit);
    // The lock is held.
    void clearSchedule();
    void setPlaying(bool playing);
    std::unique_lock<std::recursive_mutex> takeLock() const;

    // Fixed at construction. The offline player has no timer thread, so no lock.
    std::unique_ptr<TRealTimer> m_timer;              // null offline
    TPlayer* m_player = nullptr;                      // not owned; null offline
    std::unique_ptr<std::recursive_mutex> m_lock;     // null offline
    TInstrumentConf* m_instruments = nullptr;         // not owned; its mutes are atomic
    bool m_offline = false;

    TMotivePlayerStopListener* m_stopListener = nullptr;
    TPlayEnabler* m_playEnabler = nullptr;

    // Queued from the UI thread, played on the timer thread: under the lock.
    TPlayUnitList m_schedule;
    std::vector<TPlayUnit> m_pendingOffs;             // the final chord's note-offs
    std::unique_ptr<TMotive> m_lastMotive;            // copy of the motive queued last
    int m_queueEnd = 0;
    int m_currentTick = 0;
    TPlayUnitList::iterator m_cursor;                 // the next unit due
    bool m_playing = false;                           // a timer tick has something to play
    std::uint32_t m_playingTimer = 0;                 // the timer run that plays the schedule
    static constexpr int kChannelCount = 16;
    static constexpr int kKeyCount = 128;
    // Note-ons sent and not yet ended, by channel and key.
    std::array<std::array<std::uint8_t, kKeyCount>, kChannelCount> m_sounding{};
    [[no_unique_address]] TInstanceCounter<"TMotivePlayer"> m_instances;
};
