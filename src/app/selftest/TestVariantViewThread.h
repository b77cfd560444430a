#pragma once
// TTestVariantViewThread: the Test menu's self-test of the motive editor's
// candidate view. generateScript draws a random run of presses, drags, trembles,
// releases, navigation entries and button presses, writes it to
// logs/varian_view_test.txt under the program folder and keeps it; the thread then
// replays it on the real view under the demonstrations' caption window and shows
// its verdict: the first step that went wrong and the script's path.
//
// The replay runs beside the user-interface thread (the main window does not wait
// for it), with the main and editor windows disabled; a key on the caption window
// cancels it after the current step.

#include "app/demo/DynamicHelpThread.h"
#include "model/InstanceCounter.h"

#include <QPoint>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class TMessageBundle;
class TVariantView;

// One step of the script: its TYPE text as written, and the view point of a press,
// a move or a release.
struct TDo {
    std::string type;
    int x = 0;
    int y = 0;
    [[no_unique_address]] TInstanceCounter<"TDo"> m_instances;
};

// The candidate view's size, in which the script's points are drawn.
inline constexpr int kVariantTestViewWidth = 480;
inline constexpr int kVariantTestViewHeight = 450;

// A straight drag, one pixel per axis per point, ending on `to`; empty when the
// points are the same.
std::vector<QPoint> straightDragPoints(QPoint from, QPoint to);

// The steps of one script, drawn with `random` (rand's range) and named with the
// bundle's texts.
std::vector<TDo> drawVariantViewSteps(bool fromNote, bool allowModeChange, const TMessageBundle& bundle,
                                      const std::function<int()>& random);

// The script's text: <TEST>, one indented DO line per step, </TEST>; LF line ends
// and no line end after the last.
std::string variantViewScriptText(const std::vector<TDo>& steps, const TMessageBundle& bundle);

class TTestVariantViewThread : public TDynamicHelpThread {
public:
    static constexpr const char* kScriptFile = "varian_view_test.txt";  // under logs/
    static constexpr int kNavigationHoldMs = 400;
    static constexpr int kButtonHoldMs = 30;

    // name: the Test menu's text of the entry, for the verdict.
    TTestVariantViewThread(TBaseService* service, TForHelpService* helpService, std::string name = "variant view");
    // The steps are this class's: the engine's destructor would join too late.
    ~TTestVariantViewThread() override { stopAndJoin(); }

    // Draws the script, writes it (creating logs/) and keeps its steps. False, with
    // the reason, when the file cannot be written; the thread must not run then.
    bool generateScript(bool fromNote, bool allowModeChange, std::string& reason);
    const std::vector<TDo>& getSteps() const { return steps; }
    // The script's path relative to the program folder, as the verdict names it.
    static std::string scriptPath();

    // A fixed seed for every later generateScript (none: the time in seconds), so
    // that a test can replay a known script through the menu.
    static void setFixedSeed(std::optional<unsigned> seed);

    // After the end: every step went through and the replay was neither cancelled
    // nor stopped.
    bool hasPassed() const override;
    std::string verdictText() const override;

    // One step's replay action. Throws what a call on the user-interface thread
    // threw, or a description of a state the step left wrong.
    virtual void executeStep(const TDo& step);

protected:
    void Execute() override;

    std::vector<TDo> steps;

private:
    // Runs call on the user-interface thread; what it threw is thrown here.
    void onUi(const std::function<void()>& call);
    // Before the first step: a closed editor is opened on the first card, in the
    // script's first mode, so that the steps find a model to work on.
    void openEditorIfClosed();
    void closeEditorIfOpened();
    // What the step left wrong in the view, empty when nothing.
    std::string checkAfter(const TDo& step);
    void clickNavigation(int noteEntry, int chordEntry);
    void clickButton(bool playButton);
    // On the user-interface thread: the pointer onto the view's point, which
    // becomes the current point.
    void pointAt(const TVariantView& view, QPoint at);
    void recordFailure(std::size_t index, const std::string& what);

    bool startsInNoteMode = true;
    bool openedEditor = false;
    bool modelOnFreedMotive = false;  // the replay stops there and drops the model
    bool cancelledByKey = false;
    std::size_t stepsRun = 0;
    [[no_unique_address]] TInstanceCounter<"TTestVariantViewThread"> m_instances;
};
