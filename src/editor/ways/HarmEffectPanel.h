#pragma once
// THarmEffectPanel: the common part of the relative ways. A source is kept as its
// relations to the harmony (rhythm, turns per measure, anchors); the results are in
// new-chord mode, so that a chord picked on one result goes to all three and the
// way regenerates their melodies over it (fillPanels, each way's own).

#include "editor/ways/EffectMotivePanel.h"
#include "engine/TurnAnalysis.h"
#include "engine/WayResults.h"
#include "model/Notes.h"

#include <vector>

class THarmEffectPanel : public TEffectMotivePanel {
public:
    static constexpr int kResultChordMode = 2;

    // Listens to the three result canvases and sets them to new-chord mode.
    THarmEffectPanel(QWidget* owner, TScheme* scheme, TBaseService* service, bool withMore);
    ~THarmEffectPanel() override;

    // The base's, then the relations are forgotten: nothing regenerates until a new
    // source arrives.
    void setFormat(const TMeasure& measure, const TKey& key, short anacrusis) override;
    // Snapshots, regenerates and plays, when result 0 can be regenerated.
    void moreEffect() override;
    // A result's chords go to all three; then the melodies are regenerated.
    void onResultChordsChanged(TUMotiveCanvas* canvas) override;
    // The others keep an undo snapshot, then all three lose their notes.
    void onResultSelected(TUMotiveCanvas* canvas) override;

    // The way's regeneration of the three results from the kept relations.
    virtual void fillPanels() = 0;
    // Takes the relations of m (a copy) by the engine's analysis: a source without
    // one chord per measure first gets its chord-tone flags from random standard
    // chords of the scheme.
    void analyseSource(const TMotive& m);
    // Relations for every measure of m, and m has a chord for each.
    bool canRegenerate(const TMotive& m) const;

    void setResultChords(const TChordList& chords);
    void clearResultNotes();

    const std::vector<TTurnWithDirVector>& getTurnScheme() const { return relations.turnScheme; }
    const TRhythmList& getRhythm() const { return relations.rhythm; }
    const std::vector<TLight>& getAnchors() const { return relations.anchors; }

protected:
    // Keeps the copy (chords included) and its relations, shows it on the three
    // results and, when it can, regenerates them. Plays nothing.
    void takeMotive(TMotive& copy) override;
    // The three result motives, for the engine's relative ways to rebuild in place.
    TWayResultRefs resultMotives();

    TWayRelations relations;  // of the last source; empty without one
};
