// The chord model every editing model builds on: display chords, chord entry with
// the step onto the next motive, the anacrusis chord and the switch between motives.

#include "engine/VariantModels.h"

// Only stores its arguments: no chord is prepared and no listener told. The motive must not be
// null, since nearly every method dereferences it; the assistant and the chord source may be.
TChordMotiveVariantModel::TChordMotiveVariantModel(TVariantModelAsistent* assistant, TMotive* motive,
                                                   TMotive* chordSourceMotive, int position, std::uint8_t contextKind)
    : position(position), motive(motive), chordSourceMotive(chordSourceMotive), contextKind(contextKind),
      assistant(assistant)
{
}

TChordMotiveVariantModel::~TChordMotiveVariantModel() = default;

TKey TChordMotiveVariantModel::getKey() const
{
    return motive->key;
}

TMeasure TChordMotiveVariantModel::getMeasure() const
{
    return motive->measure;
}

TNoteList& TChordMotiveVariantModel::getNotes()
{
    return motive->notes;
}

// Returns either the motive's own list or displayChords, which the next call clears and refills,
// so the reference should not be kept across calls.
const TChordList& TChordMotiveVariantModel::getDisplayChords()
{
    displayChords.clear();
    if (chordSourceMotive == nullptr || chordSourceMotive->chords.empty())
        return motive->chords;
    int count = static_cast<int>(chordSourceMotive->chords.size());
    // The anacrusis chord copied from the source is shown once, as the motive's.
    // Without an anacrusis the motive's first chord belongs to a measure of its
    // own, even when it repeats the source's last voicing.
    const bool continuesSource = motive->getMeasureCount() == 2 && !motive->chords.empty()
        && motive->chords.front().time == 0
        && chordSourceMotive->chords.back().sameVoices(motive->chords.front().voices.data());
    if (continuesSource)
        --count;
    const int length = measureLength();
    auto source = chordSourceMotive->chords.begin();
    for (int i = 0; i < count; ++i, ++source) {
        displayChords.push_back(*source);
        // Counts back from the motive's start, one measure per chord: two source chords in bars of
        // 96 ticks land at -192 and -96. If the last is left out as a duplicate, the other moves
        // up to -96.
        displayChords.back().time = -(count - i) * length;
    }
    displayChords.insert(displayChords.end(), motive->chords.begin(), motive->chords.end());
    return displayChords;
}

int TChordMotiveVariantModel::getPosition() const
{
    return position;
}

void TChordMotiveVariantModel::setPosition(int tick)
{
    position = tick;
    notifyPosition();
}

int TChordMotiveVariantModel::getEndPosition() const
{
    // With bars of 96 and a start at 0 the limit is 96. A following motive raises it to 192, which
    // lets in position 96, the motive end.
    const int end = motive->getStartTime() + measureLength();
    if (isNoteModel())
        return end;
    // The motive end stays open for the next motive's first downbeat chord.
    const bool hasNext = assistant != nullptr && assistant->getNextMotive(motive) != nullptr;
    return hasNext ? end + measureLength() : end;
}

bool TChordMotiveVariantModel::isChordModel() const
{
    return true;
}

bool TChordMotiveVariantModel::isNoteModel() const
{
    return false;
}

void TChordMotiveVariantModel::addChord(TChord& chord)
{
    enterChord(chord);
}

void TChordMotiveVariantModel::addNote(const TNote&) {}

// Leaves the candidates as they are; this base restricts nothing.
void TChordMotiveVariantModel::filterChordVariants(std::vector<TChord>&, int) {}

std::uint8_t TChordMotiveVariantModel::getContextKindAt(int at) const
{
    if (!isMotiveEnd(at))
        return contextKind;
    TMotive* next = assistant != nullptr ? assistant->getNextMotive(motive) : nullptr;
    if (next == nullptr)
        return CONTEXT_NONE;
    // A next motive can only have come from the assistant, so the assistant is not null here.
    return assistant->getMotiveAndListenerPair(next).contextKind;
}

bool TChordMotiveVariantModel::showsContrastMotive() const
{
    return false;
}

int TChordMotiveVariantModel::getStartPosition() const
{
    return motive->getStartTime();
}

TMotive* TChordMotiveVariantModel::getCurrentMotive() const
{
    return motive;
}

void TChordMotiveVariantModel::toMeasureStart() {}

void TChordMotiveVariantModel::toMotiveStart()
{
    // With a chord source the anacrusis chord is already given: start at the downbeat.
    position = chordSourceMotive != nullptr ? firstDownbeat(*motive) : motive->getStartTime();
    notifyChanged();
}

bool TChordMotiveVariantModel::toNextNote()
{
    return false;
}

bool TChordMotiveVariantModel::toPreviousNote()
{
    return false;
}

bool TChordMotiveVariantModel::toNextMotive()
{
    return switchMotive(assistant != nullptr ? assistant->getNextMotive(motive) : nullptr);
}

bool TChordMotiveVariantModel::toPreviousMotive()
{
    return switchMotive(assistant != nullptr ? assistant->getPreviousMotive(motive) : nullptr);
}

TMotive* TChordMotiveVariantModel::getMotive() const
{
    return motive;
}

bool TChordMotiveVariantModel::refersTo(const TMotive& other) const
{
    // Compares addresses: an equal copy of the motive does not count.
    return motive == &other || chordSourceMotive == &other;
}

void TChordMotiveVariantModel::notifyChanged()
{
    motive->notifyChanged();
}

void TChordMotiveVariantModel::notifyPosition()
{
    motive->notifyPositionChanged(position);
}

void TChordMotiveVariantModel::notifyBeforeEdit()
{
    motive->notifyBeforeEdit();
}

// A start time of 0 means there is no anacrusis to fill. The source's chord is copied, so setting
// its time to 0 does not touch the source.
bool TChordMotiveVariantModel::prepareChords()
{
    if (motive->getStartTime() == 0 || chordSourceMotive == nullptr || chordSourceMotive->chords.empty())
        return false;
    TChord continued = chordSourceMotive->chords.back();
    continued.time = 0;
    putChord(motive->chords, continued);
    // Set before the change is reported, so that a listener reading the position then finds the
    // downbeat.
    setPosition(measureLength());
    notifyChanged();
    return true;
}

bool TChordMotiveVariantModel::isMotiveEnd(int at) const
{
    // Counts whole measures from tick 0, whatever the start time: two bars of 96 end at 192.
    return at == measureLength() * motive->getMeasureCount();
}

int TChordMotiveVariantModel::firstDownbeat(const TMotive& target)
{
    // One measure gives 0, two bars of 96 give 96.
    return (target.getMeasureCount() - 1) * target.measure.getLength();
}

bool TChordMotiveVariantModel::moveChordPastEnd(TChord& chord)
{
    if (!isMotiveEnd(chord.time))
        return true;
    if (!toNextMotive())
        return false;
    // motive is already the next one here, so the downbeat is taken from the motive that receives
    // the chord. If the switch failed, chord and model are unchanged.
    chord.time = firstDownbeat(*motive);
    return true;
}

bool TChordMotiveVariantModel::enterChord(TChord& chord)
{
    if (!moveChordPastEnd(chord))
        return false;
    // Must follow the move past the end, which may have replaced motive; otherwise the chord would
    // land in the motive just left.
    putChord(motive->chords, chord);
    notifyChanged();
    return true;
}

// Motive, chord source and context kind change together, before any notification, so listeners of
// the new motive never meet a mix of both. A null next leaves the model as it was.
bool TChordMotiveVariantModel::switchMotive(TMotive* next)
{
    if (next == nullptr)
        return false;
    const TMotiveAndListenerPair pair = assistant->getMotiveAndListenerPair(next);
    TMotive* old = motive;
    motive = next;
    chordSourceMotive = pair.chordSourceMotive;
    contextKind = pair.contextKind;
    // Only a first position: prepareChords moves on to the downbeat when it carries a chord over.
    setPosition(getStartPosition());
    // Comes before prepareChords, which may write a chord, so that the undo snapshot holds the
    // motive as it was.
    notifyBeforeEdit();
    prepareChords();
    // The motive just left serves as the reference that decides the side, which is why it was
    // saved above.
    assistant->scrollCardBesideEditor(next, old);
    return true;
}
