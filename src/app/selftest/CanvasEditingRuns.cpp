#include "app/selftest/CanvasEditingRuns.h"

#include "app/selftest/SelfTestRandom.h"
#include "app/selftest/WayGenerationRun.h"
#include "app/window/MainWindow.h"
#include "editor/ways/EffectMotivePanel.h"
#include "editor/ways/PanelChooser.h"
#include "editor/period/PlayPanel.h"
#include "editor/ways/RawPanel.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/UMotiveSet.h"
#include "editor/variantview/VariantView.h"
#include "model/Random.h"

#include <QScrollBar>

#include <exception>
#include <stdexcept>

namespace {

constexpr int kDropX = 10;  // where the drops land; the targets ignore it
constexpr int kDropY = 10;

enum TUniversalStep {
    kPlayCard = 0,
    kStopPlaying = 1,
    kFirstMelody = 2,
    kLastMelody = 6,
    kDropOnWay = 7,
    kDropFromWay = 8,
    kStepKinds = 9,
};

// A motive the program made (a generated melody, a dropped result) must keep
// the rules every motive keeps.
void checkCardMotive(const TUMotiveSet& card, const std::string& what)
{
    const std::string fault = motiveFault(*card.getMotive());
    if (!fault.empty())
        throw std::runtime_error(what + " left a broken motive: " + fault);
}

void randomMelody(TUMotiveSet& card)
{
    TUMotiveCanvas& canvas = *card.canvas;
    TMotive& motive = *card.getMotive();
    canvas.takeSnapshot();
    TRandomMelody melody;
    melody.rhythm = randomMelodyRhythm();
    melody.turnLists = randomTurnLists(motive.getMeasureCount());
    melody.anchors = randomAnchors(motive.getMeasureCount());
    generateRandomMelody(motive, melody);
}

}  // namespace

void closeMotiveEditor(TMainWindow& window)
{
    if (TVariantView* view = window.getEditorView(); view != nullptr && view->getModel() != nullptr)
        view->closeEditor();
}

// The universal test

TTestUniversal::TTestUniversal(TMainWindow& window) : TSelfTestThread("universal test"), window(window) {}

void TTestUniversal::Execute()
{
    repeatSteps("step", kSteps, [this] { randomStep(); }, [] { return drawBelow(kMaxPauseMs); });
}

void TTestUniversal::randomStep()
{
    const std::vector<TUMotiveSet*> cards = window.getMotiveCards();
    const int k = drawBelow(kStepKinds);
    const bool first = drawRandom() % 2 == 0;
    // A piece of one card has it as both; a piece of none has nothing to test.
    if (cards.empty())
        return;
    const std::size_t index = first || cards.size() < 2 ? 0 : 1;
    TUMotiveSet& card = *cards[index];
    std::string what = "card " + std::to_string(index) + ": ";
    try {
        if (k == kPlayCard) {
            what += "playing";
            card.playPanel->notifyPressed();
        } else if (k == kStopPlaying) {
            what += "stopping";
            window.getMotivePlayer()->stopPlaying();
        } else if (k >= kFirstMelody && k <= kLastMelody) {
            what += "a random melody";
            closeMotiveEditor(window);
            randomMelody(card);
            checkCardMotive(card, "the melody");
        } else if (k == kDropOnWay) {
            what += "a drop on \"rel. sequence up\"";
            closeMotiveEditor(window);
            TPanelChooser* chooser = window.getWayPanel(kRelSequenceUpWay);
            if (chooser == nullptr || chooser->dropHandler == nullptr)
                throw std::runtime_error("there is no way tab " + std::to_string(kRelSequenceUpWay));
            chooser->dropHandler->chooserDragDrop(chooser, card.dragGrip, kDropX, kDropY);
        } else {
            what += "a drop from \"rel. sequence up\"";
            // The first result of "rel. sequence up": its canvas and its grip.
            const TMotive& resultMotive = *window.getRelWayResultTargetA()->getMotive();
            if (resultMotive.notes.empty() && resultMotive.chords.empty())
                return;  // the way has had no motive yet
            closeMotiveEditor(window);
            card.canvas->canvasDragDrop(window.getRelWayResultTargetB(), kDropX, kDropY);
            checkCardMotive(card, "the drop");
        }
    } catch (const std::exception& error) {
        throw std::runtime_error(what + ": " + error.what());
    }
}

// The scroll test

TScrollChecker::TScrollChecker(TMainWindow& window) : TSelfTestThread("scrool test"), window(window) {}

void TScrollChecker::Execute()
{
    // The queue is the motive player's, guarded by its lock; the cards it walks are
    // the panel's, which only the user-interface thread may touch.
    const bool played = synchronised("queuing the piece", [this] {
        TPeriodPanel* panel = window.getPeriodPanel();
        if (panel == nullptr)
            return;
        const TColoredBoxSet* header = panel->getView().getItem();
        for (int i = 0; i < kGroupPlays; ++i)
            panel->playGroup(header);
    });
    if (!played)
        return;
    repeatSteps("scroll", kScrolls, [this] { randomScroll(); }, [] { return kPauseMs; });
}

void TScrollChecker::randomScroll()
{
    TPeriodPanel* panel = window.getPeriodPanel();
    if (panel == nullptr)
        return;
    // Anywhere in the scroll bar's range: from the first card at the left edge
    // to the last card at the right edge.
    const int end = panel->getScrollBar()->maximum();
    const int position = end > 0 ? drawBelow(end + 1) : 0;
    panel->getScrollBar()->setValue(position);
    // The scroll bar's change moves the strip under it.
    const int stripLeft = panel->getStrip()->x();
    if (panel->getScrollPosition() != position || stripLeft != -position)
        throw std::runtime_error("the scroll bar was set to " + std::to_string(position) + " but stands at " +
                                 std::to_string(panel->getScrollPosition()) + " with the strip at " +
                                 std::to_string(stripLeft));
}
