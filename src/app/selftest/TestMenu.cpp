#include "app/selftest/TestMenu.h"

#include "app/background/RunVerdict.h"
#include "app/selftest/CanvasEditingRuns.h"
#include "app/selftest/InstrumentSetRoundTrips.h"
#include "app/selftest/PieceRoundTrips.h"
#include "app/selftest/TestVariantViewThread.h"
#include "app/selftest/WayGenerationRun.h"
#include "app/window/MainWindow.h"
#include "model/Utilities.h"

#include <filesystem>

namespace {

constexpr const char* kEffectReport = "effects.txt";  // under logs/

// The way self-test runs on the user-interface thread and says its verdict at once.
void runEffectTest(TMainWindow& window)
{
    const std::string folder = programFolder() + kLogFolder;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    TRunVerdict verdict("test effect");
    verdict.setFile("report", std::string(kLogFolder) + kEffectReport);
    const bool passed = testEffect(window.getWayPanels(), folder + kEffectReport, verdict);
    // The test leaves foreign keys and meters on the results: back to the piece's,
    // so that none of them can be dropped into it.
    window.updateWayPanelsContext();
    showMessage(verdict.text("passed."), verdict.caption(passed, window.getMessageBundle()));
}

// The instrument-set self-test says its verdict only when it failed.
void runInstrumentSetTest(TMainWindow& window)
{
    TRunVerdict verdict("testInstruments");
    if (!testInstrumentSets(*window.getMessageBundle(), verdict))
        showMessage(verdict.text("passed."), verdict.caption(false, window.getMessageBundle()));
}

// The variant-view self-test draws its script before it starts; a script that
// cannot be written is reported and nothing runs.
void runVariantViewTest(TMainWindow& window, const std::string& name, bool fromNote, bool allowModeChange)
{
    if (!window.maySelfTestStart(name))
        return;
    auto test = std::make_unique<TTestVariantViewThread>(&window, &window, name);
    std::string reason;
    if (!test->generateScript(fromNote, allowModeChange, reason)) {
        showMessage("The self-test \"" + name + "\" could not start: " + reason + ".",
                    window.getMessageBundle()->getText("error"));
        return;
    }
    window.getMotivePlayer()->stopPlaying();
    window.startSelfTest(std::move(test));
}

// The two that replace the piece ask about unsaved work first, as New and Open do.
template <class Run>
void runReplacingThePiece(TMainWindow& window)
{
    if (window.isSelfTestRunning() || window.getDocuments().keepChangesOrDrop())
        window.startSelfTest(std::make_unique<Run>(window));
}

}  // namespace

void installSelfTests(TMainWindow& window)
{
    // Each run under the name of its item; the threads name themselves alike.
    window.installTestMenu({
        {"universal test", [](TMainWindow& w) { w.startSelfTest(std::make_unique<TTestUniversal>(w)); }},
        {"scrool test", [](TMainWindow& w) { w.startSelfTest(std::make_unique<TScrollChecker>(w)); }},
        {"new dialog", runReplacingThePiece<TNewDialogTestThread>},
        {"save open test", runReplacingThePiece<TSaveOpenDialogTestThread>},
        {"test effect", runEffectTest},
        {"testInstruments", runInstrumentSetTest},
        {"generate from note", [](TMainWindow& w) { runVariantViewTest(w, "generate from note", true, true); }},
        {"generate from chord", [](TMainWindow& w) { runVariantViewTest(w, "generate from chord", false, true); }},
        {"generate from chord, no change mode",
         [](TMainWindow& w) { runVariantViewTest(w, "generate from chord, no change mode", false, false); }},
    });
}
