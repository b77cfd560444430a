// The variant-view self-test: the rules of its random script, the script file,
// and the replay on the real main window (offscreen, on a pointer held in memory):
// a step that throws is reported and the replay goes on, a navigation entry the
// view does not have is skipped, a move outside the drag's clip stops at its edge,
// and the test never runs beside another one.

#include "app/demo/DynamicHelpThread.h"
#include "app/demo/HelpForm.h"
#include "app/window/MainWindow.h"
#include "app/selftest/TestVariantViewThread.h"
#include "platform/qt/UiThreadCalls.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/UMotiveSet.h"
#include "editor/variantview/VariantView.h"
#include "engine/VariantModels.h"
#include "model/MessageBundle.h"
#include "platform/qt/PointerConfinement.h"

#include "app/MainWindowFixture.h"
#include "support/FakePointerDevice.h"
#include "support/MessageRecorder.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace app_test;
using testing_support::waitFor;

// One bundle serves the whole test program: it is built on the first call and handed out by
// reference, so script expectations use the same texts as the calls that draw the steps.
const TEngMessageBundle& texts()
{
    static const TEngMessageBundle bundle;
    return bundle;
}

// A random source that answers from a list, then `rest` for ever.
std::function<int()> scripted(std::vector<int> values, int rest)
{
    // The queue sits behind a shared pointer because a std::function may be copied on its way into
    // the code that draws. Copies then go on eating the same list; with a queue captured by value
    // each copy would start again at the first number.
    auto queue = std::make_shared<std::deque<int>>(values.begin(), values.end());
    return [queue, rest] {
        if (queue->empty())
            return rest;
        const int value = queue->front();
        queue->pop_front();
        return value;
    };
}

// The part of a TDo the script tests compare: its type and point. The defaulted equality lets
// EXPECT_EQ compare whole vectors of lines at once.
struct TStepLine {
    std::string type;
    int x;
    int y;
    bool operator==(const TStepLine&) const = default;
};

// GoogleTest finds this by argument lookup and prints a mismatching line as MOVE(13,25) instead of
// as raw bytes.
void PrintTo(const TStepLine& line, std::ostream* out)
{
    *out << line.type << "(" << line.x << "," << line.y << ")";
}

// Reduces drawn steps to comparable lines, in order. A step without a point shows whatever x and y
// it carries, which the play expectations below take to be 0, 0.
std::vector<TStepLine> lines(const std::vector<TDo>& steps)
{
    std::vector<TStepLine> result;
    for (const TDo& step : steps)
        result.push_back({step.type, step.x, step.y});
    return result;
}

// Used where only the kind of step matters, so that a test of the mode tables does not depend on
// coordinates.
std::vector<std::string> types(const std::vector<TDo>& steps)
{
    std::vector<std::string> result;
    for (const TDo& step : steps)
        result.push_back(step.type);
    return result;
}

// -- Straight drags

struct TDragCase {
    QPoint from;
    QPoint to;
    // The expected points leave out the start, where the pointer already is, and include the
    // target.
    std::vector<QPoint> points;
};

TEST(StraightDrag, MovesAPixelPerAxisPerPointAndEndsOnTheTarget)
{
    // In the first case both axes step together for three points until x reaches 13, then y goes
    // on alone to 25: five points, the longer of the distances 3 and 5. The second goes the other
    // way round, and a drag from (5, 5) to itself has no points at all.
    const TDragCase cases[] = {
        {{10, 20}, {13, 25}, {{11, 21}, {12, 22}, {13, 23}, {13, 24}, {13, 25}}},
        {{13, 25}, {10, 20}, {{12, 24}, {11, 23}, {10, 22}, {10, 21}, {10, 20}}},
        {{0, 0}, {4, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {{7, 7}, {7, 4}, {{7, 6}, {7, 5}, {7, 4}}},
        {{5, 5}, {5, 5}, {}},
    };
    for (const TDragCase& c : cases)
        EXPECT_EQ(straightDragPoints(c.from, c.to), c.points) << c.from.x() << "," << c.from.y();
}

// -- The script's draws

TEST(VariantViewScript, ADrawnDragWritesItsMovesAndTheReleaseCarriesTheLastPoint)
{
    // 20 draws: a press at (10, 20), a drag to (13, 25), a release, then plays.
    const auto steps =
        drawVariantViewSteps(true, true, texts(), scripted({0, 0, 10, 20, 0, 13, 25, 2}, 7));
    // The list reads as: 0 for twenty draws, 0 for a press, 10 and 20 for its point, 0 for a drag
    // while pressed, 13 and 25 for the target, 2 for the release. UP repeats the last MOVE's point
    // although no number was drawn for it.
    std::vector<TStepLine> expected{{"DOWN", 10, 20}, {"MOVE", 11, 21}, {"MOVE", 12, 22}, {"MOVE", 13, 23},
                                    {"MOVE", 13, 24}, {"MOVE", 13, 25}, {"UP", 13, 25}};
    // The drag counts as one draw although it writes five lines. Press, drag and release use three
    // of the twenty draws, which leaves 17 plays.
    for (int i = 0; i < 17; ++i)
        expected.push_back({"PRESS_PLAY", 0, 0});
    EXPECT_EQ(lines(steps), expected);
}

TEST(VariantViewScript, ATrembleStepsAPixelEachWayAndMayLeaveTheView)
{
    // After the press at (100, 100), 1 picks a tremble and 2 gives it three steps. Each step takes
    // two numbers, x then y, where 0 adds a pixel and 1 takes one away: (0,1) leads to (101, 99),
    // (1,1) to (100, 98), (0,0) back to (101, 99). The last 2 releases.
    const auto trembled =
        drawVariantViewSteps(true, true, texts(), scripted({0, 0, 100, 100, 1, 2, 0, 1, 1, 1, 0, 0, 2}, 7));
    const std::vector<TStepLine> all = lines(trembled);
    // Only the press, the three moves and the release are compared; the plays drawn from the rest
    // value after them do not matter here.
    const std::vector<TStepLine> head(all.begin(), all.begin() + 5);
    EXPECT_EQ(head, (std::vector<TStepLine>{
                        {"DOWN", 100, 100}, {"MOVE", 101, 99}, {"MOVE", 100, 98}, {"MOVE", 101, 99}, {"UP", 101, 99}}));

    // A press at (5, 5) and nineteen trembles of two steps down-left: still pressed
    // at the end, so a release closes the script, outside the view.
    const auto pressed = drawVariantViewSteps(true, true, texts(), scripted({0, 0, 5, 5}, 1));
    // One line for the press, 38 for the trembles, and one for the closing release, which comes on
    // top of the twenty draws.
    ASSERT_EQ(pressed.size(), 1u + 19u * 2u + 1u);
    // 38 steps of one pixel down from 5 end at -33 on both axes. The release must carry that point
    // unclamped.
    EXPECT_EQ(lines(pressed).back(), (TStepLine{"UP", -33, -33}));
    EXPECT_EQ(lines(pressed)[pressed.size() - 2], (TStepLine{"MOVE", -33, -33}));
}

TEST(VariantViewScript, TheFirstDrawSetsBetweenTwentyAndOneHundredNineteenDraws)
{
    struct TCountCase {
        int first;
        std::size_t draws;
    };
    // The count is 20 plus the first number's remainder by 100: 99 gives 119, 100 wraps round to
    // 20 and 150 gives 70.
    for (const TCountCase c : {TCountCase{0, 20}, {99, 119}, {100, 20}, {150, 70}}) {
        // Every draw a play (entry 7 of the note table): one line each.
        EXPECT_EQ(drawVariantViewSteps(true, true, texts(), scripted({c.first}, 7)).size(), c.draws) << c.first;
    }
}

TEST(VariantViewScript, AModeChangeSwitchesTheTypeTableAndWithoutChangesTheStepIsEmpty)
{
    // Note mode: entry 8 changes the mode; in chord mode entry 3 is "next motive"
    // and entry 5 changes back; in note mode entry 3 is "takt start".
    const auto changing = drawVariantViewSteps(true, true, texts(), scripted({0, 8, 3, 5, 3}, 7));
    const std::vector<std::string> changingTypes = types(changing);
    // Cut to the four steps chosen by the list; what follows comes from the rest value.
    const std::vector<std::string> head(changingTypes.begin(), changingTypes.begin() + 4);
    EXPECT_EQ(head, (std::vector<std::string>{"PRESS_CHANGE_MODE", "PRESS_TO_NEXT_MOTIVE", "PRESS_CHANGE_MODE",
                                              "PRESS_TO_TAKT_START"}));

    // Chord mode without changes: entry 5 is an empty step and the mode stays.
    const auto fixed = drawVariantViewSteps(false, false, texts(), scripted({0, 5, 3}, 7));
    const std::vector<std::string> fixedTypes = types(fixed);
    const std::vector<std::string> fixedHead(fixedTypes.begin(), fixedTypes.begin() + 2);
    EXPECT_EQ(fixedHead, (std::vector<std::string>{"", "PRESS_TO_NEXT_MOTIVE"}));
}

// The two settings a script is drawn with: the mode it starts in, and whether it may switch to the
// other one on the way.
struct TModeCase {
    bool fromNote;
    bool allowModeChange;
};

void PrintTo(const TModeCase& c, std::ostream* out)
{
    *out << (c.fromNote ? "note" : "chord") << (c.allowModeChange ? "" : " fixed");
}

class VariantViewScriptRules : public ::testing::TestWithParam<TModeCase> {};

// Walks many random scripts with a small model of the view, a mode and a held press, and checks
// each step against the state the steps before it have left. The types seen are gathered over all
// seeds, since a single short script need not contain each of them.
TEST_P(VariantViewScriptRules, PressesAreClosedAndEachModeUsesItsOwnTypes)
{
    // The empty type belongs here because a chord-mode script without mode changes writes it in
    // place of a change.
    const std::set<std::string> chordTypes{"DOWN", "MOVE", "UP", "PRESS_TO_PREVIOUS_MOTIVE", "PRESS_TO_START",
                                           "PRESS_TO_NEXT_MOTIVE", "PRESS_PLAY", "PRESS_CHANGE_MODE", ""};
    const std::set<std::string> noteOnly{"PRESS_TO_TAKT_START", "PRESS_TO_PREVIOUS_NOTE", "PRESS_TO_NEXT_NOTE"};
    std::set<std::string> seen;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        // Seeding before each script ties it to its number, so the seed printed with a failure is
        // enough to draw that script again.
        std::srand(seed);
        const auto steps = drawVariantViewSteps(GetParam().fromNote, GetParam().allowModeChange, texts(),
                                                [] { return std::rand(); });
        // Follows the mode the script is in at this step, which decides the types allowed next.
        bool noteMode = GetParam().fromNote;
        bool pressed = false;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::string& type = steps[i].type;
            seen.insert(type);
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(i) + " " + type);
            // Both need a press held before them. A MOVE keeps it held and an UP ends it, so a
            // second UP or a MOVE after an UP fails here.
            if (type == "MOVE" || type == "UP") {
                ASSERT_TRUE(pressed);
                pressed = type == "MOVE";
                continue;
            }
            ASSERT_FALSE(pressed) << "a press not released before another step";
            if (type == "DOWN") {
                pressed = true;
                // Only the press point is bound to the 480 by 450 area. Moves are not checked, as
                // a tremble may carry them outside.
                EXPECT_TRUE(steps[i].x >= 0 && steps[i].x < 480 && steps[i].y >= 0 && steps[i].y < 450);
            }
            // Tested before the mode is flipped below, so a mode change is judged by the table of
            // the mode it leaves.
            if (!noteMode) {
                ASSERT_TRUE(chordTypes.count(type)) << "a note-mode step in chord mode";
            }
            if (type == "PRESS_CHANGE_MODE") {
                ASSERT_TRUE(GetParam().allowModeChange);
                noteMode = !noteMode;
            }
            // An empty step stands only where a forbidden mode change was drawn, so it must not
            // appear when changes are allowed.
            if (type.empty()) {
                ASSERT_FALSE(GetParam().allowModeChange);
            }
        }
        EXPECT_FALSE(pressed) << "seed " << seed << ": the script ends pressed";
    }
    // The draws reach every type their modes allow.
    for (const std::string& type : noteOnly)
        EXPECT_EQ(seen.count(type), GetParam().fromNote || GetParam().allowModeChange ? 1u : 0u) << type;
    // The change step and the empty step exclude each other: with changes allowed the first is
    // seen and the second is not, and without them it is the other way round.
    EXPECT_EQ(seen.count("PRESS_CHANGE_MODE"), GetParam().allowModeChange ? 1u : 0u);
    EXPECT_EQ(seen.count(""), GetParam().allowModeChange ? 0u : 1u);
    for (const char* type : {"DOWN", "MOVE", "UP", "PRESS_PLAY", "PRESS_TO_NEXT_MOTIVE"})
        EXPECT_EQ(seen.count(type), 1u) << type;
}

// The three combinations the Test menu offers. A script from note mode with changes forbidden is
// not among them.
INSTANTIATE_TEST_SUITE_P(Modes, VariantViewScriptRules,
                         ::testing::Values(TModeCase{true, true}, TModeCase{false, true}, TModeCase{false, false}));

TEST(VariantViewScript, TheTextHasOneIndentedLinePerStepAndNoFinalLineBreak)
{
    std::vector<TDo> steps(5);
    steps[0].type = "DOWN";
    steps[0].x = 10;
    steps[0].y = 20;
    steps[1].type = "MOVE";
    steps[1].x = -1;
    steps[1].y = 450;
    // The release is given a point on purpose: the text must leave it out, as only DOWN and MOVE
    // write X and Y.
    steps[2].type = "UP";
    steps[2].x = -1;
    steps[2].y = 450;
    steps[3].type = "PRESS_TO_START";
    // A step without a type still gets its line, so lines in the file and steps in the replay keep
    // the same count.
    steps[4].type = "";
    EXPECT_EQ(variantViewScriptText(steps, texts()),
              "<TEST>\n"
              "    <DO TYPE=\"DOWN\" X=\"10\" Y=\"20\"/>\n"
              "    <DO TYPE=\"MOVE\" X=\"-1\" Y=\"450\"/>\n"
              "    <DO TYPE=\"UP\"/>\n"
              "    <DO TYPE=\"PRESS_TO_START\"/>\n"
              "    <DO TYPE=\"\"/>\n"
              "</TEST>");
    // Without steps the line break after the opening tag remains, and there is still none after
    // the closing one.
    EXPECT_EQ(variantViewScriptText({}, texts()), "<TEST>\n</TEST>");
}

// -- On the main window

class VariantViewSelfTest : public OpenMainWindowTest {
protected:
    void SetUp() override
    {
        OpenMainWindowTest::SetUp();
        // Ownership of the fake goes to the platform. The raw pointer is taken before the move so
        // that tests can read its position and warps, and the device it replaces is kept for
        // TearDown.
        auto device = std::make_unique<testing_support::FakePointerDevice>();
        pointer = device.get();
        previous = platform::replacePointerDevice(std::move(device));
        // A script left by an earlier test must not be taken for the one written by this test.
        std::filesystem::remove_all(programFolder() + "logs");
        installDemonstrationMaterial();
    }
    void TearDown() override
    {
        // The seed is static and would otherwise carry over into later tests of the same process.
        TTestVariantViewThread::setFixedSeed(std::nullopt);
        // The background run is stopped while the window it works on still exists; the base
        // class's TearDown comes after it.
        probe(window).stopBackgroundRun();
        window->getMotivePlayer()->stopPlaying();
        OpenMainWindowTest::TearDown();
        // The fake stays in place until the base teardown is done. Putting the old device back
        // ends the fake's time as the installed one, so `pointer` must not be used afterwards.
        platform::replacePointerDevice(std::move(previous));
    }

    std::string scriptText() { return readFile(programFolder() + "logs/varian_view_test.txt"); }

    TVariantView* view() { return window->getEditorView(); }

    // The standing note editor on the first card, as a press and release there open it.
    void openNoteEditor()
    {
        TUMotiveCanvas* canvas = window->getMotiveCards().front()->canvas;
        canvas->canvasMouseDown(Qt::LeftButton, {Qt::LeftButton, Qt::NoModifier}, 20, 40);
        canvas->canvasMouseUp(Qt::LeftButton, {Qt::LeftButton, Qt::NoModifier}, 20, 40);
        // A failed ASSERT leaves only this helper, not the test that called it; the caller goes on
        // and checks for itself what it needs.
        ASSERT_NE(view()->getModel(), nullptr);
        ASSERT_TRUE(view()->getModel()->isNoteModel());
    }

    // Both windows usable, no caption window, the pointer free, the editor closed.
    void expectLeftAsFound()
    {
        EXPECT_TRUE(window->isEnabled());
        EXPECT_TRUE(probe(window).editor()->isEnabled());
        EXPECT_EQ(THelpForm::keyHookOwner(), nullptr);
        // A free pointer shows as a clip as large as the whole screen, not as an empty rectangle.
        EXPECT_EQ(platform::clipCursorRect(), pointer->screenRect());
        EXPECT_EQ(view()->getModel(), nullptr);
        EXPECT_FALSE(view()->isPressing());
    }

    // Not owned: valid only while the fake is the installed device.
    testing_support::FakePointerDevice* pointer = nullptr;
    std::unique_ptr<platform::PointerDevice> previous;
    // As a member it exists before SetUp and until after TearDown. Each entry pairs a message's
    // text with its title.
    testing_support::MessageRecorder messages;
};

TEST_F(VariantViewSelfTest, TheScriptIsWrittenUnderLogsAsKeptAndAFixedSeedRepeatsIt)
{
    TTestVariantViewThread::setFixedSeed(17u);
    std::string reason;
    TTestVariantViewThread first(window.get(), window.get());
    ASSERT_TRUE(first.generateScript(true, true, reason)) << reason;
    const std::string text = scriptText();
    // The file must hold exactly the steps kept in memory, since a failed replay refers its reader
    // to that file.
    EXPECT_EQ(text, variantViewScriptText(first.getSteps(), texts()));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with the tag.
    EXPECT_EQ(text.rfind("<TEST>\n", 0), 0u);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');

    // A second object with the same seed writes over the same file, which is why the first text
    // was copied out above.
    TTestVariantViewThread again(window.get(), window.get());
    ASSERT_TRUE(again.generateScript(true, true, reason));
    EXPECT_EQ(scriptText(), text);

    TTestVariantViewThread::setFixedSeed(18u);
    TTestVariantViewThread other(window.get(), window.get());
    ASSERT_TRUE(other.generateScript(true, true, reason));
    EXPECT_NE(scriptText(), text);
}

TEST_F(VariantViewSelfTest, AScriptThatCannotBeWrittenStopsTheMenuItemWithAMessage)
{
    // A plain file under the folder's name keeps the folder from being made, so writing the script
    // fails without touching any access rights.
    writeFile(programFolder() + "logs", "not a folder");
    window->runTestMenuItem(TMainWindow::TTestMenuItem::FromNote);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].first.find("logs/varian_view_test.txt could not be written"), std::string::npos);
    // The failure comes before the replay is started, so nothing may be left in the background
    // run.
    EXPECT_EQ(probe(window).backgroundRun().current<TTestVariantViewThread>(), nullptr);
    std::filesystem::remove(programFolder() + "logs");
}

// A replay whose step 7 throws.
class TBrokenStepTest : public TTestVariantViewThread {
public:
    using TTestVariantViewThread::TTestVariantViewThread;
    void executeStep(const TDo& step) override
    {
        // The counter is compared before it goes up, so the eighth call throws, which is step 7
        // counted from 0. The throwing call is counted too.
        if (calls++ == 7)
            throw std::runtime_error("a broken step");
        TTestVariantViewThread::executeStep(step);
    }
    // Counted on the replay's thread and read by the test, hence atomic.
    std::atomic<std::size_t> calls{0};
};

TEST_F(VariantViewSelfTest, AStepThatThrowsIsReportedByIndexAndTheReplayGoesOnToTheVerdict)
{
    TTestVariantViewThread::setFixedSeed(3u);
    TBrokenStepTest test(window.get(), window.get(), "generate from note");
    // An empty sleeper takes out the holds between actions, so the replay runs as fast as its
    // steps allow.
    test.setSleeper([](int) {});
    std::string reason;
    ASSERT_TRUE(test.generateScript(true, true, reason));
    test.start();
    // The steps run calls on the UI thread, which is the one the test stands on. It has to serve
    // them while it waits for the replay to finish.
    platform::joinServingUiCalls(test);

    // As many calls as steps: the exception at step 7 did not keep the later ones from running.
    EXPECT_EQ(test.calls.load(), test.getSteps().size());
    // One message from the failing step itself and one verdict at the end, in that order.
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0], (testing_support::Message{"error at 7step.", "Error"}));
    EXPECT_FALSE(test.hasPassed());
    EXPECT_EQ(messages.messages[1].second, "Error");
    EXPECT_EQ(messages.messages[1].first.rfind("The self-test \"generate from note\" failed at step 7 (", 0), 0u)
        << messages.messages[1].first;
    EXPECT_NE(messages.messages[1].first.find("a broken step. Its script is logs/varian_view_test.txt."),
              std::string::npos);
    expectLeftAsFound();
}

// A replay whose step 5 leaves the open editor on a motive that is not the piece's,
// as a step that swapped the piece under it without the editor letting go would.
class TStrayMotiveStepTest : public TTestVariantViewThread {
public:
    // The main window is handed to the base class twice and kept here as well, since the broken
    // step needs it to reach the editor.
    TStrayMotiveStepTest(TMainWindow* window) : TTestVariantViewThread(window, window, "generate from note"), window(window) {}
    void executeStep(const TDo& step) override
    {
        // The sixth call, step 5 counted from 0, is replaced rather than run: it puts a model on
        // `stray` into the editor and returns without an error of its own. The failure must come
        // from the check made after the step.
        if (calls++ == 5) {
            // The editor is a widget and may be touched only on the UI thread, while the step
            // itself runs on the replay's.
            platform::runOnUiThread([this] {
                window->getEditorView()->setModel(
                    std::make_unique<TRawVariantModel>(window, &stray, nullptr, 0, CONTEXT_NONE));
            });
            return;
        }
        TTestVariantViewThread::executeStep(step);
    }
    TMainWindow* window;
    // The model gets the address of this motive, so it has to live as long as the editor may show
    // it. As a member it lasts until the test object goes, after the replay has closed the editor.
    TMotive stray{TKey(0, false), TMeasure(2, 120)};
    std::atomic<std::size_t> calls{0};
};

TEST_F(VariantViewSelfTest, AnEditorLeftOnAMotiveOutsideThePieceFailsTheStepAndEndsTheReplayThere)
{
    TTestVariantViewThread::setFixedSeed(3u);
    TStrayMotiveStepTest test(window.get());
    test.setSleeper([](int) {});
    std::string reason;
    ASSERT_TRUE(test.generateScript(true, true, reason));
    // With six steps or fewer, a replay that stopped after step 5 would look the same as one that
    // ran to its end.
    ASSERT_GT(test.getSteps().size(), 6u);
    test.start();
    platform::joinServingUiCalls(test);

    // Steps 0 to 5 and no more. Unlike an exception, which lets the replay go on, a lost motive
    // ends it at once.
    EXPECT_EQ(test.calls.load(), 6u);
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].first, "error at 5step.");
    EXPECT_NE(messages.messages[1].first.find("failed at step 5 ("), std::string::npos) << messages.messages[1].first;
    EXPECT_NE(messages.messages[1].first.find("a motive that is no longer in the piece"), std::string::npos);
    expectLeftAsFound();
}

// A replay whose releases never reach the view.
class TLostReleaseTest : public TTestVariantViewThread {
public:
    using TTestVariantViewThread::TTestVariantViewThread;
    void executeStep(const TDo& step) override
    {
        // Only the release is swallowed. The press and its moves reach the view, so the view is
        // still pressing when the step is over.
        if (step.type != "UP")
            TTestVariantViewThread::executeStep(step);
    }
};

TEST_F(VariantViewSelfTest, AReleaseThatLeavesThePressHeldFailsTheVerdictAtThatStep)
{
    TTestVariantViewThread::setFixedSeed(3u);
    TLostReleaseTest test(window.get(), window.get(), "generate from note");
    test.setSleeper([](int) {});
    std::string reason;
    ASSERT_TRUE(test.generateScript(true, true, reason));
    test.start();
    platform::joinServingUiCalls(test);

    EXPECT_FALSE(test.hasPassed());
    // At least one step report and the verdict. More releases in the script may add reports, so
    // the verdict is taken from the back and not by a fixed index.
    ASSERT_GE(messages.messages.size(), 2u);
    const std::string& verdict = messages.messages.back().first;
    EXPECT_NE(verdict.find("(UP): the view still takes the release's press as held"), std::string::npos) << verdict;
    // The replay released what it left pressed.
    expectLeftAsFound();
}

struct TItemCase {
    const char* name;
    TMainWindow::TTestMenuItem item;
};

// Each menu item with each of a few seeds: a case of its own, so that one replay
// stays short beside a busy machine under ThreadSanitizer.
class VariantViewSelfTestItems : public VariantViewSelfTest,
                                 public ::testing::WithParamInterface<std::tuple<TItemCase, unsigned>> {};

// The menu items themselves, with their holds, run on a real X server
// (VariantViewSelfTestOnX11Test.cpp).
TEST_P(VariantViewSelfTestItems, ReplaysOfManyScriptsPassWithoutHolds)
{
    const auto [item, seed] = GetParam();
    const bool fromNote = item.item == TMainWindow::TTestMenuItem::FromNote;
    // Of the three items only the one without mode change forbids it; the other two differ in
    // their starting mode alone.
    const bool allowModeChange = item.item != TMainWindow::TTestMenuItem::FromChordNoModeChange;
    TTestVariantViewThread::setFixedSeed(seed);
    TTestVariantViewThread test(window.get(), window.get(), item.name);
    test.setSleeper([](int) {});
    // With the verdict's message turned off, a passing replay shows nothing, so the recorder must
    // be empty at the end. The result is read from the test object instead.
    test.setShowsVerdict(false);
    std::string reason;
    ASSERT_TRUE(test.generateScript(fromNote, allowModeChange, reason));
    test.start();
    platform::joinServingUiCalls(test);
    EXPECT_TRUE(test.hasPassed()) << "seed " << seed << ": " << test.verdictText();
    expectLeftAsFound();
    EXPECT_TRUE(messages.messages.empty());
}

const TItemCase kItemCases[] = {
    {"generate from note", TMainWindow::TTestMenuItem::FromNote},
    {"generate from chord", TMainWindow::TTestMenuItem::FromChord},
    {"generate from chord, no change mode", TMainWindow::TTestMenuItem::FromChordNoModeChange},
};

// The range leaves out its upper end: seeds 2, 3, 4 and 5 with three items make twelve cases.
INSTANTIATE_TEST_SUITE_P(Items, VariantViewSelfTestItems,
                         ::testing::Combine(::testing::ValuesIn(kItemCases), ::testing::Range(2u, 6u)),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in a case
                             // name, and the menu texts have spaces and a comma. The names become,
                             // for example, NoteSeed2 or ChordFixedSeed5.
                             const TMainWindow::TTestMenuItem item = std::get<0>(info.param).item;
                             const std::string name = item == TMainWindow::TTestMenuItem::FromNote    ? "Note"
                                                      : item == TMainWindow::TTestMenuItem::FromChord ? "Chord"
                                                                                                      : "ChordFixed";
                             return name + "Seed" + std::to_string(std::get<1>(info.param));
                         });

TEST_F(VariantViewSelfTest, ANavigationEntryTheViewDoesNotHaveIsSkipped)
{
    TTestVariantViewThread test(window.get(), window.get());
    std::vector<int> pauses;
    // Noting each hold instead of sleeping shows whether a step did anything: a skipped one leaves
    // the list empty.
    test.setSleeper([&pauses](int ms) { pauses.push_back(ms); });
    TDo step;
    step.type = "PRESS_TO_START";

    // No model in the view: every entry point is (-1, -1).
    ASSERT_EQ(view()->getCandidatePoint(1, 1), QPoint(-1, -1));
    pointer->clearWarps();
    // The step is run directly on the test's own thread, without starting the replay.
    test.executeStep(step);
    EXPECT_TRUE(pauses.empty());
    EXPECT_TRUE(pointer->warps().empty());
    EXPECT_FALSE(view()->isPressing());

    // With the note editor open the entry is there: pressed, held and released.
    openNoteEditor();
    const QPoint entry = view()->getCandidatePoint(1, 1);
    ASSERT_NE(entry, QPoint(-1, -1));
    pointer->clearWarps();
    test.executeStep(step);
    EXPECT_EQ(test.getCurrentPoint(), entry);
    EXPECT_GT(pauses.size(), 0u);
    const QPoint origin = view()->mapToGlobal(QPoint(0, 0));
    ASSERT_FALSE(pointer->warps().empty());
    // The entry point is relative to the view while the pointer moves in screen coordinates, so
    // the view's origin is added. The first warp has to land on the entry itself.
    EXPECT_EQ(pointer->warps().front(), (platform::ScreenPoint{origin.x() + entry.x(), origin.y() + entry.y()}));
    view()->closeEditor();
}

TEST_F(VariantViewSelfTest, AMoveOutsideTheDragsClipStopsOnItsNearestEdge)
{
    TTestVariantViewThread test(window.get(), window.get());
    const QPoint origin = view()->mapToGlobal(QPoint(0, 0));
    // The rectangle's right and bottom edges lie outside it, so the pointer can reach x from 100
    // to 199 and y from 50 to 149 within the view. The move to (400, 10) therefore ends at x 199
    // and y 50, each axis limited by itself.
    platform::clipCursor({origin.x() + 100, origin.y() + 50, origin.x() + 200, origin.y() + 150});
    TDo step;
    step.type = "MOVE";
    step.x = 400;
    step.y = 10;
    test.executeStep(step);
    EXPECT_EQ(test.getCurrentPoint(), QPoint(199, 50));
    EXPECT_EQ(pointer->position(), (platform::ScreenPoint{origin.x() + 199, origin.y() + 50}));
    platform::releaseCursorClip();
}

TEST_F(VariantViewSelfTest, AKeyOnTheCaptionCancelsTheReplayAfterItsStepAndSaysSo)
{
    TTestVariantViewThread::setFixedSeed(4u);
    TTestVariantViewThread test(window.get(), window.get(), "generate from note");
    // Short real pauses keep the replay going long enough for the key to arrive before the last
    // step.
    test.setSleeper([](int) { QThread::msleep(20); });
    std::string reason;
    ASSERT_TRUE(test.generateScript(true, true, reason));
    test.start();
    // The key needs a caption window to go to, and the open model shows that the replay has begun
    // its work on the editor.
    ASSERT_TRUE(waitFor([this, &test] { return test.getHelpWindow() != nullptr && view()->getModel() != nullptr; }, 20000));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(test.getHelpWindow(), &key);
    platform::joinServingUiCalls(test);

    EXPECT_FALSE(test.hasPassed());
    // A cancelled replay gives its verdict only; the key must not show up as a step error as well.
    ASSERT_EQ(messages.messages.size(), 1u);
    const std::string& verdict = messages.messages[0].first;
    EXPECT_EQ(verdict.rfind("The self-test \"generate from note\" was cancelled after ", 0), 0u) << verdict;
    // The text names how many steps were done out of how many. Finding the full number before "of"
    // would mean that the key came too late to cut anything short.
    EXPECT_EQ(verdict.find("after " + std::to_string(test.getSteps().size()) + " of"), std::string::npos)
        << "cancelled before its last step";
    expectLeftAsFound();
}

// A demonstration that runs until it is told to stop.
class TWaitingDemo : public TDynamicHelpThread {
public:
    using TDynamicHelpThread::TDynamicHelpThread;
    std::atomic<bool> running{false};

protected:
    void Execute() override
    {
        // Set from inside the run, so that the test can wait until the demonstration is really
        // under way before it chooses a menu item.
        running = true;
        while (!isStopRequested())
            QThread::msleep(2);
    }
};

TEST_F(VariantViewSelfTest, ItDoesNotStartBesideADemonstrationOrItselfAndStopsWithTheWindow)
{
    auto demo = std::make_unique<TWaitingDemo>(window.get(), window.get());
    // Taken before the move below, as the run then owns the demonstration. It is not used after
    // the run is stopped.
    TWaitingDemo* waiting = demo.get();
    probe(window).startDemo(std::move(demo));
    ASSERT_TRUE(waitFor([waiting] { return waiting->running.load(); }));
    window->runTestMenuItem(TMainWindow::TTestMenuItem::FromNote);
    EXPECT_EQ(probe(window).backgroundRun().current<TTestVariantViewThread>(), nullptr);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].first,
              "The self-test \"generate from note\" waits until the running demonstration has ended.");
    // The demonstration has to end first, or the next menu item would be turned away as well.
    probe(window).stopBackgroundRun();

    // Real holds: the replay is still running when the second item is chosen.
    messages.messages.clear();
    window->runTestMenuItem(TMainWindow::TTestMenuItem::FromNote);
    ASSERT_NE(probe(window).backgroundRun().current<TTestVariantViewThread>(), nullptr);
    EXPECT_TRUE(window->isSelfTestRunning());
    window->runTestMenuItem(TMainWindow::TTestMenuItem::FromChord);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].first,
              "The self-test \"generate from chord\" waits until the running self-test has ended.");

    // Destroying the window stops and joins the replay: no verdict, nothing left.
    window.reset();
    // Still only the refusal from above: a replay stopped by its window's end must not show a
    // verdict.
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(THelpForm::keyHookOwner(), nullptr);
    EXPECT_EQ(platform::clipCursorRect(), pointer->screenRect());
    // TearDown reaches through `window` to stop the run and the player, so a new one has to stand
    // in its place before the test returns.
    writeFile(configPath(), configText(0, "", 6));
    window = std::make_unique<TMainWindow>();
}

}  // namespace
