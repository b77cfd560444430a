// TMainWindow's way panels: the thirteen panels sharing one area, their tabs in
// two rows, the numbering of their results for the message panel, and the
// lookups the demonstrations use.

#include "app/window/MainWindow.h"

#include "editor/ways/EffectMotivePanel.h"
#include "editor/ways/PanelChooser.h"
#include "editor/ways/RawPanel.h"
#include "editor/ways/RelativeWayPanels.h"
#include "editor/ways/WayPanels.h"

#include <algorithm>

namespace {

// With a tab height of 20 the upper row spans 6 to 26, which leaves 5 pixels before the lower row
// at 31.
constexpr int kChooserRowTops[2] = {6, 31};
constexpr int kChooserHeight = 20;
constexpr int kChooserColumnGap = 6;
constexpr int kHelpTop = 16;
constexpr int kBlockGap = 60;  // between the simple and the relative ways' tabs

// The tabs in tab order: the bundle key and the panel's index in creation order.
struct TWayTab {
    const char* key;
    int panel;
};
// Tab order is not creation order: tab 5, "other", shows panel 6, while tab 6, "rhythm", shows
// panel 5. chooserGroup counts by tab and wayPanels by creation, so an index for one must not be
// used with the other.
constexpr TWayTab kWayTabs[TMainWindow::kWayCount] = {
    {"sequence up", 0},      {"sequence down", 1},      {"variation", 2},   {"repeat", 3},
    {"piece", 4},            {"other", 6},              {"rhythm", 5},      {"rel. sequence up", 7},
    {"rel. sequence down", 8}, {"rel. rhythm", 11},     {"rel. repeat", 9}, {"rel. piece", 10},
    {"rel. other", 12},
};
// Tabs 0 to 6 are the simple ways and 7 to 12 the relative ones; createHowToPanel splits the
// layout here.
constexpr int kSimpleTabCount = 7;

}  // namespace

void TMainWindow::createWayPanels()
{
    QWidget* owner = client;
    // The order is fixed by the panel numbers in kWayTabs and by the demonstration targets, which
    // use 0 and 7. Moving a panel means changing those as well.
    wayPanels = {
        new TSequenceUpMotivePanel(owner, &scheme, this),   new TSequenceDownMotivePanel(owner, &scheme, this),
        new TVariationMotivePanel(owner, &scheme, this),    new TRepeatMotivePanel(owner, &scheme, this),
        new TPieceMotivePanel(owner, &scheme, this),        new TNewRythmMotivePanel(owner, &scheme, this),
        new TOtherEffectsPanel(owner, &scheme, this),       new THarmSequenceUpPanel(owner, &scheme, this),
        new THarmSequenceDownPanel(owner, &scheme, this),   new THarmRepeatPanel(owner, &scheme, this),
        new THarmPiecePanel(owner, &scheme, this),          new THarmRhythmPanel(owner, &scheme, this),
        new THarmOtherPanel(owner, &scheme, this),
    };
    // All panels take the same rectangle and start hidden, so that they do not cover one another
    // before a tab is selected.
    for (TEffectMotivePanel* panel : wayPanels) {
        panel->setGeometry(3, 38, 1011, 215);
        panel->hide();
    }
}

// Needs the panels from createWayPanels, and must itself run before createHowToPanel, which
// fetches the choosers from the group. The loop follows kWayTabs, so a chooser's index in the
// group is its tab number.
void TMainWindow::createWayChoosers()
{
    for (const TWayTab& tab : kWayTabs) {
        auto* chooser =
            new TPanelChooser(client, wayPanels[static_cast<std::size_t>(tab.panel)], bundle.getText(tab.key));
        chooserGroup.addChooser(chooser);
    }
}

void TMainWindow::createHowToPanel()
{
    howToPanel = new QWidget(client);
    howToPanel->setGeometry(3, 258, 1011, 57);
    int x = layoutChooserColumns(howToPanel, 0, kSimpleTabCount - 1, 6);
    howToSimpleWayButton = placeHowToButton(howToPanel, x, kHowToTop, "how to simple way", &howToSimpleWayListener);
    const int simpleHelpLeft = x + kHowToWidth + 5;
    simpleWaysHelpButton = placeHelpButton(howToPanel, simpleHelpLeft, kHelpTop, &simpleWaysHelp);
    // The relative ways' block starts kBlockGap to the right of the simple ways' help button, so
    // it moves along when wider captions stretch the first block.
    x = layoutChooserColumns(howToPanel, kSimpleTabCount, kWayCount - 1, simpleHelpLeft + kHelpWidth + kBlockGap);
    howToRelWayButton = placeHowToButton(howToPanel, x, kHowToTop, "how to rel way", &howToRelWayListener);
    relWaysHelpButton = placeHelpButton(howToPanel, x + kHowToWidth + 5, kHelpTop, &relWaysHelp);
}

// Places the tabs first to last in columns of two, even steps above and odd ones below, and
// returns the x where the next control can go. Tabs 0 to 6 give three full columns and a fourth
// with tab 6 alone on top.
int TMainWindow::layoutChooserColumns(QWidget* panel, int first, int last, int x)
{
    for (int index = first; index <= last; index += 2) {
        TPanelChooser* top = chooserGroup.getChooser(index);
        TPanelChooser* bottom = index + 1 <= last ? chooserGroup.getChooser(index + 1) : nullptr;
        // Both tabs of a column get the wider one's width, so the columns stay flush.
        const int width = std::max(top->getNaturalWidth(), bottom != nullptr ? bottom->getNaturalWidth() : 0);
        top->setParent(panel);
        top->setGeometry(x, kChooserRowTops[0], width, kChooserHeight);
        // Qt hides a widget when its parent changes, so it has to be shown again after the move.
        top->show();
        if (bottom != nullptr) {
            bottom->setParent(panel);
            bottom->setGeometry(x, kChooserRowTops[1], width, kChooserHeight);
            bottom->show();
        }
        // From x 6, a column 100 wide puts the next one at 112. The gap is added after the last
        // column too, so the returned x already includes it.
        x += width + kChooserColumnGap;
    }
    return x;
}

// Numbers the results across all panels in creation order. The list is emptied and the count
// restarted together, because wayResultWithId uses an id as the position in this list.
void TMainWindow::collectWayResults()
{
    wayResults.clear();
    int counter = 0;
    for (TEffectMotivePanel* panel : wayPanels)
        panel->collectResults(wayResults, counter);
}

void TMainWindow::updateWayPanelsContext()
{
    for (TEffectMotivePanel* panel : wayPanels)
        panel->setFormat(periodData.measure, periodData.key, periodData.zatakt);
}

void TMainWindow::deleteWayPanels()
{
    // The results are the player's listeners; their tabs point at them.
    motivePlayer.detachListenersAndStop();
    // These pointers lead into the panels deleted below, and wayResultShowing dereferences each of
    // them, so the list is emptied first.
    wayResults.clear();
    // The loop variable is a reference, so the array's own slot becomes null and not a copy of it.
    for (TEffectMotivePanel*& panel : wayPanels) {
        delete panel;
        panel = nullptr;
    }
}

TRawPanel* TMainWindow::wayResultWithId(int canvasId) const
{
    // After deleteWayPanels the list is empty, so every id gives null here.
    if (canvasId < 0 || canvasId >= static_cast<int>(wayResults.size()))
        return nullptr;
    return wayResults[static_cast<std::size_t>(canvasId)];
}

TRawPanel* TMainWindow::wayResultShowing(const TMotive* motive) const
{
    for (TRawPanel* result : wayResults)
        if (&result->getMotive() == motive)
            return result;
    return nullptr;
}

void TMainWindow::selectWayTab(int index)
{
    chooserGroup.selectIndex(index);
}

TPanelChooser* TMainWindow::getWayPanel(int index)
{
    return chooserGroup.getChooser(index);
}

void TMainWindow::showWayWithMotive(int index, TMotive* motive)
{
    chooserGroup.selectIndex(index);
    // getPanel takes the tab number and returns the panel behind that tab, so the index needs no
    // translation through kWayTabs.
    if (auto* panel = dynamic_cast<TEffectMotivePanel*>(chooserGroup.getPanel(index)))
        panel->setFirstResultMotive(*motive);
}

TFlatButtonWithID* TMainWindow::getSimpleWayDemoTarget()
{
    return wayPanels[0]->getPlayButton(0);
}

TUMotiveCanvas* TMainWindow::getSimpleWayResultTargetA()
{
    return wayPanels[0]->getResult(0)->getCanvas();
}

TUMotiveCanvas* TMainWindow::getRelWayResultTargetA()
{
    // Panel 7 in creation order is the first of the relative ways, the counterpart of panel 0
    // among the simple ones.
    return wayPanels[7]->getResult(0)->getCanvas();
}

TDragged* TMainWindow::getSimpleWayResultTargetB()
{
    return wayPanels[0]->getResult(0)->getGrip();
}

TDragged* TMainWindow::getRelWayResultTargetB()
{
    return wayPanels[7]->getResult(0)->getGrip();
}
