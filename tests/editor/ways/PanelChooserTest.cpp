// The way tabs: pressing and selecting, the caption's look, and motives dragged by a
// grip and dropped on a tab, results of the ways themselves included.

#include "editor/ways/WayPanelRig.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/ways/PanelChooser.h"
#include "editor/canvas/UMotiveCanvas.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>

#include <memory>

namespace {

using namespace way_rig;

// Counts the calls and passes them on, so a test can tell a way chosen again from a request that
// the group dropped because it changes nothing.
class CountingGroup : public TMotivePanelChooserGroup {
public:
    void choose(QWidget* sender) override
    {
        ++chooseCount;
        TMotivePanelChooserGroup::choose(sender);
    }
    int chooseCount = 0;
};

// Differs from its base in refusing motives; it can still be selected and shown like the others.
class RefusingWayPanel : public ShiftWayPanel {
public:
    using ShiftWayPanel::ShiftWayPanel;
    bool canAcceptMotive() override { return false; }
};

class PanelChooserTest : public WayPanelTest {
protected:
    static constexpr int kWays = 3;

    CountingGroup group;
    // Runs parallel to the choosers: the same index means the same way in both lists and in the
    // group.
    std::vector<ShiftWayPanel*> panels;
    std::vector<TPanelChooser*> choosers;
    // A card's staff and grip, as the period panel has them.
    TMotive cardMotive = sourceMotive();
    TUMotiveCanvas* card = nullptr;
    TDragged* cardGrip = nullptr;

    void SetUp() override
    {
        const char* captions[kWays] = {"Sequence Up", "Sequence Down", "Variation"};
        for (int i = 0; i < kWays; ++i) {
            // Way 2 is the refusing one; the tests below rely on that index.
            ShiftWayPanel* panel = i == 2 ? new RefusingWayPanel(&host, &service) : new ShiftWayPanel(&host, &service);
            // Hidden explicitly, so that every way starts out as not shown and isHidden() has a
            // definite state to report.
            panel->hide();
            panels.push_back(panel);
            auto* chooser = new TPanelChooser(&host, panel, captions[i]);
            chooser->resize(130, 24);
            choosers.push_back(chooser);
            // The order of adding fixes the indices that selectIndex() and getPanel() take.
            group.addChooser(chooser);
        }
        // The canvas works on the fixture's motive itself, so a test can change the card by
        // writing to that motive.
        card = new TUMotiveCanvas(&host, &cardMotive, &service);
        cardGrip = new TDragged(&host, card);
    }

    std::vector<bool> pressedStates() const
    {
        std::vector<bool> states;
        for (const TPanelChooser* chooser : choosers)
            states.push_back(chooser->isPressed());
        return states;
    }
    std::vector<bool> shownStates() const
    {
        std::vector<bool> states;
        // Asks for isHidden() because the host is not shown in these tests: isVisible() would be
        // false for a way that the group has just shown.
        for (const ShiftWayPanel* panel : panels)
            states.push_back(!panel->isHidden());
        return states;
    }
    std::vector<std::vector<int>> resultPitches(int way) const
    {
        std::vector<std::vector<int>> pitches;
        for (int i = 0; i < 3; ++i)
            pitches.push_back(pitchesOf(panels[static_cast<std::size_t>(way)]->getResult(i)->getMotive()));
        return pitches;
    }
};

TEST_F(PanelChooserTest, PressingOrSelectingShowsOnlyThatWay)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<bool> pressed;
        std::vector<bool> shown;
        int chooseCount;  // total so far
    };
    // The steps build on one another, each starting from the state the last one left. Choosing the
    // way that is already pressed, or an index outside 0 to 2, changes nothing and leaves the
    // count as it was. The last step shows the refusing way, since refusing concerns motives and
    // not selection.
    const Step steps[] = {
        {"select 1", [&] { group.selectIndex(1); }, {false, true, false}, {false, true, false}, 1},
        {"select 1 again", [&] { group.selectIndex(1); }, {false, true, false}, {false, true, false}, 1},
        {"press 0", [&] { choosers[0]->panelMouseDown(); }, {true, false, false}, {true, false, false}, 2},
        {"press 0 again", [&] { choosers[0]->panelMouseDown(); }, {true, false, false}, {true, false, false}, 2},
        {"select past the end", [&] { group.selectIndex(3); }, {true, false, false}, {true, false, false}, 2},
        {"select -1", [&] { group.selectIndex(-1); }, {true, false, false}, {true, false, false}, 2},
        {"select 2", [&] { group.selectIndex(2); }, {false, false, true}, {false, false, true}, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(pressedStates(), step.pressed);
        EXPECT_EQ(shownStates(), step.shown);
        EXPECT_EQ(group.chooseCount, step.chooseCount);
    }
    EXPECT_EQ(group.getPanel(0), panels[0]);
    EXPECT_EQ(group.getPanel(2), panels[2]);
    EXPECT_EQ(group.getPanel(3), nullptr);
    EXPECT_EQ(choosers[1]->group, &group);
    EXPECT_TRUE(choosers[1]->acceptDrops());
}

TEST_F(PanelChooserTest, PressedCaptionSitsOnePixelRightAndDownOfTheReleasedOne)
{
    // The caption's dark pixels inside the frame.
    auto captionBox = [&](TPanelChooser& chooser) {
        // All buffered panels draw into this one buffer, so it holds whatever was drawn last. The
        // chooser to be measured must be redrawn right before the box is taken.
        const TCustomBitmap& buffer = TCommonBufferedPanel::sharedBuffer();
        // Starts empty and grows by each dark pixel to the smallest rectangle around them. Two
        // pixels are left out on each side so that the frame doesn't count.
        QRect box;
        for (int y = 2; y < chooser.height() - 2; ++y)
            for (int x = 2; x < chooser.width() - 2; ++x)
                if (qGray(buffer.pixel(x, y)) < 0x60)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    TPanelChooser& chooser = *choosers[1];
    chooser.setPressed(false);
    const QRect released = captionBox(chooser);
    chooser.setPressed(true);
    const QRect pressed = captionBox(chooser);
    ASSERT_FALSE(released.isEmpty());
    EXPECT_EQ(pressed, released.translated(1, 1));
    const int natural = chooser.getNaturalWidth();
    // The natural width is the caption's advance plus 8. The advance can exceed the inked box by
    // the space at the sides of the letters, hence a range and not an exact width.
    EXPECT_GE(natural - 8, released.width());
    EXPECT_LE(natural - 8, released.width() + 10) << "the caption's advance, not more";
    EXPECT_GT(choosers[0]->getNaturalWidth(), 0);
    EXPECT_LT(choosers[0]->getNaturalWidth(), natural) << "Sequence Up is shorter than Sequence Down";

    // Centred: 20 pixels wider moves the caption 10 to the right.
    chooser.resize(chooser.width() + 20, chooser.height());
    // Redraws the caption at the new width before the buffer is read again.
    chooser.setPressed(false);
    EXPECT_EQ(captionBox(chooser), released.translated(10, 0));
}

TEST_F(PanelChooserTest, DragOverAcceptsGripsOfMotiveCanvasesOverAcceptingWays)
{
    // Two ways for a grip to be unfit: it drags no control at all, or it drags a widget that is
    // not a motive canvas.
    TDragged bareGrip(&host, nullptr);
    TDragged otherControlGrip(&host, &host);
    struct Row {
        const char* what;
        int way;
        const TDragged* source;
        bool accept;
    };
    // The card grip appears over way 0 and over way 2, so the last row's refusal is due to the way
    // and not to the grip.
    const Row rows[] = {
        {"card grip", 0, cardGrip, true},
        {"result grip", 1, panels[0]->getResult(2)->getGrip(), true},
        {"grip without a control", 0, &bareGrip, false},
        {"grip of something else", 0, &otherControlGrip, false},
        {"no grip", 0, nullptr, false},
        {"refusing way", 2, cardGrip, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(group.chooserDragOver(choosers[static_cast<std::size_t>(row.way)], row.source), row.accept)
            << row.what;

    // Dragged data that no grip carries is refused by the chooser itself.
    QMimeData text;
    text.setText("Sequence Up");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Accepted beforehand, so a chooser that ignored the event would leave it accepted and fail
    // the check.
    enter.setAccepted(true);
    QCoreApplication::sendEvent(choosers[0], &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(PanelChooserTest, DropOnATabHandsTheMotiveToItsWayAndShowsIt)
{
    // Another way is showing first, so the drop itself has to switch to way 1.
    group.selectIndex(0);
    group.chooserDragDrop(choosers[1], cardGrip, 3, 4);
    EXPECT_EQ(panels[1]->accepted, 1);
    // Result i is the source raised by i + 1: 20, 22, 33 becomes 21, 23, 34 on result 0 and 23,
    // 25, 36 on result 2.
    EXPECT_EQ(resultPitches(1), (std::vector<std::vector<int>>{{21, 23, 34}, {22, 24, 35}, {23, 25, 36}}));
    EXPECT_EQ(pressedStates(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(shownStates(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(panels[0]->accepted, 0);
    EXPECT_EQ(cardMotive.notes.size(), 3u) << "the card keeps its motive";

    // On the way already shown: new results, still shown.
    cardMotive.notes.front().pitch = 13;
    group.chooserDragDrop(choosers[1], cardGrip, 0, 0);
    EXPECT_EQ(panels[1]->accepted, 2);
    EXPECT_EQ(resultPitches(1)[0], (std::vector<int>{14, 23, 34}));
    EXPECT_EQ(shownStates(), (std::vector<bool>{false, true, false}));

    // A refusing way's tab ends pressed, but nothing is handed over or shown.
    group.chooserDragDrop(choosers[2], cardGrip, 0, 0);
    EXPECT_EQ(panels[2]->accepted, 0);
    EXPECT_TRUE(choosers[2]->isPressed());
    EXPECT_EQ(shownStates(), (std::vector<bool>{false, true, false}));

    // A grip without a universal canvas is ignored altogether.
    TDragged bareGrip(&host, nullptr);
    group.chooserDragDrop(choosers[0], &bareGrip, 0, 0);
    EXPECT_FALSE(choosers[0]->isPressed());
    EXPECT_EQ(panels[0]->accepted, 0);
}

TEST_F(PanelChooserTest, ADropOnAnAcceptingWayStopsThePlayerBeforeTheWayTakesTheMotive)
{
    struct Row {
        const char* what;
        int onto;
        bool taken;
        bool playingAfter;
    };
    const Row rows[] = {
        {"accepting way", 1, true, false},
        {"refusing way", 2, false, true},
    };
    // Fills way 0, so that playAll() below has something to queue.
    group.chooserDragDrop(choosers[0], cardGrip, 0, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ShiftWayPanel& panel = *panels[static_cast<std::size_t>(row.onto)];
        panels[0]->playAll();
        ASSERT_TRUE(service.motivePlayer.isPlaying());
        // Starts as true so that a false afterwards must have been recorded while the way took the
        // motive. A refusing way records nothing, so the flag is checked for the accepting one
        // alone.
        panel.playingWhenTaken = true;
        group.chooserDragDrop(choosers[static_cast<std::size_t>(row.onto)], cardGrip, 0, 0);
        EXPECT_EQ(panel.accepted, row.taken ? 1 : 0);
        if (row.taken) {
            EXPECT_FALSE(panel.playingWhenTaken) << "the way computes after the player stopped";
        }
        EXPECT_EQ(service.motivePlayer.isPlaying(), row.playingAfter);
        // The refusing row leaves the player running; each row ends with it stopped.
        service.motivePlayer.stopPlaying();
    }
}

TEST_F(PanelChooserTest, AResultDroppedBackOnAWayTabIsCopiedBeforeTheWayEmptiesItsResults)
{
    struct Row {
        const char* what;
        int from;      // the way whose result 1 is dropped
        int onto;
        std::vector<int> result0;  // of the receiving way: result 1 shifted up by 1
    };
    // Way 0's result 1 is the card shifted by 2: 22, 24, 35.
    const Row rows[] = {
        {"onto its own tab", 0, 0, {23, 25, 36}},
        {"onto another way's tab", 0, 1, {24, 26, 37}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Refills way 0 for each row. The first row replaces its results, so without this the
        // second would drop a different motive and the check for 22, 24, 35 would fail.
        group.chooserDragDrop(choosers[0], cardGrip, 0, 0);
        if (row.onto != 0) {
            // Another way that has results of its own already.
            group.chooserDragDrop(choosers[static_cast<std::size_t>(row.onto)], cardGrip, 0, 0);
        }
        // A copy made before the drop: on its own tab the drop overwrites the very motive these
        // pitches are read from.
        std::vector<int> dropped = pitchesOf(panels[static_cast<std::size_t>(row.from)]->getResult(1)->getMotive());
        ASSERT_EQ(dropped, (std::vector<int>{22, 24, 35}));
        TDragged* grip = panels[static_cast<std::size_t>(row.from)]->getResult(1)->getGrip();
        // In the first row the grip's canvas belongs to the way that receives the drop. If the way
        // emptied its results while still reading from that canvas, the source would be gone and
        // the results would come out without notes.
        group.chooserDragDrop(choosers[static_cast<std::size_t>(row.onto)], grip, 0, 0);
        const auto pitches = resultPitches(row.onto);
        // Counted from the dropped result and not from the card: 22, 24, 35 gives 23, 25, 36 on
        // result 0 and 25, 27, 38 on result 2.
        const std::vector<int> shifted{dropped[0] + 1, dropped[1] + 1, dropped[2] + 1};
        EXPECT_EQ(pitches[0], shifted);
        EXPECT_EQ(pitches[2], (std::vector<int>{dropped[0] + 3, dropped[1] + 3, dropped[2] + 3}));
        EXPECT_EQ(shownStates()[static_cast<std::size_t>(row.onto)], true);
    }
}

}  // namespace
