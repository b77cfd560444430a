/*
 * Turns the piece's sentences, phrases and motives into timed events on one line of ticks. build
 * walks the motives in order and gives each a slot of one measure length; addMelody and addChords
 * append to the shared m_score, and keepApart and addMeasures follow, as they need all the events
 * and the total. m_lastSounding and m_harmonyEnd carry state from one motive to the next, so the
 * order of the walk matters. An object serves for one build, which moves the score out.
 */
#include "sound/score/ScoreLayout.h"

#include "model/Composition.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <set>
#include <stdexcept>
#include <utility>

TScoreLayout::TScoreLayout(const TPeriodData& piece)
    : m_piece(piece), m_length(piece.measure.getLength()), m_zatakt(piece.zatakt)
{
    // addMeasures steps by the length and divides by it, so it has to be above zero.
    if (m_length <= 0)
        throw std::runtime_error("the meter has no length");
    if (m_zatakt < 0 || m_zatakt >= m_length)
        throw std::runtime_error("the anacrusis is not shorter than a measure");
}

TScore TScoreLayout::build()
{
    // The player starts every motive a bar before its anacrusis.
    const int shift = m_zatakt > 0 ? m_length - m_zatakt : 0;
    std::vector<int> sentenceEnds;
    int index = 0;
    for (const TSentenceData& sentence : m_piece.sentences) {
        for (const TPhraseData& phrase : sentence.phrases) {
            const std::string letter = phraseLetterName(phrase.letter);
            if (!letter.empty() && !phrase.motives.empty())
                m_score.marks.push_back({index * m_length, letter});
            for (const TMotive& motive : phrase.motives) {
                // With a length of 480 and an anacrusis of 120 the shift is 360: the first
                // motive's origin is -360, its anacrusis at time 360 lands on tick 0, and the
                // second motive's slot begins at 480.
                const int origin = index * m_length - shift;
                addMelody(motive, origin);
                addChords(motive, origin);
                ++index;
            }
        }
        sentenceEnds.push_back(index * m_length);
    }
    if (index == 0)
        throw std::runtime_error("the piece has no motive");
    keepApart(m_score.melody);
    for (TVoiceEvents& voice : m_score.chordVoices)
        keepApart(voice);
    addMeasures(index * m_length, sentenceEnds);
    return std::move(m_score);
}

void TScoreLayout::addMelody(const TMotive& motive, int origin)
{
    for (const TNote& note : motive.notes) {
        if (note.duration <= 0 || note.pitch < 0 || note.pitch >= TKey::kPositionCount)
            continue;
        TScoreEvent event;
        // What lies before tick 0 is cut off while the end stays: origin -360, time 300 and
        // duration 120 give start 0 and duration 60.
        event.start = std::max(0, origin + note.time);
        event.duration = origin + note.time + note.duration - event.start;
        event.position = note.pitch;
        addEvent(m_score.melody, event);
    }
}

void TScoreLayout::addChords(const TMotive& motive, int origin)
{
    // Taken and cleared at once, so that a motive without chords or of one measure breaks the
    // hold.
    const TChord* sounding = m_lastSounding;
    m_lastSounding = nullptr;
    if (motive.chords.empty())
        return;
    const TChord& first = motive.chords.front();
    if (motive.getMeasureCount() == 1) {
        addChord(first, origin, m_length, false);
        return;
    }
    // As the player holds it: the same voicing over the bar line between two
    // motives with an anacrusis sounds on, tied.
    const bool held = sounding && sounding->sameVoices(first.voices.data());
    // With 480 and 120 the first motive's chords fill 0..120 and 120..480, and the next motive's
    // first chord starts at 480, where a tie can join them.
    addChord(first, origin + m_length - m_zatakt, m_zatakt, held);
    if (motive.chords.size() >= 2) {
        addChord(motive.chords.back(), origin + m_length, m_length - m_zatakt, false);
        m_lastSounding = &motive.chords.back();
    }
}

void TScoreLayout::addChord(const TChord& chord, int start, int duration, bool held)
{
    bool sounds = false;
    for (int voice = SOPRANO; voice <= BASS; ++voice) {
        const int position = chord.voices[static_cast<std::size_t>(voice)];
        if (position < 0 || position >= TKey::kPositionCount)
            continue;
        TVoiceEvents& events = m_score.chordVoices[static_cast<std::size_t>(voice)];
        TScoreEvent event;
        event.start = start;
        event.duration = duration;
        event.position = position;
        if (held && !events.empty() && events.back().end() == start && events.back().position == position) {
            events.back().tiedToNext = true;
            event.tiedFromPrevious = true;
        }
        addEvent(events, event);
        sounds = true;
    }
    if (sounds && duration > 0)
        addHarmony(chord, start, start + duration);
}

void TScoreLayout::addHarmony(const TChord& chord, int start, int end)
{
    if (chord.degree < 1 || chord.degree > 7)
        return;
    const TChord* last = m_score.harmonies.empty() ? nullptr : m_score.harmonies.back().chord;
    const bool goesOn = last && m_harmonyEnd == start && last->degree == chord.degree
                        && last->toneCount == chord.toneCount && last->bassTone == chord.bassTone;
    // The chord is kept by address, so it must stay in place as long as the score is read.
    if (!goesOn)
        m_score.harmonies.push_back({start, &chord});
    // Moved on even when no symbol is added, or a third like chord would seem to follow a gap.
    m_harmonyEnd = end;
}

void TScoreLayout::addEvent(TVoiceEvents& voice, TScoreEvent event)
{
    if (event.duration > 0)
        voice.push_back(event);
}

void TScoreLayout::keepApart(TVoiceEvents& voice)
{
    std::stable_sort(voice.begin(), voice.end(),
                     [](const TScoreEvent& a, const TScoreEvent& b) { return a.start < b.start; });
    // Of two events with the same start the one added earlier gets length 0 and is erased below,
    // so the later one stays.
    for (std::size_t i = 0; i + 1 < voice.size(); ++i) {
        if (voice[i].end() > voice[i + 1].start) {
            voice[i].duration = voice[i + 1].start - voice[i].start;
            voice[i].tiedToNext = false;
            voice[i + 1].tiedFromPrevious = false;
        }
    }
    std::erase_if(voice, [](const TScoreEvent& event) { return event.duration <= 0; });
}

void TScoreLayout::addMeasures(int total, const std::vector<int>& sentenceEnds)
{
    std::set<int> bars{0, total};
    for (int bar = m_zatakt; bar < total; bar += m_length)
        if (bar > 0)
            bars.insert(bar);
    // A sentence end splits the bar that holds the next anacrusis: with 480 and 120, an end at
    // 1920 parts 1560..2040 into 360 ticks and an implicit 120.
    for (const int end : sentenceEnds)
        if (end > 0 && end < total)
            bars.insert(end);
    const std::set<int> ends(sentenceEnds.begin(), sentenceEnds.end());
    for (auto bar = bars.begin(); std::next(bar) != bars.end(); ++bar) {
        TScoreMeasure measure;
        measure.start = *bar;
        measure.end = *std::next(bar);
        const bool onTheBeat = (measure.start - m_zatakt) % m_length == 0;
        measure.implicit = measure.start == 0 ? m_zatakt > 0 : !onTheBeat;
        // Tested first, because the last sentence ends at total too.
        if (measure.end == total)
            measure.barStyle = "light-heavy";
        else if (ends.count(measure.end) != 0)
            measure.barStyle = "light-light";
        m_score.measures.push_back(measure);
    }
}
