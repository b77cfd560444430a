/*
 * Puts randomly generated motives through randomly chosen effect panels and checks each result for
 * pitch range, note signs and timing. In a cycle one result of each panel becomes the input of the
 * next, so faults that need several effects in a row can appear. A fault is thrown as
 * TCheckFailed, which ends all the cycles, and testEffect turns it into the verdict. Each motive
 * is written to the report before its check, so the report ends with the one that failed.
 */
#include "app/selftest/WayGenerationRun.h"

#include "app/selftest/SelfTestLength.h"
#include "app/selftest/SelfTestRandom.h"
#include "editor/ways/EffectMotivePanel.h"
#include "editor/ways/HarmEffectPanel.h"
#include "editor/ways/RawPanel.h"
#include "engine/MotiveGenerator.h"
#include "engine/Scheme.h"
#include "engine/TurnAnalysis.h"
#include "model/InstanceCounter.h"
#include "model/Notes.h"

#include <exception>
#include <iterator>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Indexed with the same number as the panels, so both must keep the same order.
constexpr const char* kPanelNames[kEffectTestWayCount] = {
    "sequenceUpPanel",     "sequenceDownPanel",     "variationPanel", "repeatPanel",
    "piecePanel",          "rythmPanel",            "otherEffectPanel", "harmSequenceUpPanel",
    "harmSequenceDownPanel", "harmRepeatPanel",     "harmPiecePanel", "harmRhythtPanel",
    "harmOtherPanel",
};
// From this index on, a panel is also given chords and filled a second time.
constexpr int kFirstRelativeWay = 7;

constexpr int kDevelopmentSteps = 20;
constexpr int kMoreSteps = 5;
constexpr int kRhythmLength = 10;

constexpr int kBeatCounts[] = {2, 3};
constexpr short kBeatValues[] = {30, 60, 120};
// Repetition gives weight: 30 fills 20 of the 41 places, 60 and 90 seven each, and the other
// values one each.
constexpr short kRhythmTable[] = {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30,  30,  30,  30,  30, 30, 30, 60,
                                  60, 60, 60, 60, 60, 60, 90, 90, 90, 90, 90, 90, 90, 120, 150, 180, 210, 240, -30, -60};
static_assert(std::size(kRhythmTable) == 41);

// A failed check: it ends the cycles, the report keeps what was written.
struct TCheckFailed {
    std::string step;
    std::string fault;
};

std::string dumpText(const TMotive& m)
{
    std::ostringstream text;
    m.dump(text);
    return text.str();
}

class TEffectRun {
public:
    TEffectRun(const TEffectTestPanels& panels, std::ostream& report) : panels(panels), report(report) {}

    void runCycle(int r);

private:
    void check(const TMotive& m, const std::string& step, bool reportResult);
    void checkResults(int r, int i, TEffectMotivePanel* panel);

    // Both are references, so the panels and the report must outlive the run.
    const TEffectTestPanels& panels;
    std::ostream& report;
};

void TEffectRun::check(const TMotive& m, const std::string& step, bool reportResult)
{
    const std::string fault = motiveFault(m);
    // With reportResult false, a faulty motive gets no result line; a good one gets "result=1"
    // either way.
    if (reportResult || fault.empty())
        report << "result=" << (fault.empty() ? 1 : 0) << "\n\n";
    if (!fault.empty()) {
        std::cout << "Warning" << std::endl;
        throw TCheckFailed{step, fault};
    }
}

void TEffectRun::checkResults(int r, int i, TEffectMotivePanel* panel)
{
    for (int j = 0; j < TEffectMotivePanel::kResultCount; ++j) {
        const TMotive& result = panel->getResult(j)->getMotive();
        report << "Result:\n" << "r=" << r << " i=" << i << " j=" << j << dumpText(result);
        std::ostringstream step;
        step << "cycle " << r << ", step " << i << ", result " << j;
        check(result, step.str(), true);
    }
}

void TEffectRun::runCycle(int r)
{
    const TMeasure measure(kBeatCounts[drawBelow(2)], kBeatValues[drawBelow(3)]);
    const TRhythmList rhythm = randomRhythm(kRhythmTable, kRhythmLength);
    // The upbeat is a multiple of 30 shorter than the measure: a length of 120 gives 0, 30, 60 or
    // 90. Any upbeat makes the motive span two measures, and the turns, anchors and chords are
    // drawn for that count.
    const short zatakt = static_cast<short>(drawBelow(measure.getLength() / 30) * 30);
    const int measureCount = zatakt != 0 ? 2 : 1;
    const std::vector<TTurnWithDirVector> turnLists = randomTurnLists(measureCount);
    // Gives 1 to 7 or -1 to -7, never 0.
    int signature = drawBelow(7) + 1;
    if (drawBelow(2) == 1)
        signature = -signature;
    const TKey key(signature, drawBelow(2) == 1);

    TMotive generated(key, measure, zatakt);
    const std::vector<TLight> anchors = randomAnchors(measureCount);
    const TScheme scheme;
    // The chords have to be in the motive before generateMotive, which is not handed them
    // separately.
    randomChordsForMotive(scheme, generated);
    TMGenerator(key, measure).generateMotive(rhythm, turnLists, anchors, generated);
    report << "Check generation\n" << dumpText(generated);
    check(generated, "cycle " + std::to_string(r) + ", generation", false);

    TMotive current(generated);
    for (int i = 0; i < kDevelopmentSteps; ++i) {
        const int p = drawBelow(kEffectTestWayCount);
        TEffectMotivePanel* panel = panels[static_cast<std::size_t>(p)].get();
        report << "Panel: " << kPanelNames[p] << "->acceptMotive()\n" << dumpText(current) << "\n\n";
        // The panel takes the motive first; a panel that gets chords is then filled again with
        // them, and only that second filling is checked.
        panel->acceptMotive(current);
        if (p >= kFirstRelativeWay) {
            auto* relative = dynamic_cast<THarmEffectPanel*>(panel);
            TChordList chords;
            randomChords(scheme.standardChords, chords, measureCount, current.measure);
            report << "Panel: " << kPanelNames[p] << "->fillPanels()\n" << dumpText(current) << "\n\n";
            if (relative != nullptr) {
                relative->canvasSelected(nullptr);
                relative->setResultChords(chords);
                relative->fillPanels();
            }
        }
        checkResults(r, i, panel);
        current = panel->getResult(drawBelow(TEffectMotivePanel::kResultCount))->getMotive();
    }
    // No motive is handed over here: the panel goes on from what it already holds. i starts at 0
    // again, so a step number in the verdict can belong to either loop; the report's "moreEffect"
    // line tells them apart.
    for (int i = 0; i < kMoreSteps; ++i) {
        const int p = drawBelow(kEffectTestWayCount);
        TEffectMotivePanel* panel = panels[static_cast<std::size_t>(p)].get();
        report << "Panel: " << kPanelNames[p] << "->moreEffect()\n";
        panel->moreEffect();
        checkResults(r, i, panel);
    }
}

}  // namespace

// Returns the first fault as text, empty for a good motive or one without notes. All pitches are
// checked before any timing, rests included, so a range fault hides an earlier timing fault.
std::string motiveFault(const TMotive& m)
{
    for (const TNote& note : m.notes)
        if (!inMelodyRange(note.pitch))
            return "pitch " + std::to_string(note.pitch) + " at tick " + std::to_string(note.time) +
                   " is outside the melody range";
    const int start = m.getStartTime();
    const int length = m.measure.getLength();
    const int end = start + length;
    // Notes must be in order of time. One may begin exactly where the last ended, but not sooner.
    int previousEnd = 0;
    for (const TNote& note : m.notes) {
        const std::string at = " at tick " + std::to_string(note.time);
        const int noteEnd = note.time + note.duration;
        if (!note.isRest() && note.sign != (m.key.isRaisedSeventh(note.pitch) ? 1 : 0))
            return "the note" + at + " has the wrong sign";
        if (note.time < start)
            return "the note" + at + " starts before the motive";
        // With a length of 120, a note from 90 to 150 ends in the next bar with 30 left over and
        // is a fault; one from 90 to 120 ends on the bar line and passes. A length of 0 skips the
        // test, which would divide by it.
        if (length > 0 && noteEnd / length != note.time / length && noteEnd % length != 0)
            return "the note" + at + " crosses a bar line";
        if (noteEnd > end)
            return "the note" + at + " ends after the motive";
        if (note.time < previousEnd)
            return "the note" + at + " starts before the previous note ends";
        previousEnd = noteEnd;
    }
    return {};
}

bool checkMotive(const TMotive& m)
{
    return motiveFault(m).empty();
}

void randomChords(const std::vector<TChord>& standardChords, TChordList& out, int count, const TMeasure& measure)
{
    // Cleared before the early return, so without standard chords the list comes back empty and
    // not with its old content.
    out.clear();
    if (standardChords.empty())
        return;
    for (int k = 0; k < count; ++k) {
        TChord chord = standardChords[static_cast<std::size_t>(drawBelow(static_cast<int>(standardChords.size())))];
        // One chord starts each measure: at 0, 120 and 240 for a length of 120.
        chord.time = k * measure.getLength();
        out.push_back(chord);
    }
}

void randomChordsForMotive(const TScheme& scheme, TMotive& m)
{
    randomChords(scheme.standardChords, m.chords, m.getMeasureCount(), m.measure);
}

// TCheckFailed is not a std::exception, so it has a handler of its own, which keeps the cycle and
// step for the verdict; other exceptions are recorded under "the run".
bool testEffect(const TEffectTestPanels& panels, const std::string& reportPath, TRunVerdict& verdict)
{
    std::ofstream report(reportPath, std::ios::binary | std::ios::trunc);
    bool passed = true;
    try {
        TEffectRun run(panels, report);
        const int cycles = selfTestCycles(kEffectTestCycles);
        for (int r = 0; r < cycles; ++r)
            run.runCycle(r);
    } catch (const TCheckFailed& failed) {
        std::cout << "Warning" << std::endl;
        passed = false;
        verdict.fail(failed.step, failed.fault);
    } catch (const std::exception& error) {
        // Anything else that went wrong is a failure too, never a pass.
        std::cout << "Warning" << std::endl;
        passed = false;
        verdict.fail("the run", error.what());
    }
    traceTestMessage("testEffect");
    return passed;
}
