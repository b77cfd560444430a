/*
 * Turns a dropped motive into results by one of three routes: shifting by fixed steps, drawing at
 * random, or applying a numbered effect. takeMotive prepares the source and clears the result
 * histories, then each result goes through computeResult. The random ways also keep the source and
 * a list of results already drawn, so moreEffect can draw again without a new drop.
 */
#include "editor/ways/WayPanels.h"

#include "editor/ways/RawPanel.h"
#include "engine/Scheme.h"

#include <vector>

// ---------------------------------------------------------------------------
// Shifts

TBaseRepeatMotivePanel::TBaseRepeatMotivePanel(QWidget* owner, TScheme* scheme, TBaseService* service)
    : TEffectMotivePanel(owner, scheme, service, false)
{
}

void TBaseRepeatMotivePanel::takeMotive(TMotive& copy)
{
    clearResultHistories();
    shiftResults(copy, getSteps(), kResultCount);
}

void TBaseRepeatMotivePanel::shiftResults(const TMotive& source, const std::array<int, kResultCount>& newSteps,
                                          int count)
{
    // Stored before the loop because computeResult receives only an index and reads its step back
    // through getStep.
    steps = newSteps;
    for (int i = 0; i < count && i < kResultCount; ++i) {
        TMotive result(source.key, source.measure, source.zatakt);
        computeResult(i, source, result);
        finishResult(i, result);
        getResult(i)->setMotive(result);
    }
}

void TBaseRepeatMotivePanel::computeResult(int resultIndex, const TMotive& source, TMotive& result)
{
    result = shiftedResult(source, getStep(resultIndex));
}

// ---------------------------------------------------------------------------
// Ways drawn at random

TRandomWayPanel::TRandomWayPanel(QWidget* owner, TScheme* scheme, TBaseService* service)
    : TEffectMotivePanel(owner, scheme, service, true)
{
}

void TRandomWayPanel::takeMotive(TMotive& copy)
{
    keepSourceMotive(copy);
    clearResultHistories();
    // Chords are removed from the kept source, not just for this fill, so a later moreEffect also
    // draws from a chordless motive.
    sourceMotive.clearChords();
    computeFromSource();
}

void TRandomWayPanel::moreEffect()
{
    // The snapshot comes before the new fill overwrites the results; taken afterwards it would
    // hold the new ones.
    snapshotResults();
    computeFromSource();
    playAll();
}

void TRandomWayPanel::computeFromSource()
{
    if (!canCompute())
        return;
    // The duplicate test covers one fill: result 0 is drawn against an empty list, result 2
    // against results 0 and 1. Leftovers from an earlier fill would rule out motives needlessly.
    taken.clear();
    fillResults(sourceMotive);
    taken.clear();
}

void TRandomWayPanel::finishResult(int, TMotive& result)
{
    taken.push_back(result);
}

void TVariationMotivePanel::computeResult(int, const TMotive& source, TMotive& result)
{
    static const std::vector<TChord> noChords;
    // Without a scheme the variation gets an empty chord list.
    result = variationResult(source, scheme != nullptr ? scheme->standardChords : noChords, getTaken());
}

void TPieceMotivePanel::computeResult(int, const TMotive& source, TMotive& result)
{
    result = pieceResult(source, getTaken());
}

void TNewRythmMotivePanel::computeResult(int, const TMotive& source, TMotive& result)
{
    result = rhythmResult(source, getTaken());
}

// ---------------------------------------------------------------------------
// Other

TOtherEffectsPanel::TOtherEffectsPanel(QWidget* owner, TScheme* scheme, TBaseService* service)
    : TEffectMotivePanel(owner, scheme, service, false)
{
}

void TOtherEffectsPanel::takeMotive(TMotive& copy)
{
    // The parameter is a non-const reference, so the motive passed in loses its chords too.
    copy.chords.clear();
    clearResultHistories();
    fillResults(copy);
}

void TOtherEffectsPanel::computeResult(int resultIndex, const TMotive& source, TMotive& result)
{
    result = otherResult(source, resultIndex);
}
