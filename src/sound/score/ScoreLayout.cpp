#include "sound/score/ScoreLayout.h"

#include "model/Composition.h"
#include "model/StaffSpelling.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <set>
#include <stdexcept>
#include <utility>

TScoreLayout::TScoreLayout(const TPeriodData& piece)
    : m_piece(piece), m_length(piece.measure.getLength()), m_zatakt(piece.zatakt)
{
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
    addMeasures(index * m_length, sentenceEnds);
    return std::move(m_score);
}

void TScoreLayout::addMelody(const TMotive& motive, int origin)
{
    TStaffSpelling spelling(motive.key);
    int staffMeasure = -1;
    for (const TNote& note : motive.notes) {
        // The staff's measures, each with its own signs.
        const int measure = note.time / m_length;
        if (measure != staffMeasure) {
            spelling.startMeasure();
            staffMeasure = measure;
        }
        const std::uint8_t sign = spelling.nextSign(note);
        if (note.duration <= 0 || note.pitch < 0 || note.pitch >= TKey::kPositionCount)
            continue;
        TScoreEvent event;
        event.start = std::max(0, origin + note.time);
        event.duration = origin + note.time + note.duration - event.start;
        event.positions = {note.pitch};
        event.signs = {sign};
        addEvent(m_score.melody, std::move(event));
    }
}

void TScoreLayout::addChords(const TMotive& motive, int origin)
{
    const TChord* sounding = m_lastSounding;
    m_lastSounding = nullptr;
    if (motive.chords.empty())
        return;
    const TChord& first = motive.chords.front();
    if (motive.getMeasureCount() == 1) {
        addChord(first, origin, m_length, motive.key, false);
        return;
    }
    // As the player holds it: the same voicing over the bar line between two
    // motives with an anacrusis sounds on, tied.
    const bool held = sounding && sounding->sameVoices(first.voices.data());
    addChord(first, origin + m_length - m_zatakt, m_zatakt, motive.key, held);
    if (motive.chords.size() >= 2) {
        addChord(motive.chords.back(), origin + m_length, m_length - m_zatakt, motive.key, false);
        m_lastSounding = &motive.chords.back();
    }
}

void TScoreLayout::addChord(const TChord& chord, int start, int duration, const TKey& key, bool held)
{
    const TStaffSpelling spelling(key);
    auto eventOf = [&](std::initializer_list<int> voices) {
        TScoreEvent event;
        event.start = start;
        event.duration = duration;
        for (const int voice : voices) {
            const int position = chord.voices[static_cast<std::size_t>(voice)];
            if (position < 0 || position >= TKey::kPositionCount)
                continue;
            event.positions.push_back(position);
            event.signs.push_back(spelling.signAt(position, key.isRaisedSeventh(position) ? 1 : 0));
        }
        event.tiedFromPrevious = held;
        return event;
    };
    TScoreEvent upper = eventOf({SOPRANO, ALT});
    TScoreEvent lower = eventOf({TENOR, BASS});
    if (chord.degree >= 1 && chord.degree <= 7)
        (upper.positions.empty() ? lower : upper).harmony = &chord;
    for (auto [staff, event] : {std::pair{&m_score.upper, &upper}, std::pair{&m_score.lower, &lower}}) {
        if (event->positions.empty())
            continue;
        if (held && !staff->empty() && staff->back().end() == start && staff->back().positions == event->positions)
            staff->back().tiedToNext = true;
        else
            event->tiedFromPrevious = false;
        addEvent(*staff, std::move(*event));
    }
}

void TScoreLayout::addEvent(TStaffEvents& staff, TScoreEvent event)
{
    if (event.duration <= 0)
        return;
    if (!staff.empty() && staff.back().end() > event.start) {
        staff.back().duration = event.start - staff.back().start;
        staff.back().tiedToNext = false;
        if (staff.back().duration <= 0)
            staff.pop_back();
    }
    staff.push_back(std::move(event));
}

void TScoreLayout::addMeasures(int total, const std::vector<int>& sentenceEnds)
{
    std::set<int> bars{0, total};
    for (int bar = m_zatakt; bar < total; bar += m_length)
        if (bar > 0)
            bars.insert(bar);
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
        if (measure.end == total)
            measure.barStyle = "light-heavy";
        else if (ends.count(measure.end) != 0)
            measure.barStyle = "light-light";
        m_score.measures.push_back(measure);
    }
}
