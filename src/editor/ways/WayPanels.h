#pragma once
// The simple way panels: TBaseRepeatMotivePanel with TSequenceUpMotivePanel,
// TSequenceDownMotivePanel and TRepeatMotivePanel (shifts), TVariationMotivePanel,
// TPieceMotivePanel, TNewRythmMotivePanel (drawn at random, with "more") and
// TOtherEffectsPanel. Each fixes what the way keeps, when it computes and with which
// parameters; the computation itself is the way's computeResult override, which
// calls the engine's way (engine/WayResults.h) for one result.

#include "editor/ways/EffectMotivePanel.h"
#include "engine/WayResults.h"

#include <array>

// Shifts: a working copy of the source, results shifted by the steps of the way.
class TBaseRepeatMotivePanel : public TEffectMotivePanel {
public:
    TBaseRepeatMotivePanel(QWidget* owner, TScheme* scheme, TBaseService* service);

    // The first `count` results from the source shifted by steps[i] positions.
    void shiftResults(const TMotive& source, const std::array<int, kResultCount>& steps, int count);
    // The step of the result being computed, for computeResult.
    int getStep(int resultIndex) const { return steps[static_cast<std::size_t>(resultIndex)]; }
    virtual std::array<int, kResultCount> getSteps() const = 0;
    // The source shifted by the result's step, with fold-back at the melody range.
    void computeResult(int resultIndex, const TMotive& source, TMotive& result) override;

protected:
    // Results shifted from the copy.
    void takeMotive(TMotive& copy) override;

private:
    std::array<int, kResultCount> steps{};
};

class TSequenceUpMotivePanel : public TBaseRepeatMotivePanel {
public:
    using TBaseRepeatMotivePanel::TBaseRepeatMotivePanel;
    std::array<int, kResultCount> getSteps() const override { return kSequenceUpSteps; }
};

class TSequenceDownMotivePanel : public TBaseRepeatMotivePanel {
public:
    using TBaseRepeatMotivePanel::TBaseRepeatMotivePanel;
    std::array<int, kResultCount> getSteps() const override { return kSequenceDownSteps; }
};

// Result 0 keeps the pitches, result 1 an octave lower, result 2 an octave higher.
class TRepeatMotivePanel : public TBaseRepeatMotivePanel {
public:
    using TBaseRepeatMotivePanel::TBaseRepeatMotivePanel;
    std::array<int, kResultCount> getSteps() const override { return kRepeatSteps; }
};

// The ways drawn at random: the source is kept without its chords for "more", and
// the three results are kept distinct: computeResult draws result i distinct from
// the source and from the results taken before it in the same fill.
class TRandomWayPanel : public TEffectMotivePanel {
public:
    TRandomWayPanel(QWidget* owner, TScheme* scheme, TBaseService* service);

    // An undo snapshot of each result, new results from the kept source, all played.
    void moreEffect() override;
    // Whether the kept source gives results at all; a source that does not leaves
    // the results as they are.
    bool canCompute() const { return simpleWayComputes(getWay(), sourceMotive); }
    virtual TSimpleWay getWay() const = 0;
    // Remembers the taken result for the duplicate test of the next ones.
    void finishResult(int resultIndex, TMotive& result) override;

protected:
    // The copy is kept without its chords and the results are drawn from it.
    void takeMotive(TMotive& copy) override;
    void computeFromSource();
    const TWayMotives& getTaken() const { return taken; }

private:
    TWayMotives taken;  // the results of the fill under way, in result order
};

class TVariationMotivePanel : public TRandomWayPanel {
public:
    using TRandomWayPanel::TRandomWayPanel;
    TSimpleWay getWay() const override { return TSimpleWay::Variation; }
    void computeResult(int resultIndex, const TMotive& source, TMotive& result) override;
};

class TPieceMotivePanel : public TRandomWayPanel {
public:
    using TRandomWayPanel::TRandomWayPanel;
    TSimpleWay getWay() const override { return TSimpleWay::Piece; }
    void computeResult(int resultIndex, const TMotive& source, TMotive& result) override;
};

class TNewRythmMotivePanel : public TRandomWayPanel {
public:
    using TRandomWayPanel::TRandomWayPanel;
    TSimpleWay getWay() const override { return TSimpleWay::Rhythm; }
    void computeResult(int resultIndex, const TMotive& source, TMotive& result) override;
};

// Result i is the other-way of type getOtherType(i) of a chordless working copy.
class TOtherEffectsPanel : public TEffectMotivePanel {
public:
    TOtherEffectsPanel(QWidget* owner, TScheme* scheme, TBaseService* service);

    void computeResult(int resultIndex, const TMotive& source, TMotive& result) override;
    static int getOtherType(int resultIndex) { return kOtherTypes[static_cast<std::size_t>(resultIndex)]; }

protected:
    // The copy loses its chords and the results are computed from it.
    void takeMotive(TMotive& copy) override;
};
