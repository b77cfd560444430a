#pragma once
// The simple way panels: TBaseRepeatMotivePanel with TSequenceUpMotivePanel,
// TSequenceDownMotivePanel and TRepeatMotivePanel (shifts), TVariationMotivePanel,
// TPieceMotivePanel, TNewRythmMotivePanel (drawn at random, with "more") and
// TOtherEffectsPanel. Each fixes what the way keeps, when it computes and with which
// parameters; the computation itself is the way's computeResult override, which
// calls the engine's way for one result.

#include "editor/EffectMotivePanel.h"

#include <array>

// Shifts: a working copy of the source, results shifted by the steps of the way.
class TBaseRepeatMotivePanel : public TEffectMotivePanel {
public:
    TBaseRepeatMotivePanel(QWidget* owner, TScheme* scheme, TBaseService* service);

    void acceptMotive(TMotive& source) override;
    // The first `count` results from the source shifted by steps[i] positions.
    void shiftResults(const TMotive& source, const std::array<int, kResultCount>& steps, int count);
    // The step of the result being computed, for computeResult.
    int getStep(int resultIndex) const { return steps[static_cast<std::size_t>(resultIndex)]; }
    virtual std::array<int, kResultCount> getSteps() const = 0;

private:
    std::array<int, kResultCount> steps{};
};

class TSequenceUpMotivePanel : public TBaseRepeatMotivePanel {
public:
    using TBaseRepeatMotivePanel::TBaseRepeatMotivePanel;
    std::array<int, kResultCount> getSteps() const override { return {1, 2, 3}; }
};

class TSequenceDownMotivePanel : public TBaseRepeatMotivePanel {
public:
    using TBaseRepeatMotivePanel::TBaseRepeatMotivePanel;
    std::array<int, kResultCount> getSteps() const override { return {-1, -2, -3}; }
};

// Result 0 keeps the pitches, result 1 an octave lower, result 2 an octave higher.
class TRepeatMotivePanel : public TBaseRepeatMotivePanel {
public:
    using TBaseRepeatMotivePanel::TBaseRepeatMotivePanel;
    std::array<int, kResultCount> getSteps() const override { return {0, -7, 7}; }
};

// The ways drawn at random: the source is kept without its chords for "more", and
// the three results are kept distinct (computeResult draws one candidate).
class TRandomWayPanel : public TEffectMotivePanel {
public:
    TRandomWayPanel(QWidget* owner, TScheme* scheme, TBaseService* service);

    void acceptMotive(TMotive& source) override;
    // An undo snapshot of each result, new results from the kept source, all played.
    void moreEffect() override;
    // Whether the kept source gives results at all; a source that does not leaves
    // the results as they are.
    virtual bool canCompute() const { return true; }

protected:
    void computeFromSource();
};

class TVariationMotivePanel : public TRandomWayPanel {
public:
    using TRandomWayPanel::TRandomWayPanel;
    // Nothing from a source without notes.
    bool canCompute() const override;
};

class TPieceMotivePanel : public TRandomWayPanel {
public:
    using TRandomWayPanel::TRandomWayPanel;
    // Nothing from a one-note source (a piece of it would be all of it).
    bool canCompute() const override;
};

class TNewRythmMotivePanel : public TRandomWayPanel {
public:
    using TRandomWayPanel::TRandomWayPanel;
};

// Result i is the other-way of type getOtherType(i) of a chordless working copy.
class TOtherEffectsPanel : public TEffectMotivePanel {
public:
    TOtherEffectsPanel(QWidget* owner, TScheme* scheme, TBaseService* service);

    void acceptMotive(TMotive& source) override;
    static int getOtherType(int resultIndex) { return kTypes[static_cast<std::size_t>(resultIndex)]; }

private:
    static constexpr std::array<int, kResultCount> kTypes{0, 3, 5};
};
