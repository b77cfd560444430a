/*
 * Keeps a source motive's relations to its harmony and has the subclass's fillPanels rebuild three
 * melodies from them. A new source, a chord change on a result and a request for more all lead to
 * fillPanels, each behind a canRegenerate test. The relations must therefore be analysed before
 * that test and are emptied with the format.
 */
#include "editor/ways/HarmEffectPanel.h"

#include "editor/ways/RawPanel.h"
#include "engine/Scheme.h"

#include <vector>

THarmEffectPanel::THarmEffectPanel(QWidget* owner, TScheme* scheme, TBaseService* service, bool withMore)
    : TEffectMotivePanel(owner, scheme, service, withMore)
{
    for (int i = 0; i < kResultCount; ++i) {
        getResult(i)->addCanvasListener(this);
        getResult(i)->getCanvas()->setChordMode(kResultChordMode);
    }
}

THarmEffectPanel::~THarmEffectPanel() = default;

void THarmEffectPanel::setFormat(const TMeasure& measure, const TKey& key, short anacrusis)
{
    TEffectMotivePanel::setFormat(measure, key, anacrusis);
    relations.clear();
}

void THarmEffectPanel::takeMotive(TMotive& copy)
{
    keepSourceMotive(copy);
    clearResultHistories();
    analyseSource(sourceMotive);
    // The source is shown first, so the results carry its chords into fillPanels; if it cannot be
    // regenerated, all three keep showing it unchanged.
    for (int i = 0; i < kResultCount; ++i)
        getResult(i)->setMotive(sourceMotive);
    if (canRegenerate(sourceMotive)) {
        clearResultNotes();
        fillPanels();
    }
}

void THarmEffectPanel::analyseSource(const TMotive& m)
{
    // Static because it stands in by reference when there is no scheme.
    static const std::vector<TChord> noChords;
    relations = ::analyseSource(m, scheme != nullptr ? scheme->standardChords : noChords);
}

bool THarmEffectPanel::canRegenerate(const TMotive& m) const
{
    return ::canRegenerate(relations, m);
}

TWayResultRefs THarmEffectPanel::resultMotives()
{
    TWayResultRefs refs{};
    for (int i = 0; i < kResultCount; ++i)
        refs[static_cast<std::size_t>(i)] = &getResult(i)->getMotive();
    return refs;
}

void THarmEffectPanel::moreEffect()
{
    // Result 0 stands for all three here, as setResultChords gives them the same chords.
    if (!canRegenerate(getResult(0)->getMotive()))
        return;
    // Taken before fillPanels replaces the melodies, so undo can bring them back.
    snapshotResults();
    fillPanels();
    playAll();
}

void THarmEffectPanel::onResultChordsChanged(TUMotiveCanvas* canvas)
{
    // A copy: the canvas's own list is replaced while it is handed on.
    const TChordList chords = canvas->getMotive()->chords;
    setResultChords(chords);
    // Tested after the chords are handed on.
    if (canRegenerate(*canvas->getMotive()))
        fillPanels();
}

void THarmEffectPanel::onResultSelected(TUMotiveCanvas* canvas)
{
    // Must precede the clearing, or the snapshots would hold no notes.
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
