/*
 * Runs the simple ways from an accepted motive to their three results. Each acceptMotive stops the
 * player and clears the result histories before it computes anything. The shift panels compute
 * result by result from a step table, the random panels keep a chordless source so that moreEffect
 * can draw again, and the other effects work from a temporary copy.
 */
#include "editor/WayPanels.h"

#include "editor/BaseService.h"
#include "editor/RawPanel.h"
#include "sound/MotivePlayer.h"

namespace {

// A new source replaces the results: what still sounds of the old ones stops.
void stopPlaying(TBaseService* service)
{
    if (TMotivePlayer* player = service->getMotivePlayer())
        player->stopPlaying();
}

}  // namespace

// ---------------------------------------------------------------------------
// Shifts

TBaseRepeatMotivePanel::TBaseRepeatMotivePanel(QWidget* owner, TScheme* scheme, TBaseService* service)
    : TEffectMotivePanel(owner, scheme, service, false)
{
}

void TBaseRepeatMotivePanel::acceptMotive(TMotive& source)
{
    stopPlaying(service);
    const TMotive working(source);
    clearResultHistories();
    shiftResults(working, getSteps(), kResultCount);
}

void TBaseRepeatMotivePanel::shiftResults(const TMotive& source, const std::array<int, kResultCount>& newSteps,
                                          int count)
{
    // The steps must be stored before the loop, because computeResult reads its own through
    // getStep.
    steps = newSteps;
    // Results from count upward keep their motive, and a count above kResultCount is cut to it.
    for (int i = 0; i < count && i < kResultCount; ++i) {
        TMotive result(source.key, source.measure, source.zatakt);
        computeResult(i, source, result);
        finishResult(i, result);
        getResult(i)->setMotive(result);
    }
}

// ---------------------------------------------------------------------------
// Ways drawn at random

TRandomWayPanel::TRandomWayPanel(QWidget* owner, TScheme* scheme, TBaseService* service)
    : TEffectMotivePanel(owner, scheme, service, true)
{
}

void TRandomWayPanel::acceptMotive(TMotive& source)
{
    stopPlaying(service);
    setSourceMotive(source);
    clearResultHistories();
    // The chords are cleared on the kept source, after it is set, so the caller's motive is not
    // touched.
    sourceMotive.clearChords();
    computeFromSource();
}

void TRandomWayPanel::moreEffect()
{
    // The snapshot comes first so that it holds the results about to be replaced. If canCompute
    // refuses, the old results stay and are played again.
    snapshotResults();
    computeFromSource();
    playAll();
}

void TRandomWayPanel::computeFromSource()
{
    if (canCompute())
        fillDistinctResults(sourceMotive);
}

bool TVariationMotivePanel::canCompute() const
{
    return !sourceMotive.isEmpty();
}

bool TPieceMotivePanel::canCompute() const
{
    return sourceMotive.notes.size() != 1;
}

// ---------------------------------------------------------------------------
// Other

TOtherEffectsPanel::TOtherEffectsPanel(QWidget* owner, TScheme* scheme, TBaseService* service)
    : TEffectMotivePanel(owner, scheme, service, false)
{
}

void TOtherEffectsPanel::acceptMotive(TMotive& source)
{
    stopPlaying(service);
    TMotive working(source);
    // Only the working copy loses its chords, and the source keeps its own.
    working.chords.clear();
    clearResultHistories();
    fillResults(working);
}
