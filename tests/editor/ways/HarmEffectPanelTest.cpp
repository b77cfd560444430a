// The relative ways' common part: relations kept from a source, results in new-chord
// mode, chords handed to all three results, when regeneration runs and when not.

#include "editor/ways/WayPanelRig.h"

#include "editor/ways/HarmEffectPanel.h"
#include "model/Chords.h"

#include <gtest/gtest.h>

namespace {

using namespace way_rig;

// Regenerates result i as one note on the first anchor plus i.
class AnchorWay : public THarmEffectPanel {
public:
    // The last argument asks for the "more" button, which the format test presses.
    AnchorWay(QWidget* owner, TBaseService* service) : THarmEffectPanel(owner, service->getScheme(), service, true) {}

    // Reads the first anchor without checking that there is one, so the common part may call it
    // just when a source with chords has been analysed.
    void fillPanels() override
    {
        ++fills;
        for (int i = 0; i < kResultCount; ++i) {
            TNoteList notes{TNote(0, relations.anchors.front().pitch + i, 240)};
            getResult(i)->getMotive().setNotes(notes);
        }
    }
    // Tells a regeneration apart from results that merely look the same.
    int fills = 0;
};

class HarmEffectPanelTest : public WayPanelTest {
protected:
    // The host is its Qt parent and deletes it.
    AnchorWay* panel = new AnchorWay(&host, &service);

    // One chord over the whole source, so the analysis gives one turn and one anchor.
    static TMotive chordedSource()
    {
        TMotive source = sourceMotive();
        source.chords = {createTonicThreeChord()};
        return source;
    }
    std::vector<std::vector<int>> resultPitches() const
    {
        return {pitchesOf(panel->getResult(0)->getMotive()), pitchesOf(panel->getResult(1)->getMotive()),
                pitchesOf(panel->getResult(2)->getMotive())};
    }
};

TEST_F(HarmEffectPanelTest, ASourceWithChordsIsAnalysedAndRegenerated)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panel->getResult(i)->getCanvas()->getChordMode(), 2) << i;
    TMotive source = chordedSource();
    panel->acceptMotive(source);
    EXPECT_EQ(panel->getTurnScheme().size(), 1u);
    ASSERT_EQ(panel->getAnchors().size(), 1u);
    // The pitch of the source's first note; the three results then follow as 20, 21 and 22.
    EXPECT_EQ(panel->getAnchors().front().pitch, 20);
    EXPECT_FALSE(panel->getRhythm().empty());
    EXPECT_EQ(panel->fills, 1);
    EXPECT_EQ(resultPitches(), (std::vector<std::vector<int>>{{20}, {21}, {22}}));
    // fillPanels() above sets notes alone, so the chord on each result was put there by the common
    // part.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panel->getResult(i)->getMotive().chords.size(), 1u) << i;
    EXPECT_EQ(panel->getSourceMotive().chords.size(), 1u) << "kept with its chords";
}

TEST_F(HarmEffectPanelTest, ASourceWithoutChordsIsShownUntilAChordIsPickedOnAResult)
{
    TMotive source = sourceMotive();
    panel->acceptMotive(source);
    EXPECT_EQ(panel->fills, 0);
    EXPECT_EQ(resultPitches()[2], (std::vector<int>{20, 22, 33})) << "the source itself, on every result";

    // New-chord mode on result 1: selected first (the others keep a snapshot, all lose
    // their notes), then the chord picked.
    TUMotiveCanvas* picked = panel->getResult(1)->getCanvas();
    picked->notifyCanvasSelected();
    EXPECT_EQ(panel->getResult(0)->getCanvas()->getHistorySize(), 1);
    EXPECT_EQ(panel->getResult(1)->getCanvas()->getHistorySize(), 0);
    EXPECT_EQ(panel->getResult(2)->getCanvas()->getHistorySize(), 1);
    EXPECT_EQ(resultPitches(), (std::vector<std::vector<int>>{{}, {}, {}}));

    // Writing into the motive tells nobody; the way hears of the chord through the notification
    // that follows.
    panel->getResult(1)->getMotive().chords = {createTonicThreeChord()};
    picked->notifyChordsChanged();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panel->getResult(i)->getMotive().chords, panel->getResult(1)->getMotive().chords) << i;
    EXPECT_EQ(panel->fills, 1);
    // The results had lost their notes by now, so the anchor 20 comes from the source kept since
    // acceptMotive(), analysed with the picked chord.
    EXPECT_EQ(resultPitches(), (std::vector<std::vector<int>>{{20}, {21}, {22}}));
}

TEST_F(HarmEffectPanelTest, AfterANewFormatNothingRegeneratesUntilANewSource)
{
    TMotive source = chordedSource();
    panel->acceptMotive(source);
    panel->getMoreButton()->buttonDown();
    EXPECT_EQ(panel->fills, 2);
    EXPECT_EQ(panel->getResult(0)->getCanvas()->getHistorySize(), 1) << "more snapshots first";

    // Drops the relations taken from the source. From here on there is no anchor that fillPanels()
    // could read, so regenerating has to stay off until another source arrives.
    panel->setFormat(TMeasure(2, 120), TKey(0, false), 0);
    EXPECT_TRUE(panel->getTurnScheme().empty());
    EXPECT_TRUE(panel->getRhythm().empty());
    EXPECT_TRUE(panel->getAnchors().empty());
    panel->getResult(0)->getMotive().chords = {createTonicThreeChord()};
    // Both triggers are tried, a changed chord and "more". The count stays at 2, and the empty
    // history shows that "more" takes no snapshot when it has nothing to regenerate.
    panel->getResult(0)->getCanvas()->notifyChordsChanged();
    panel->getMoreButton()->buttonDown();
    EXPECT_EQ(panel->fills, 2);
    EXPECT_EQ(panel->getResult(0)->getCanvas()->getHistorySize(), 0);
}

}  // namespace
