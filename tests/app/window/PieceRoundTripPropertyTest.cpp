// Whatever the user does to a piece, every save reopens to the same bytes: random
// pieces go through random card drops, drops on the ways and back, "more", New and
// Open in another format; after each action the piece is saved, and the file must
// be accepted and reopen to exactly the bytes saved.

#include "app/window/MainWindow.h"

#include "app/dialogs/NewDialog.h"
#include "app/outline/PieceOutline.h"
#include "app/selftest/PieceRoundTrips.h"
#include "editor/period/UMotiveSet.h"
#include "editor/ways/EffectMotivePanel.h"
#include "editor/ways/PanelChooser.h"
#include "editor/ways/RawPanel.h"
#include "model/DocumentFile.h"

#include "app/MainWindowFixture.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace app_test;

class PieceRoundTripProperty : public OpenMainWindowTest {
protected:
    int draw(int below) { return std::rand() % below; }

    TUMotiveSet* randomCard()
    {
        const std::vector<TUMotiveSet*> cards = window->getMotiveCards();
        return cards[static_cast<std::size_t>(draw(static_cast<int>(cards.size())))];
    }
    TPanelChooser* randomWayTab() { return probe(window).chooserGroup().getChooser(draw(TMainWindow::kWayCount)); }
    static TEffectMotivePanel* panelOf(TPanelChooser* tab) { return dynamic_cast<TEffectMotivePanel*>(tab->getPanel()); }

    // A random piece as New builds it, filled with chords and melodies.
    void newRandomPiece()
    {
        TNewDialog dialog(window.get(), window.get(), window.get(), false);
        buildRandomPiece(*window, dialog);
        fillRandomMelodies(*window);
    }

    // A piece of a random outline (a key, meter and upbeat of its own, perhaps),
    // saved by itself and opened in the window.
    void openAnotherPiece(const std::string& folder, int step)
    {
        TNewDialog dialog(window.get(), window.get(), window.get(), false);
        dialog.randomize();
        TPeriodData other;
        buildPeriod(other, dialog.getOutline());
        const std::string path = folder + "other" + std::to_string(step) + ".mvo";
        std::string message;
        std::string reason;
        EXPECT_TRUE(saveDocument(other, path, *window->getMessageBundle(), message, reason)) << reason;
        EXPECT_TRUE(window->getDocuments().open(path));
        fillRandomMelodies(*window);
    }

    // One of the user's actions, drawn.
    std::string randomAction(const std::string& folder, int step)
    {
        switch (draw(5)) {
        case 0: {
            TUMotiveSet* from = randomCard();
            randomCard()->canvas->canvasDragDrop(from->dragGrip, 5, 5);
            return "a card dropped on a card";
        }
        case 1: {
            TPanelChooser* tab = randomWayTab();
            probe(window).chooserGroup().chooserDragDrop(tab, randomCard()->dragGrip, 5, 5);
            if (TEffectMotivePanel* panel = panelOf(tab))
                randomCard()->canvas->canvasDragDrop(panel->getResult(draw(3))->getGrip(), 5, 5);
            return "a card developed on a way and a result dropped back";
        }
        case 2: {
            // A card developed on a way, then a piece of another outline opened
            // (perhaps in another format), then "more" on that way and a result
            // dropped on one of the new piece's cards.
            TPanelChooser* tab = randomWayTab();
            probe(window).chooserGroup().chooserDragDrop(tab, randomCard()->dragGrip, 5, 5);
            openAnotherPiece(folder, step);
            if (TEffectMotivePanel* panel = panelOf(tab)) {
                panel->moreEffect();
                randomCard()->canvas->canvasDragDrop(panel->getResult(draw(3))->getGrip(), 5, 5);
            }
            return "a card developed, another piece opened, \"more\" and a result dropped";
        }
        case 3:
            newRandomPiece();
            return "a new random piece";
        default:
            openAnotherPiece(folder, step);
            return "another piece opened";
        }
    }
};

// Each run draws a seed of its own (MOTIVO_PROPERTY_SEED replays one) and takes at
// least kLeastSteps actions, then more while its time lasts: on a busy machine the
// run stays well inside the test's timeout, on an idle one it goes further.
TEST_F(PieceRoundTripProperty, EverySaveReopensToTheSameBytes)
{
    constexpr int kLeastSteps = 3;
    constexpr int kMostSteps = 80;
    constexpr qint64 kTimeMs = 6000;
    QElapsedTimer clock;
    clock.start();
    const char* replay = std::getenv("MOTIVO_PROPERTY_SEED");
    const unsigned seed = replay != nullptr ? static_cast<unsigned>(std::strtoul(replay, nullptr, 10))
                                            : std::random_device{}();
    SCOPED_TRACE("MOTIVO_PROPERTY_SEED=" + std::to_string(seed));
    const std::string folder = programFolder() + "mvos/";
    std::filesystem::create_directories(folder);
    testing_support::MessageRecorder messages;
    std::srand(seed);
    newRandomPiece();
    int step = 0;
    for (; step < kMostSteps && (step < kLeastSteps || clock.elapsed() < kTimeMs); ++step) {
        const std::string action = randomAction(folder, step);
        SCOPED_TRACE("step " + std::to_string(step) + ": " + action);
        const std::string path = folder + "piece" + std::to_string(step) + ".mvo";
        ASSERT_TRUE(window->getDocuments().save(path)) << (messages.messages.empty() ? "" : messages.messages.back().first);
        const std::string saved = readFile(path);
        TPeriodData reopened;
        const TDocumentResult result = openDocument(reopened, path);
        ASSERT_TRUE(result.ok) << result.reason;
        EXPECT_TRUE(result.skipped.empty()) << result.skipped.text();
        EXPECT_EQ(documentText(reopened), saved);
    }
    RecordProperty("steps", step);
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().first;
}

}  // namespace
