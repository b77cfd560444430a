// The generation and way self-test: its motive check, its random chords, and one
// whole run on the main window's real way panels.

#include "app/selftest/WayGenerationRun.h"
#include "app/selftest/SelfTestLength.h"
#include "app/MainWindowFixture.h"

#include "editor/ways/EffectMotivePanel.h"
#include "editor/ways/RawPanel.h"
#include "editor/ways/WayPanels.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace app_test {
namespace {

// The first pitch position of the key that is its raised seventh.
int raisedSeventhIn(const TKey& key)
{
    // The scan stays inside 13 to 34, because the table below expects 12 and 35 to be refused as
    // out of range. A seventh found here can therefore fail only on its sign.
    for (int pitch = 13; pitch <= 34; ++pitch)
        if (key.isRaisedSeventh(pitch))
            return pitch;
    return -1;
}

// The note comes in by value, so the caller's note stays as it was and a table row can build a
// signed note in one expression.
TNote signed_(TNote note, std::uint8_t sign)
{
    note.sign = sign;
    return note;
}

TEST(EffectSelfTest, TheMotiveCheckFindsEachBrokenRule)
{
    const TKey aMinor(0, true);
    const int seventh = raisedSeventhIn(aMinor);
    // Without this stop, the -1 for "none found" would go into the rows below as a pitch.
    ASSERT_NE(seventh, -1);
    struct Case {
        const char* name;
        short zatakt;  // 2/4: without one the content is 0..240, with 60 it is 180..420
        TNoteList notes;
        const char* fault;  // what the fault names; empty when well formed
    };
    // A note is given by time, pitch and duration. With the upbeat of 60 the content starts at 240
    // - 60 = 180 and the bar line lies at 240: 180 + 60 ends on it, 180 + 120 = 300 runs over it.
    // The last row's note ends at 480, past 420; it runs over the bar line too, yet the fault has
    // to name the motive's end.
    const Case cases[] = {
        {"well formed", 0, {TNote(0, 20, 120), TNote(120, 22, 120)}, ""},
        {"ends on the bar line", 60, {TNote(180, 20, 60), TNote(240, 22, 180)}, ""},
        {"crosses the bar line", 60, {TNote(180, 20, 120)}, "crosses a bar line"},
        {"below the range", 0, {TNote(0, 12, 120)}, "melody range"},
        {"above the range", 0, {TNote(0, 35, 120)}, "melody range"},
        {"raised seventh without its sharp", 0, {TNote(0, seventh, 120)}, "wrong sign"},
        {"raised seventh with its sharp", 0, {signed_(TNote(0, seventh, 120), 1)}, ""},
        {"a sharp where none belongs", 0, {signed_(TNote(0, seventh + 1, 120), 1)}, "wrong sign"},
        {"overlapping notes", 0, {TNote(0, 20, 120), TNote(60, 22, 60)}, "previous note"},
        {"before the content", 60, {TNote(120, 20, 60)}, "starts before the motive"},
        {"after the content", 60, {TNote(180, 20, 300)}, "ends after the motive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMotive m(aMinor, TMeasure(2, 120), c.zatakt);
        m.notes = c.notes;
        const std::string fault = motiveFault(m);
        // The yes-or-no check and the fault text must agree on every row: true exactly when there
        // is no fault.
        EXPECT_EQ(checkMotive(m), fault.empty());
        // A search for an empty text succeeds in any string, so a well-formed row needs the exact
        // comparison; the others look for just a part of the message.
        if (std::string(c.fault).empty())
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

TEST(EffectSelfTest, RandomChordsStandOneAMeasureFromTickZero)
{
    const TScheme scheme;
    TChordList chords(5);  // emptied first
    // Three beats of 60 make a measure of 180, so the three chords must stand at 0, 180 and 360.
    // The five chords already in the list must not add to the count.
    randomChords(scheme.standardChords, chords, 3, TMeasure(3, 60));
    ASSERT_EQ(chords.size(), 3u);
    int expectedTime = 0;
    for (const TChord& chord : chords) {
        EXPECT_EQ(chord.time, expectedTime);
        expectedTime += 180;
    }

    TMotive m(TKey(-2, false), TMeasure(2, 120), 60);
    randomChordsForMotive(scheme, m);
    // With an upbeat the motive spans a bar line, so the expected number of chords is taken from
    // the motive itself instead of being written out here.
    EXPECT_EQ(static_cast<int>(m.chords.size()), m.getMeasureCount());
    EXPECT_TRUE(m.hasAllChords());
}

using EffectSelfTestRun = OpenMainWindowTest;

TEST_F(EffectSelfTestRun, AWholeRunPassesReportsEveryStepAndGivesThePanelsBackToThePiece)
{
    QAction* item = nullptr;
    for (QAction* candidate : probe(window).testMenu()->actions())
        if (candidate->text() == "test effect")
            item = candidate;
    ASSERT_NE(item, nullptr);
    // The fixed seed makes everything drawn from std::rand repeat on the same C library, so a
    // failing run can be repeated.
    std::srand(20261212);
    testing_support::MessageRecorder messages;
    // The message and the report are read right after this call, so the whole run has to finish
    // inside it.
    item->trigger();

    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].first.find("passed"), std::string::npos) << messages.messages[0].first;
    const std::string report = readFile(programFolder() + "logs/effects.txt");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test of the report's first lines.
    EXPECT_EQ(report.rfind("Check generation\nMOTIVE:\n", 0), 0u);
    EXPECT_NE(report.find("->acceptMotive()\n"), std::string::npos);
    EXPECT_NE(report.find("->fillPanels()\n"), std::string::npos);
    // Every cycle ran to its last development step.
    const std::string lastCycle = "r=" + std::to_string(selfTestCycles(kEffectTestCycles) - 1);
    EXPECT_NE(report.find(lastCycle + " i=19 j=2MOTIVE:"), std::string::npos);
    EXPECT_NE(report.find(lastCycle + " i=4 j=2MOTIVE:"), std::string::npos);
    EXPECT_EQ(report.find("result=0"), std::string::npos);
    // The expected ending is 11 characters long: a line break, the 8 of "result=1" and two more
    // line breaks.
    EXPECT_EQ(report.substr(report.size() - 11), "\nresult=1\n\n");

    // No result keeps a foreign key or meter that could be dropped into the piece.
    for (const auto& panel : probe(window).wayPanels()) {
        for (int j = 0; j < TEffectMotivePanel::kResultCount; ++j) {
            const TMotive& result = panel->getResult(j)->getMotive();
            EXPECT_EQ(result.measure.getLength(), window->getPeriodData()->measure.getLength());
            EXPECT_EQ(result.key, window->getPeriodData()->key);
            EXPECT_EQ(result.zatakt, window->getPeriodData()->zatakt);
        }
    }
}

// A way that breaks while it computes: whatever it throws fails the run at once,
// with what broke; it is never a pass.
class TBrokenWayPanel : public TSequenceUpMotivePanel {
public:
    using TSequenceUpMotivePanel::TSequenceUpMotivePanel;
    void computeResult(int, const TMotive&, TMotive&) override { throw std::runtime_error("the way broke"); }
};

TEST_F(EffectSelfTestRun, AWayThatThrowsFailsTheRunWithWhatBroke)
{
    TEffectTestPanels panels;
    // Every slot gets a breaking way, so the run fails whichever panel computes first.
    for (auto& panel : panels)
        panel = std::make_unique<TBrokenWayPanel>(probe(window).client(), window->getScheme(), window.get());
    TRunVerdict verdict("test effect");
    std::srand(20261212);
    // The exception must not leave the call: it comes back as false, with its text kept in the
    // verdict.
    EXPECT_FALSE(testEffect(panels, programFolder() + "effects.txt", verdict));
    EXPECT_TRUE(verdict.hasFailed());
    EXPECT_EQ(verdict.getFailure(), "the run: the way broke");
    // The text handed in for a pass must not show up once the verdict has failed; the sentence is
    // built from the test's name and the failure.
    EXPECT_EQ(verdict.text("passed."), "The self-test \"test effect\" failed at the run: the way broke.");
}

}  // namespace
}  // namespace app_test
