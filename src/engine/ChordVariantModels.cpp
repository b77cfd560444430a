// The chord models that do more around a chord change: chord-tone marks, a melody
// carried over onto the new chords, a listener told of a harmony built afresh.

#include "engine/MotiveGenerator.h"
#include "engine/TurnAnalysis.h"
#include "engine/VariantModels.h"

#include <algorithm>
#include <vector>

namespace {

// What the generator rebuilds a melody from, taken before the chords change.
class TMelodyRelations {
public:
    // Builds the whole snapshot at once, so the object has to exist before the first chord is
    // touched: made later, it would read the old notes against the new harmony.
    explicit TMelodyRelations(const TMotive& motive) : turnScheme(turnSchemeOfMotive(motive))
    {
        rhythmOfMotive(motive, rhythm);
        motiveAnchors(motive, anchors);
    }

    // Takes key and measure from the motive as it stands at the call, while rhythm, turns and
    // anchors come from the snapshot. The motive is also the output, so its present notes are
    // given up here.
    void regenerate(TMotive& motive) const
    {
        const TMGenerator generator(motive.key, motive.measure);
        generator.generateMotive(rhythm, turnScheme, anchors, motive);
    }

private:
    TRhythmList rhythm;
    std::vector<TTurnWithDirVector> turnScheme;
    std::vector<TLight> anchors;
    [[no_unique_address]] TInstanceCounter<"TMelodyRelations"> m_instances;
};

}  // namespace

TRawVariantModel::TRawVariantModel(TVariantModelAsistent* assistant, TMotive* motive, TMotive* chordSourceMotive,
                                   int position, std::uint8_t contextKind)
    : TChordMotiveVariantModel(assistant, motive, chordSourceMotive, position, contextKind)
{
}

TRawVariantModel::~TRawVariantModel() = default;

// The marks are renewed only when enterChord returns true; otherwise they stay as they were.
void TRawVariantModel::addChord(TChord& chord)
{
    if (enterChord(chord))
        markChordTones(*motive);
}

void TRawVariantModel::filterChordVariants(std::vector<TChord>& candidates, int at)
{
    const TMotive* target = motive;
    // A chord at the motive's end is judged by the melody of the following motive. Without an
    // assistant or a next motive there is nothing to judge by, and the candidates stay as they
    // are.
    if (isMotiveEnd(at)) {
        target = assistant != nullptr ? assistant->getNextMotive(motive) : nullptr;
        if (target == nullptr)
            return;
        // The position so far counted in this motive, so it has to be replaced by one of the
        // target before its notes are looked up.
        at = firstDownbeat(*target);
    }
    std::vector<TNote> notes;
    notesOfMeasure(*target, notes, at);
    // A measure without notes rules out no chord.
    if (notes.empty())
        return;
    // The key is the target's, which matters when the next motive has another key than this one.
    // The list may end up empty.
    std::erase_if(candidates, [&](const TChord& chord) { return !melodyFitsChord(notes, chord, target->key); });
}

bool TRawVariantModel::prepareChords()
{
    // The base call comes first because it may alter the chords the marks depend on. Marking
    // follows even when it returns false.
    const bool changed = TChordMotiveVariantModel::prepareChords();
    markChordTones(*motive);
    return changed;
}

TRawVariantModelForEffect::TRawVariantModelForEffect(TVariantModelAsistent* assistant, TMotive* motive,
                                                     TMotive* chordSourceMotive, int position,
                                                     std::uint8_t contextKind)
    : TRawVariantModel(assistant, motive, chordSourceMotive, position, contextKind)
{
}

TRawVariantModelForEffect::~TRawVariantModelForEffect() = default;

void TRawVariantModelForEffect::notifyBeforeEdit() {}

TWithTransparentVariantModel::TWithTransparentVariantModel(TVariantModelAsistent* assistant, TMotive* motive,
                                                           TMotive* chordSourceMotive, int position,
                                                           std::uint8_t contextKind)
    : TChordMotiveVariantModel(assistant, motive, chordSourceMotive, position, contextKind)
{
}

TWithTransparentVariantModel::~TWithTransparentVariantModel() = default;

void TWithTransparentVariantModel::addChord(TChord& chord)
{
    // When this returns false, neither chords nor notes are touched and no change is announced.
    if (!moveChordPastEnd(chord))
        return;
    // The order matters: snapshot, new chord, melody, and the announcement last, so that whoever
    // is told finds chords and notes already matching.
    const TMelodyRelations relations(*motive);
    putChord(motive->chords, chord);
    relations.regenerate(*motive);
    notifyChanged();
}

bool TWithTransparentVariantModel::prepareChords()
{
    const TMelodyRelations relations(*motive);
    const bool changed = TChordMotiveVariantModel::prepareChords();
    // Runs whatever the base call returned, so the notes can be rewritten while the result is
    // false: that value speaks for the base call alone.
    relations.regenerate(*motive);
    notifyChanged();
    return changed;
}

TForHarmEffectVariantModel::TForHarmEffectVariantModel(TForHarmEffectVariantModelListener* listener,
                                                       TVariantModelAsistent* assistant, TMotive* motive,
                                                       TMotive* chordSourceMotive, int position,
                                                       std::uint8_t contextKind)
    : TChordMotiveVariantModel(assistant, motive, chordSourceMotive, position, contextKind), listener(listener)
{
}

TForHarmEffectVariantModel::~TForHarmEffectVariantModel() = default;

void TForHarmEffectVariantModel::addChord(TChord& chord)
{
    if (enterChord(chord))
        tellListener();
}

void TForHarmEffectVariantModel::notifyBeforeEdit() {}

bool TForHarmEffectVariantModel::prepareChords()
{
    // The listener is told even when the base call returns false, unlike addChord, which tells it
    // only of a chord that was entered.
    const bool changed = TChordMotiveVariantModel::prepareChords();
    tellListener();
    return changed;
}

void TForHarmEffectVariantModel::tellListener()
{
    // A null listener is allowed and simply means that nobody is told.
    if (listener != nullptr)
        listener->chordsChanged();
}
