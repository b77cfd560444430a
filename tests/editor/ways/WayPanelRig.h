#pragma once
// Way panels over the fakes: a test way whose computation is a plain shift (result i
// moves every pitch up by i + 1), draws fixed through the program's random seam,
// and a host window for panels and choosers.

#include "editor/EditorFixture.h"
#include "editor/FakeServices.h"
#include "editor/period/PeriodPanelRig.h"

#include "editor/ways/EffectMotivePanel.h"
#include "editor/ways/RawPanel.h"
#include "model/Random.h"
#include "support/FakeAsistent.h"
#include "support/ManualTimer.h"
#include "support/RecordingMidi.h"

#include <QWidget>

#include <cstddef>
#include <tuple>
#include <vector>

namespace way_rig {

// As the ways that keep nothing do: empty the results, then compute them from the
// copy acceptMotive hands over (the source may be a result of this very panel).
class ShiftWayPanel : public TEffectMotivePanel {
public:
    ShiftWayPanel(QWidget* owner, TBaseService* service, bool withMore = false)
        : TEffectMotivePanel(owner, service->getScheme(), service, withMore)
    {
    }

    void takeMotive(TMotive& source) override
    {
        ++accepted;
        playingWhenTaken = getService()->getMotivePlayer()->isPlaying();
        clearResultHistories();
        fillResults(source);
    }
    void computeResult(int resultIndex, const TMotive& source, TMotive& result) override
    {
        result.notes = source.notes;
        for (TNote& note : result.notes)
            note.pitch += resultIndex + 1;
    }
    void moreEffect() override { ++moreCount; }

    int accepted = 0;
    int moreCount = 0;
    bool playingWhenTaken = false;
};

// Hands out the given draws in order, then the last again; counts them.
class ScriptedDraws {
public:
    explicit ScriptedDraws(std::vector<int> draws) : draws(std::move(draws))
    {
        previous = replaceRandomSource([this] {
            const int value = this->draws[std::min(count, this->draws.size() - 1)];
            ++count;
            return value;
        });
    }
    ~ScriptedDraws() { replaceRandomSource(previous); }
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;

    std::size_t drawn() const { return count; }

private:
    std::vector<int> draws;
    std::size_t count = 0;
    TRandomSource previous;
};

inline std::vector<int> pitchesOf(const TMotive& motive)
{
    std::vector<int> pitches;
    for (const TNote& note : motive.notes)
        pitches.push_back(note.pitch);
    return pitches;
}

// The fakes with a 2/4 C-major piece and a message panel recording the posts.
class WayPanelTest : public EditorTest {
protected:
    testing_support::ScopedRecordingDriver midi;
    testing_support::ScopedManualTimers timers;
    testing_support::FakeAsistent assistant;
    editor_fakes::TFakeBaseService service{&assistant};
    period_rig::RecordingPostPanel postPanel;
    QWidget host;

    WayPanelTest()
    {
        service.postPanel = &postPanel;
        service.periodData.key = TKey(0, false);
        service.periodData.measure = TMeasure(2, 120);
        service.periodData.zatakt = 0;
    }
    void TearDown() override { service.motivePlayer.detachListenersAndStop(); }

    // (0,60,p20)(60,60,p22)(120,120,p33) in C major, 2/4.
    static TMotive sourceMotive()
    {
        TMotive motive(TKey(0, false), TMeasure(2, 120), 0);
        motive.notes = {TNote(0, 20, 60), TNote(60, 22, 60), TNote(120, 33, 120)};
        return motive;
    }
};

// A motive's notes as (time, duration, pitch), for comparing with a table.
using Shape = std::tuple<int, int, int>;
inline std::vector<Shape> shapeOf(const TMotive& motive)
{
    std::vector<Shape> shape;
    for (const TNote& note : motive.notes)
        shape.emplace_back(note.time, note.duration, note.pitch);
    return shape;
}

}  // namespace way_rig
