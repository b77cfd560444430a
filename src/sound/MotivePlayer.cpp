/*
 * Lays motives out as note-on and note-off units on one growing time line and sends them as a
 * timer counts ticks. playMotive builds and sorts a batch and appends it to the schedule,
 * playerTick moves a cursor along it, and stopPlaying abandons the rest and ends what sounds. The
 * note-offs of the final chord wait in m_pendingOffs, because only the next motive decides when
 * that chord ends. Queueing and timer threads share this state under a recursive lock. Without a
 * timer, queueing merely collects the units for getAllUnits.
 */
#include "sound/MotivePlayer.h"

#include "model/MidiChannels.h"
#include "model/Player.h"
#include "sound/InstrumentConf.h"
#include "sound/Timer.h"

#include <algorithm>

namespace {

// A quarter of 120 ticks takes 8 timer calls. A unit at a tick that is no multiple of 15 goes out
// with the next call: one at 20 is sent at 30.
constexpr int kTicksPerPeriod = 15;
constexpr int kClickLength = 30;

}  // namespace

// Units

TPlayUnit::TPlayUnit(int time, int key, int channel, int velocity, bool on, int noteIndex, int motiveId,
                     TMotivePlayerListener* listener)
    : key(key), time(time), channel(channel), velocity(velocity), on(on), noteIndex(noteIndex), motiveId(motiveId),
      listener(listener)
{
}

bool operator<(const TPlayUnit& a, const TPlayUnit& b)
{
    // With the note-off first, a key that ends and starts again at tick 120 is not cut off by its
    // own predecessor.
    if (a.time != b.time)
        return a.time < b.time;
    return !a.on && b.on;
}

bool operator==(const TPlayUnit& a, const TPlayUnit& b)
{
    // Time is left out on purpose: stopPlaying matches a note-off with a note-on of an earlier
    // tick.
    return a.key == b.key && a.channel == b.channel && a.velocity == b.velocity && a.on == b.on;
}

void TPlayUnit::send(TPlayer* player) const
{
    if (player) {
        if (on)
            player->noteOn(static_cast<short>(channel), static_cast<short>(key), static_cast<short>(velocity));
        else
            player->noteOff(static_cast<short>(channel), static_cast<short>(key), static_cast<short>(velocity));
    }
    notifyOnly();
}

void TPlayUnit::notifyOnly() const
{
    if (!listener)
        return;
    if (noteIndex != -1) {
        if (on)
            listener->noteOn(motiveId, noteIndex);
        else
            listener->noteOff(motiveId, noteIndex);
    }
    // Asked apart from noteIndex, since the first or last unit of a motive may be a chord note or
    // a click.
    if (first)
        listener->playStarted();
    else if (last)
        listener->playFinished();
}

// Player

TMotivePlayer::TMotivePlayer(TPlayer* player, TInstrumentConf* instruments)
    : m_timer(std::make_unique<TRealTimer>()), m_player(player), m_lock(std::make_unique<std::recursive_mutex>()),
      m_instruments(instruments), m_cursor(m_schedule.end())
{
    m_timer->setHandler([this](TRealTimer* sender) { playerTick(sender); });
}

TMotivePlayer::TMotivePlayer() : m_offline(true), m_cursor(m_schedule.end()) {}

TMotivePlayer::~TMotivePlayer()
{
    if (m_timer) {
        // A tick already on its way finds nothing to play; the timer's destructor
        // waits for it, so the lock is released first.
        auto guard = takeLock();
        m_playing = false;
        m_timer->stopTimer();
    }
    m_timer.reset();
}

// The device learns when notes start and stop being played in time.
void TMotivePlayer::setPlaying(bool playing)
{
    m_playing = playing;
    m_player->setSteady(playing);
}

std::unique_lock<std::recursive_mutex> TMotivePlayer::takeLock() const
{
    // Offline this is an empty lock, so callers need not tell the two modes apart. The mutex is
    // recursive because detachListenersAndStop calls stopPlaying with the lock held.
    return m_lock ? std::unique_lock(*m_lock) : std::unique_lock<std::recursive_mutex>();
}

void TMotivePlayer::setTempo(int tempo)
{
    // Tempo 80 gives a period of 120 ms; from 199 upwards it stays at 1 ms, as a period of zero or
    // less would be no period.
    if (m_timer)
        m_timer->setInterval(static_cast<std::uint32_t>(std::max(1, 200 - tempo)));
}

int TMotivePlayer::getTickPeriodMs() const
{
    return m_timer ? static_cast<int>(m_timer->getInterval()) : 0;
}

bool TMotivePlayer::isPlaying() const
{
    auto guard = takeLock();
    return m_playing;
}

int TMotivePlayer::getQueueEnd() const
{
    auto guard = takeLock();
    return m_queueEnd;
}

int TMotivePlayer::getCurrentTick() const
{
    auto guard = takeLock();
    return m_currentTick;
}

bool TMotivePlayer::isMuted(const TPlayUnit& unit) const
{
    if (!m_instruments)
        return false;
    switch (unit.channel) {
    case MELODY_CHANNEL: return m_instruments->mute[MUTE_MELODY];
    case CHORD_CHANNEL: return m_instruments->mute[MUTE_CHORD];
    case BASS_CHANNEL: return m_instruments->mute[MUTE_BASS];
    case DRUM_CHANNEL: return m_instruments->mute[MUTE_DRUM];
    default: return false;
    }
}

bool TMotivePlayer::sendUnit(const TPlayUnit& unit)
{
    // A mute keeps notes from starting. A note-off goes out exactly when its
    // note-on did, so a note that started before its channel was muted still ends
    // and a muted one sends nothing at all.
    const bool keyed = unit.channel >= 0 && unit.channel < kChannelCount && unit.key >= 0 && unit.key < kKeyCount;
    // A channel or key outside the table has no counter, so it is sent without regard to mutes.
    if (!keyed) {
        unit.send(m_player);
        return true;
    }
    // A count rather than a flag: a key struck twice before its first end stands at 2, and each of
    // its two note-offs takes one away.
    std::uint8_t& sounding = m_sounding[static_cast<std::size_t>(unit.channel)][static_cast<std::size_t>(unit.key)];
    const bool sent = unit.on ? !isMuted(unit) : sounding > 0;
    if (!sent) {
        unit.notifyOnly();
        return false;
    }
    if (unit.on)
        ++sounding;
    else
        --sounding;
    unit.send(m_player);
    return true;
}

void TMotivePlayer::clearSchedule()
{
    m_schedule.clear();
    m_pendingOffs.clear();
    // The cursor may point at a unit just erased. With the queue end and the last motive reset as
    // well, the next motive starts at tick 0 with no joint to settle.
    m_cursor = m_schedule.end();
    m_queueEnd = 0;
    m_lastMotive.reset();
    m_currentTick = 0;
    for (auto& keys : m_sounding)
        keys.fill(0);
}

// Unit builders. A voice without a position (an unvoiced chord) has no key to send.

namespace {

template <typename Add>
void forEachChordVoice(const TChord& chord, const TKey& key, Add add)
{
    // Note-ons and note-offs both come through here, so a chord's offs carry the same keys,
    // channels and velocities as its ons; the matching in stopPlaying needs that.
    const auto& table = key.getPitchTable();
    for (int voice = SOPRANO; voice <= BASS; ++voice) {
        const int position = chord.voices[voice];
        if (position < 0 || position >= TKey::kPositionCount)
            continue;
        const bool bass = voice == BASS;
        add(table[position], bass ? BASS_CHANNEL : CHORD_CHANNEL, bass ? BASS_VELOCITY : CHORD_VELOCITY);
    }
}

}  // namespace

void TMotivePlayer::addChordOnUnits(const TChord& chord, int tick, const TKey& key, TPlayUnitList& batch) const
{
    forEachChordVoice(chord, key, [&](int note, int channel, int velocity) {
        batch.emplace_back(tick, note, channel, velocity, true, -1, -1, nullptr);
    });
}

template <typename Units>
void TMotivePlayer::addChordOffUnits(const TChord& chord, int tick, const TKey& key, Units& destination) const
{
    forEachChordVoice(chord, key, [&](int note, int channel, int velocity) {
        destination.emplace_back(tick, note, channel, velocity, false, -1, -1, nullptr);
    });
}

void TMotivePlayer::addMetronomeUnits(int from, int to, const TMeasure& measure, TPlayUnitList& batch) const
{
    if (!m_instruments)
        return;
    const int length = measure.getLength();
    // Clicks follow without a gap, each ending at the tick where the next begins. With a measure
    // of 360 ticks, those at 0, 360 and 720 get the bar sound.
    for (int t = from; t < to; t += kClickLength) {
        const bool barStart = length > 0 && t % length == 0;
        const int key = m_instruments->voice[barStart ? UP_BEAT_DRUM_VOICE : DRUM_VOICE];
        const int velocity = barStart ? DRUM_BAR_VELOCITY : DRUM_VELOCITY;
        batch.emplace_back(t, key, DRUM_CHANNEL, velocity, true, -1, -1, nullptr);
        batch.emplace_back(t + kClickLength, key, DRUM_CHANNEL, velocity, false, -1, -1, nullptr);
    }
}

void TMotivePlayer::addMelodyUnits(const TNoteList& notes, int origin, const TMeasure& measure, const TKey& key,
                                   int motiveId, TMotivePlayerListener* listener, TPlayUnitList& batch) const
{
    const auto& table = key.getPitchTable();
    const int length = measure.getLength();
    int index = 0;
    for (const TNote& note : notes) {
        // Rests are counted too, so the index handed to the listener is the note's place in the
        // motive's own list.
        const int i = index++;
        if (note.pitch < 0 || note.pitch >= TKey::kPositionCount || note.duration <= 0)
            continue;  // rests are gaps, they sound nothing
        const int t = origin + note.time;
        const int velocity = length > 0 && t % length == 0 ? MELODY_BAR_VELOCITY : MELODY_VELOCITY;
        batch.emplace_back(t, table[note.pitch], MELODY_CHANNEL, velocity, true, i, motiveId, listener);
        batch.emplace_back(t + note.duration, table[note.pitch], MELODY_CHANNEL, velocity, false, i, motiveId,
                           listener);
    }
}

// Queueing

void TMotivePlayer::playMotive(const TMotive& motive, TMotivePlayerListener* listener)
{
    if (m_playEnabler)
        m_playEnabler->setPlayEnabled(true);
    auto guard = takeLock();

    const TKey& key = motive.key;
    const int length = motive.measure.getLength();
    const int zatakt = motive.zatakt;
    const int measures = motive.getMeasureCount();
    const int previousEnd = m_queueEnd;
    // The bar line at or before the end of the queue: with a length of 360 and an end of 600 this
    // is 360. A length of 0 would divide by zero, so the end itself is taken.
    const int previousBar = length > 0 ? previousEnd / length * length : previousEnd;
    const TChord* firstChord = motive.chords.empty() ? nullptr : &motive.chords.front();

    TPlayUnitList batch;
    // The first chord ends with the first measure; in a one-measure motive it is the
    // final chord, whose note-offs wait for whatever is queued next.
    auto endFirstChord = [&](int tick) {
        if (measures == 2)
            addChordOffUnits(*firstChord, tick, key, batch);
        else
            addChordOffUnits(*firstChord, tick, key, m_pendingOffs);
    };

    int origin = previousBar;
    bool firstChordAtOrigin = true;
    if (m_lastMotive) {
        // These offs belong to the previous motive's last chord. The branches below end that chord
        // at the right tick or hold it, so keeping them would end it twice.
        m_pendingOffs.clear();
        const TMotive& previous = *m_lastMotive;
        // A single chord in a two-measure motive already got its note-offs in that motive's batch,
        // so nothing is left sounding.
        const bool onlyChordEnded = previous.getMeasureCount() == 2 && previous.chords.size() == 1;
        const TChord* sounding = previous.chords.empty() || onlyChordEnded ? nullptr : &previous.chords.back();
        if (previous.zatakt != zatakt) {
            // A different zatakt cannot share the running bar: the motive starts on the next bar
            // line, 720 after an end of 600 with length 360, and the old chord sounds on until
            // then.
            origin = length > 0 && previousEnd % length == 0 ? previousEnd : previousBar + length;
            if (sounding)
                addChordOffUnits(*sounding, origin, key, batch);
        } else if (!firstChord) {
            if (sounding)
                addChordOffUnits(*sounding, previousEnd, key, batch);
            firstChordAtOrigin = false;
        } else {
            // A held chord gets neither an off nor a new on; the off queued just below ends the
            // notes struck by the previous motive. With a zatakt of 0 even an equal chord is ended
            // and struck again.
            const bool held = sounding && sounding->sameVoices(firstChord->voices.data()) && zatakt != 0;
            if (!held) {
                if (sounding)
                    addChordOffUnits(*sounding, previousEnd, key, batch);
                addChordOnUnits(*firstChord, previousEnd, key, batch);
            }
            endFirstChord(origin + length);
            firstChordAtOrigin = false;
        }
    }
    // Two measures of 360 with a zatakt of 120 end at 600 when they start at 0. The next such
    // motive takes 360 as its origin, strikes its first chord at 600, changes chord at 720 and
    // ends at 960.
    const int end = measures == 1 ? origin + length : origin + 2 * length - zatakt;
    if (firstChordAtOrigin && firstChord) {
        addChordOnUnits(*firstChord, origin, key, batch);
        endFirstChord(origin + length);
    }
    if (measures == 2 && motive.chords.size() == 2) {
        const TChord& second = motive.chords.back();
        addChordOnUnits(second, origin + length, key, batch);
        addChordOffUnits(second, end, key, m_pendingOffs);
    }
    // Starts from the previous end, not the origin, so the clicks go on through a gap before the
    // next bar line. Collected units hold no clicks.
    if (!m_offline)
        addMetronomeUnits(previousEnd, end, motive.measure, batch);
    addMelodyUnits(motive.notes, origin, motive.measure, key, motive.historyId, listener, batch);
    m_queueEnd = end;

    batch.sort();
    if (!m_offline && listener && !batch.empty()) {
        // The listener is set as well, because chord and click units are built without one; their
        // noteIndex of -1 still keeps note calls away from it.
        batch.front().first = true;
        batch.front().listener = listener;
        batch.back().last = true;
        batch.back().listener = listener;
    }
    // Only the batch has been sorted. Splicing moves its nodes behind the existing ones, so
    // m_cursor stays valid during playback.
    m_schedule.splice(m_schedule.end(), batch);
    // The next call needs this motive's chords and zatakt for the joint, when the caller's object
    // may be gone.
    m_lastMotive = std::make_unique<TMotive>(motive);

    if (!m_offline && !m_timer->isRunning()) {
        m_cursor = m_schedule.begin();
        m_currentTick = 0;
        // Set before the start, since the first call may arrive before startTimer returns. That
        // call then waits for the lock held here, and so finds m_playingTimer already stored.
        setPlaying(true);
        try {
            // The schedule's first units are due now: a first call a period away
            // would hold the piece's first note back by that much.
            m_timer->startTimer(platform::FirstCall::AtOnce);
        } catch (...) {
            setPlaying(false);  // stays queued; the next queueing starts it all again
            throw;
        }
        m_playingTimer = m_timer->getTimerId();
    }
}

// Playback

void TMotivePlayer::playerTick(TRealTimer*)
{
    auto guard = takeLock();
    // A call that was on its way when playback ended, or that belongs to a timer
    // run stopped before this playback started, plays nothing.
    const std::uint32_t calling = TRealTimer::callingTimerId();
    // An id of 0 means that the call comes from outside any timer handler; it is let through.
    if (!m_playing || (calling != 0 && calling != m_playingTimer))
        return;
    // Units are due at their exact tick; one that is somehow behind is sent now
    // rather than stalling the schedule.
    while (m_cursor != m_schedule.end() && m_cursor->time <= m_currentTick) {
        // A copy: a listener that stops playback empties the schedule under it.
        const TPlayUnit unit = *m_cursor;
        // Advanced before sending: a listener that stops playback resets the cursor to the end,
        // which must not be incremented.
        ++m_cursor;
        sendUnit(unit);
        if (!m_playing)
            return;
        if (m_cursor != m_schedule.end())
            continue;
        // Nothing was queued in time to take over the final chord, so it ends now, whatever tick
        // its note-offs carry.
        for (const TPlayUnit& off : m_pendingOffs)
            sendUnit(off);
        clearSchedule();
        setPlaying(false);
        m_timer->stopTimer();
        // The stop listener runs without the lock, so a thread waiting for the player is not held
        // up by it. No shared state may be touched after this.
        guard.unlock();
        if (m_stopListener)
            m_stopListener->playbackStopped();
        return;
    }
    m_currentTick += kTicksPerPeriod;
}

int TMotivePlayer::stopPlaying()
{
    if (m_playEnabler)
        m_playEnabler->setPlayEnabled(false);
    int count = 0;
    {
        auto guard = takeLock();
        if (m_timer && m_timer->isRunning()) {
            m_timer->stopTimer();
            setPlaying(false);
            // Appending the pending offs lets one loop treat both. If the cursor stood at the end
            // it moves to the first of them; with none pending, insert returns the end and the
            // loop does not run.
            const auto firstPending = m_schedule.insert(m_schedule.end(), m_pendingOffs.begin(), m_pendingOffs.end());
            if (m_cursor == m_schedule.end())
                m_cursor = firstPending;
            // Note-ons from the cursor onwards have not been sent. A note-off that matches one of
            // them is dropped, while one without a match ends a note struck earlier: with the on
            // sent at 0 and the cursor before the off at 120, that off goes out.
            std::vector<TPlayUnit> neverSounded;
            for (; m_cursor != m_schedule.end(); ++m_cursor) {
                const TPlayUnit& unit = *m_cursor;
                // Each motive whose last unit is still ahead reports its finish here, even if it
                // never began.
                if (unit.last && unit.listener)
                    unit.listener->playFinished();
                if (unit.on) {
                    neverSounded.push_back(unit);
                    continue;
                }
                TPlayUnit asOn = unit;
                asOn.on = true;
                if (std::find(neverSounded.begin(), neverSounded.end(), asOn) == neverSounded.end() && sendUnit(unit))
                    ++count;
            }
            clearSchedule();
        }
    }
    // Called even if nothing was playing.
    if (m_stopListener)
        m_stopListener->playbackStopped();
    return count;
}

void TMotivePlayer::detachListenersAndStop()
{
    auto guard = takeLock();
    // Units before the cursor have already been sent. The lock is kept until stopPlaying is done,
    // so no tick comes in between.
    for (auto it = m_cursor; it != m_schedule.end(); ++it)
        it->listener = nullptr;
    stopPlaying();
}

TPlayUnitList TMotivePlayer::getAllUnits() const
{
    auto guard = takeLock();
    // A copy that also holds units already sent, so it can be walked without the lock while
    // playback goes on.
    TPlayUnitList units = m_schedule;
    units.insert(units.end(), m_pendingOffs.begin(), m_pendingOffs.end());
    return units;
}
