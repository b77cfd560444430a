/*
 * Generates the results of a harmony effect from relations found in the source motive: its turn
 * scheme, rhythm and anchors. acceptMotive analyses the source and fills the results, and
 * moreEffect or a chord change in one result fills them again from the same stored relations.
 * canRegenerate guards each of these fills, and setFormat drops the relations so that old ones are
 * not used with a new format.
 */
#include "editor/HarmEffectPanel.h"

#include "editor/BaseService.h"
#include "editor/RawPanel.h"
#include "sound/MotivePlayer.h"

#include <algorithm>

THarmEffectPanel::THarmEffectPanel(QWidget* owner, TScheme* scheme, TBaseService* service, bool withMore)
    : TEffectMotivePanel(owner, scheme, service, withMore)
{
    for (int i = 0; i < kResultCount; ++i) {
        getResult(i)->addCanvasListener(this);
        getResult(i)->getCanvas()->setChordMode(kResultChordMode);
    }
}

THarmEffectPanel::~THarmEffectPanel() = default;

void THarmEffectPanel::clearRelations()
{
    turnScheme.clear();
    rhythm.clear();
    anchors.clear();
}

void THarmEffectPanel::setFormat(const TMeasure& measure, const TKey& key, short anacrusis)
{
    TEffectMotivePanel::setFormat(measure, key, anacrusis);
    clearRelations();
}

void THarmEffectPanel::acceptMotive(TMotive& source)
{
    if (TMotivePlayer* player = service->getMotivePlayer())
        player->stopPlaying();
    setSourceMotive(source);
    clearResultHistories();
    // analyseSource takes a non-const reference, so it works on a copy and the kept source stays
    // as it was.
    TMotive analysed(sourceMotive);
    analyseSource(analysed);
    // The results first receive the source itself. If canRegenerate then refuses, they go on
    // showing it.
    for (int i = 0; i < kResultCount; ++i)
        getResult(i)->setMotive(sourceMotive);
    if (canRegenerate(sourceMotive)) {
        clearResultNotes();
        fillPanels();
    }
}

void THarmEffectPanel::analyseSource(TMotive& m)
{
    rhythmOfMotive(m, rhythm);
    turnScheme = turnSchemeOfMotive(m);
    motiveAnchors(m, anchors);
}

bool THarmEffectPanel::canRegenerate(const TMotive& m) const
{
    // Turn scheme and chords both need one entry per measure, so a motive of four measures needs
    // four of each. Empty turn lists alone are no relation, but a single rhythm or anchor entry is
    // enough.
    const std::size_t measures = static_cast<std::size_t>(m.getMeasureCount());
    if (turnScheme.size() != measures)
        return false;
    const bool noTurns =
        std::all_of(turnScheme.begin(), turnScheme.end(), [](const TTurnWithDirVector& turns) { return turns.empty(); });
    if (noTurns && rhythm.empty() && anchors.empty())
        return false;
    return m.chords.size() == measures;
}

void THarmEffectPanel::moreEffect()
{
    if (!canRegenerate(getResult(0)->getMotive()))
        return;
    snapshotResults();
    fillPanels();
    playAll();
}

void THarmEffectPanel::onResultChordsChanged(TUMotiveCanvas* canvas)
{
    // A copy: the canvas's own list is replaced while it is handed on.
    const TChordList chords = canvas->getMotive()->chords;
    setResultChords(chords);
    if (canRegenerate(*canvas->getMotive()))
        fillPanels();
}

void THarmEffectPanel::onResultSelected(TUMotiveCanvas* canvas)
{
    // The snapshot must come before the clearing, which empties the selected result as well as the
    // others.
    snapshotOtherResults(canvas);
    clearResultNotes();
}

void THarmEffectPanel::setResultChords(const TChordList& chords)
{
    for (int i = 0; i < kResultCount; ++i)
        getResult(i)->setChords(chords);
}

void THarmEffectPanel::clearResultNotes()
{
    for (int i = 0; i < kResultCount; ++i)
        getResult(i)->clearNotes();
}
