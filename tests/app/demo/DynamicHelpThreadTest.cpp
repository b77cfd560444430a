// The demonstration engine: the arithmetic of glides and drag scripts, and the
// end of a demonstration on the real main window (offscreen) whichever way it
// ends: normally, cancelled by a key, failed, or stopped by the window closing.

#include "app/demo/DemoRelEffect.h"
#include "app/demo/DemoSelectChord.h"
#include "app/demo/DemoSelectNotes.h"
#include "app/demo/DemoSimpleEffect.h"
#include "app/demo/DragRecorder.h"
#include "app/demo/DynamicHelpThread.h"
#include "app/demo/HelpForm.h"
#include "app/documents/KeptPiece.h"
#include "app/window/MainWindow.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/VariantView.h"
#include "model/DocumentFile.h"

#include "app/MainWindowFixture.h"
#include "support/FakePointerDevice.h"
#include "support/MessageRecorder.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextBrowser>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace app_test;
using testing_support::waitFor;

// -- Glides

struct TGlideCase {
    QPoint from;
    QPoint to;
    std::size_t ticks;
};

TEST(GlidePath, TakesAtMostThirtyTicksAndEndsOnTheTarget)
{
    const TGlideCase cases[] = {
        {{100, 100}, {110, 400}, 30},
        {{100, 100}, {700, 100}, 30},
        {{0, 0}, {-5, 3}, 5},
        {{40, 40}, {40, 41}, 1},
        {{50, 50}, {50, 50}, 0},
    };
    for (const TGlideCase& c : cases) {
        const std::vector<QPoint> path = glidePath(c.from, c.to);
        ASSERT_EQ(path.size(), c.ticks) << c.to.x() << "," << c.to.y();
        if (!path.empty()) {
            EXPECT_EQ(path.back(), c.to);
        }
    }
}

TEST(GlidePath, TheShortAxisMovesAPixelATickThenRests)
{
    const std::vector<QPoint> path = glidePath({100, 100}, {110, 400});
    ASSERT_EQ(path.size(), 30u);
    for (std::size_t tick = 0; tick < path.size(); ++tick) {
        EXPECT_EQ(path[tick].x(), 100 + std::min<int>(static_cast<int>(tick) + 1, 10)) << tick;
        EXPECT_EQ(path[tick].y(), 100 + 10 * (static_cast<int>(tick) + 1)) << tick;
    }
}

// Steps of a pixel and a half (45 pixels in 30 steps) land between pixels: each
// running position is cut toward zero, so a pixel that a half would round up is
// reached a step later, and on negative coordinates the cut goes up, not down.
// The halves are exact in floating point; the expected points are counted in
// half pixels, whose integer division cuts toward zero as the rule says.
TEST(GlidePath, FractionalStepsAreCutTowardZero)
{
    struct TFractionalCase {
        QPoint from;
        QPoint to;
        std::vector<QPoint> firstSteps;  // by hand from the rule
    };
    const TFractionalCase cases[] = {
        {{0, 0}, {45, -45}, {{1, -1}, {3, -3}, {4, -4}, {6, -6}}},
        {{-100, 100}, {-55, 55}, {{-98, 98}, {-97, 97}, {-95, 95}, {-94, 94}}},
        // Across zero: -0.5 is cut to 0, where rounding or flooring would give -1.
        {{-20, 1}, {25, 1}, {{-18, 1}, {-17, 1}, {-15, 1}, {-14, 1}}},
    };
    for (const TFractionalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << "," << c.to.y());
        const std::vector<QPoint> path = glidePath(c.from, c.to);
        ASSERT_EQ(path.size(), 30u);
        const int stepX = c.to.x() > c.from.x() ? 3 : (c.to.x() < c.from.x() ? -3 : 0);  // in half pixels
        const int stepY = c.to.y() > c.from.y() ? 3 : (c.to.y() < c.from.y() ? -3 : 0);
        for (int tick = 1; tick <= 30; ++tick) {
            const QPoint expected((2 * c.from.x() + stepX * tick) / 2, (2 * c.from.y() + stepY * tick) / 2);
            EXPECT_EQ(path[static_cast<std::size_t>(tick - 1)], expected) << "tick " << tick;
        }
        for (std::size_t i = 0; i < c.firstSteps.size(); ++i)
            EXPECT_EQ(path[i], c.firstSteps[i]) << "tick " << i + 1;
        EXPECT_EQ(path.back(), c.to);
    }
    // The step that crosses zero.
    EXPECT_EQ(glidePath({-20, 1}, {25, 1})[12], QPoint(0, 1));
}

class EngineOnFakePointer : public ::testing::Test {
protected:
    EngineOnFakePointer()
    {
        auto device = std::make_unique<testing_support::FakePointerDevice>();
        pointer = device.get();
        previous = platform::replacePointerDevice(std::move(device));
        engine.setSleeper([this](int ms) { sleeps.push_back(ms); });
    }
    ~EngineOnFakePointer() override { platform::replacePointerDevice(std::move(previous)); }

    testing_support::FakePointerDevice* pointer = nullptr;
    std::unique_ptr<platform::PointerDevice> previous;
    // The engine with the point it believes the pointer at open to the test.
    class TEngine : public TDynamicHelpThread {
    public:
        using TDynamicHelpThread::TDynamicHelpThread;
        using TDynamicHelpThread::currentX;
        using TDynamicHelpThread::currentY;
    };
    TEngine engine{nullptr, nullptr};
    std::vector<int> sleeps;
};

TEST_F(EngineOnFakePointer, AGlideSleepsOneTickPerStepAndLandsExactly)
{
    pointer->moveTo({100, 100});
    engine.moveCursorTo(110, 400);
    EXPECT_EQ(sleeps, std::vector<int>(30, TDynamicHelpThread::kTickMs));
    ASSERT_EQ(pointer->warps().size(), 30u);
    EXPECT_EQ(pointer->warps()[9], (platform::ScreenPoint{110, 200}));
    EXPECT_EQ(pointer->position(), (platform::ScreenPoint{110, 400}));
}

TEST_F(EngineOnFakePointer, AGlideToWhereThePointerIsSetsItOnceWithoutSleeping)
{
    pointer->moveTo({300, 200});
    engine.moveCursorTo(300, 200);
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(pointer->position(), (platform::ScreenPoint{300, 200}));
}

TEST_F(EngineOnFakePointer, AHoldPutsThePointerBackEveryTick)
{
    engine.currentX = 64;
    engine.currentY = 48;
    pointer->moveTo({10, 10});
    engine.hold(3);
    EXPECT_EQ(sleeps.size(), 3u);
    EXPECT_EQ(pointer->position(), (platform::ScreenPoint{64, 48}));
}

// The glides to a control end on its centre, at an offset from its origin, or at
// an offset from its left edge on its middle line.
TEST_F(EngineOnFakePointer, GlidesToAControlEndOnItsCentreOriginOffsetOrLeftEdge)
{
    QWidget window;
    window.setGeometry(200, 150, 400, 300);
    QWidget control(&window);
    control.setGeometry(40, 30, 101, 51);  // odd sizes: the centre rounds down
    const QPoint origin = control.mapToGlobal(QPoint(0, 0));
    pointer->moveTo({0, 0});

    engine.moveToControlCentre(&control);
    EXPECT_EQ(pointer->position(), (platform::ScreenPoint{origin.x() + 50, origin.y() + 25}));
    EXPECT_EQ(engine.getCurrentPoint(), QPoint(origin.x() + 50, origin.y() + 25));

    engine.moveToControlOffset(&control, 7, 9);
    EXPECT_EQ(pointer->position(), (platform::ScreenPoint{origin.x() + 7, origin.y() + 9}));

    engine.moveToControlLeft(&control, 4);
    EXPECT_EQ(pointer->position(), (platform::ScreenPoint{origin.x() + 4, origin.y() + 25}));
    EXPECT_EQ(engine.getCurrentPoint(), QPoint(origin.x() + 4, origin.y() + 25));
}

// -- Drag scripts

TEST(DragScript, AViewPointGoesToTheScreenAndToTheTargetsClientArea)
{
    const TDragScriptPoints points = convertDragScript({{10, 20}, {0, 0}}, {500, 300}, {200, 320});
    ASSERT_EQ(points.screen.size(), 2u);
    EXPECT_EQ(points.screen[0], QPoint(510, 320));
    EXPECT_EQ(points.target[0], QPoint(310, 0));
    EXPECT_EQ(points.screen[1], QPoint(500, 300));
    EXPECT_EQ(points.target[1], QPoint(300, -20));
}

struct TScriptCase {
    const char* text;  // nullptr: no file
    std::vector<QPoint> points;  // empty: refused
    const char* reason;          // the refusal's reason; "" when it loads or comes from the file layer
};

TEST(DragScript, OnlyAWholeDynamicHelpScriptOfPointsOnAScreenLoads)
{
    const TScriptCase cases[] = {
        {"<DYNAMIC_HELP>\n    <MOVE X=\"10\" Y=\"20\"/>\n    <OTHER X=\"1\"/>\n    <MOVE Y=\"-4\" X=\"3\" Z=\"q\"/>\n"
         "</DYNAMIC_HELP>\n",
         {{10, 20}, {3, -4}}, ""},
        {"<HELP><MOVE X=\"10\" Y=\"20\"/></HELP>", {}, "the root element is not DYNAMIC_HELP"},
        {"<DYNAMIC_HELP></DYNAMIC_HELP>", {}, "no MOVE"},
        {"<DYNAMIC_HELP><OTHER X=\"1\" Y=\"2\"/></DYNAMIC_HELP>", {}, "no MOVE"},
        {"<DYNAMIC_HELP><MOVE X=\"10\"/></DYNAMIC_HELP>", {}, "a MOVE without X or Y"},
        {"<DYNAMIC_HELP><MOVE Y=\"10\"/></DYNAMIC_HELP>", {}, "a MOVE without X or Y"},
        {"<DYNAMIC_HELP><MOVE X=\"12a\" Y=\"20\"/></DYNAMIC_HELP>", {}, "a MOVE whose X or Y is not a number"},
        // Far off any screen: a point the view could not convert without overflow.
        {"<DYNAMIC_HELP><MOVE X=\"2147483647\" Y=\"20\"/></DYNAMIC_HELP>", {}, "a MOVE whose X or Y lies off any screen"},
        {"<DYNAMIC_HELP><MOVE X=\"0\" Y=\"-2147483648\"/></DYNAMIC_HELP>", {}, "a MOVE whose X or Y lies off any screen"},
        {"<DYNAMIC_HELP><MOVE X=\"16384\" Y=\"0\"/></DYNAMIC_HELP>", {}, "a MOVE whose X or Y lies off any screen"},
        {"<DYNAMIC_HELP><MOVE X=\"16383\" Y=\"-16384\"/></DYNAMIC_HELP>", {{16383, -16384}}, ""},
        {"<DYNAMIC_HELP><MOVE X=\"1\" Y=\"2\"/>", {}, ""},
        {nullptr, {}, ""},
    };
    const std::string path = programFolder() + "script.xml";
    for (const TScriptCase& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        std::filesystem::remove(path);
        if (c.text)
            writeFile(path, c.text);
        std::vector<QPoint> points{{99, 99}};
        std::string reason;
        EXPECT_EQ(readDragScript(path, points, reason), !c.points.empty());
        EXPECT_EQ(points, c.points);
        if (c.points.empty()) {
            EXPECT_FALSE(reason.empty());
        }
        if (*c.reason) {
            EXPECT_EQ(reason, c.reason);
        }
    }
}

// -- The material

// Every caption page the demonstrations show is shipped and fits the caption
// window without scrolling.
TEST(DemonstrationMaterial, EveryPageIsThereAndFitsTheCaptionWindow)
{
    std::vector<std::string> pages;
    for (int i = 1; i <= 5; ++i)
        pages.push_back("helpSelectNotes" + std::to_string(i));
    pages.push_back("helpSelectChord1");
    for (int i = 1; i <= 9; ++i)
        pages.push_back("helpSimpleEffect" + std::to_string(i));
    for (const char* n : {"1", "2", "3", "4", "5", "6", "7", "75", "8", "9"})
        pages.push_back(std::string("helpRelEffect") + n);
    ASSERT_EQ(pages.size(), 25u);
    std::filesystem::create_directories(programFolder() + "dynamichelp");
    const TEngMessageBundle bundle;
    for (const std::string& page : pages) {
        const std::string source = std::string(MOTIVO_SOURCE_DIR) + "/assets/dynamichelp/" + page + ".html";
        ASSERT_TRUE(std::filesystem::exists(source)) << page;
        std::filesystem::copy_file(source, programFolder() + "dynamichelp/" + page + ".html",
                                   std::filesystem::copy_options::overwrite_existing);
        THelpForm form(nullptr, &bundle);
        form.showPage(page + ".html");
        form.show();
        QApplication::processEvents();
        EXPECT_FALSE(form.getBrowser()->toPlainText().isEmpty()) << page;
        EXPECT_EQ(form.getBrowser()->verticalScrollBar()->maximum(), 0) << page;
    }
}

// The scripts and pieces the step lists name are shipped, and every script loads.
TEST(DemonstrationMaterial, EveryScriptLoadsAndEveryPieceOpens)
{
    const std::string folder = std::string(MOTIVO_SOURCE_DIR) + "/assets/dynamichelp/";
    for (const char* script : {"helpSelectNotes", "helpSelectNotes1", "helpSelectNotes2", "helpSelectNotes3",
                               "helpSelectChord", "helpSelectChord1", "helpSimpleEffect", "helpRelEffect1",
                               "helpRelEffect"}) {
        std::vector<QPoint> points;
        std::string reason;
        EXPECT_TRUE(readDragScript(folder + script + ".xml", points, reason)) << script << ": " << reason;
    }
    for (const char* piece : {"helpSelectNotes", "helpSelectChord", "helpSimpleEffect", "helpRelEffect"}) {
        TPeriodData read;
        const TDocumentResult result = readPeriodFile(folder + piece + ".mvo", read);
        EXPECT_TRUE(result.ok) << piece << ": " << result.reason;
    }
}

// -- Recording

using DragRecording = OpenMainWindowTest;

// Each drag the candidate view traces goes to a file of its own, in demonstration
// mode; other traces and lines outside a drag go nowhere.
TEST_F(DragRecording, EachTracedDragBecomesAScriptThatLoads)
{
    {
        TDragRecorder recorder(window.get());
        EXPECT_TRUE(window->getEditorView()->isDemoMode());
        traceScriptLine("    <MOVE X=\"1\" Y=\"1\"/>\n");
        for (int drag = 0; drag < 2; ++drag) {
            traceScriptLine("<DYNAMIC_HELP>\n");
            traceTestMessage("not a script line");
            traceScriptLine("    <MOVE X=\"" + std::to_string(10 + drag) + "\" Y=\"20\"/>\n");
            traceScriptLine("</DYNAMIC_HELP>\n");
        }
    }
    EXPECT_FALSE(window->getEditorView()->isDemoMode());
    for (int drag = 0; drag < 2; ++drag) {
        const std::string file = programFolder() + "dynamichelp/recorded" + std::to_string(drag + 1) + ".xml";
        EXPECT_EQ(readFile(file), "<DYNAMIC_HELP>\n    <MOVE X=\"" + std::to_string(10 + drag) + "\" Y=\"20\"/>\n</DYNAMIC_HELP>\n");
        std::vector<QPoint> points;
        std::string reason;
        EXPECT_TRUE(readDragScript(file, points, reason)) << reason;
        EXPECT_EQ(points, std::vector<QPoint>{QPoint(10 + drag, 20)});
    }
}

// -- The end of a demonstration on the main window

class DemonstrationEnd : public OpenMainWindowTest {
protected:
    void SetUp() override
    {
        OpenMainWindowTest::SetUp();
        installDemonstrationMaterial();
        std::filesystem::create_directories(programFolder() + "mvos");
        userName = programFolder() + "mvos/mine.mvo";
        ASSERT_TRUE(window->getDocuments().save(userName));
        window->getPeriodData()->setTempo(150);  // changed since the save
        userText = documentText(*window->getPeriodData());
        material = scratchFiles();
    }
    void TearDown() override
    {
        probe(window).stopBackgroundRun();
        OpenMainWindowTest::TearDown();
    }

    TScriptedDemo* run(std::function<void(TScriptedDemo&)> steps)
    {
        auto demo = std::make_unique<TScriptedDemo>(window.get(), std::move(steps));
        TScriptedDemo* running = demo.get();
        probe(window).startDemo(std::move(demo));
        EXPECT_TRUE(waitForRunEnd(*running, 20000));
        return running;
    }

    // Both windows usable, no caption window and no key hook, the default cursor,
    // demonstration mode off.
    void expectWindowsBack()
    {
        EXPECT_TRUE(window->isEnabled());
        EXPECT_TRUE(probe(window).editor()->isEnabled());
        EXPECT_EQ(THelpForm::keyHookOwner(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(window->getEditorView()->isDemoMode());
    }
    void expectUsersPieceBack()
    {
        EXPECT_EQ(window->getPeriodData()->name, userName);
        EXPECT_EQ(documentText(*window->getPeriodData()), userText);
        EXPECT_TRUE(window->getDocuments().isModified());
    }
    // Starts the demonstration, presses a key on its caption once it sets waiting
    // and waits for its end.
    void cancelByKeyWhenWaiting(std::unique_ptr<TScriptedDemo> owned, const std::atomic<bool>& waiting)
    {
        TScriptedDemo* demo = owned.get();
        probe(window).startDemo(std::move(owned));
        ASSERT_TRUE(waitFor([&] { return waiting.load(); }, 10000));
        THelpForm* caption = demo->getHelpWindow();
        ASSERT_NE(caption, nullptr);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(caption, &key);
        ASSERT_TRUE(waitForRunEnd(*demo, 10000));
    }

    // The files in the folder of the demonstrations' scratch files.
    static std::set<std::string> scratchFiles()
    {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(programFolder() + "dynamichelp"))
            files.insert(entry.path().string());
        return files;
    }
    // What demonstrations left there beside the material: the copies of pieces put aside.
    std::set<std::string> copies() const
    {
        std::set<std::string> left;
        for (const std::string& file : scratchFiles())
            if (!material.contains(file))
                left.insert(file);
        return left;
    }

    std::string userName;
    std::string userText;
    std::set<std::string> material;
    testing_support::MessageRecorder messages;
};

// Meanwhile the user's piece is in a copy of its own, which goes once the piece is back.
TEST_F(DemonstrationEnd, ANormalEndGivesTheUsersPieceBack)
{
    std::string during;
    std::set<std::string> copiesDuring;
    std::string copyText;
    TScriptedDemo* demo = run([&](TScriptedDemo& d) {
        d.beginDemo();
        d.text = "helpSelectNotes";
        d.swapInDocument();
        if (d.failIfNot(d.succeeded))
            return;
        d.synchronised([&] { during = window->getPeriodData()->name; });
        copiesDuring = copies();
        if (copiesDuring.size() == 1u)
            copyText = readFile(*copiesDuring.begin());
        d.setDragCursor();
        d.endDemo();
    });
    EXPECT_FALSE(demo->hasFailed());
    EXPECT_NE(during, userName);
    EXPECT_EQ(copiesDuring.size(), 1u);
    // The copy is a kept piece: the user's piece under its name.
    const TKeptPiece held = readKeptPiece(copyText);
    EXPECT_EQ(held.name, userName);
    TPeriodData read;
    ASSERT_TRUE(readDocumentText(read, held.document).ok);
    EXPECT_EQ(documentText(read), userText);
    expectWindowsBack();
    expectUsersPieceBack();
    EXPECT_TRUE(copies().empty());
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(DemonstrationEnd, AKeyPressedDuringTheDemonstrationEndsItCancelled)
{
    std::atomic<bool> waiting{false};
    auto owned = std::make_unique<TScriptedDemo>(window.get(), [&](TScriptedDemo& d) {
        d.beginDemo();
        d.text = "helpSelectNotes";
        d.swapInDocument();
        d.setDragCursor();
        waiting = true;
        for (int i = 0; i < 5000; ++i) {
            d.hold(1);
            if (d.isCancelled())
                return;
        }
        d.endDemo();
    });
    TScriptedDemo* demo = owned.get();
    ASSERT_NO_FATAL_FAILURE(cancelByKeyWhenWaiting(std::move(owned), waiting));
    EXPECT_TRUE(demo->wasCancelled());
    EXPECT_FALSE(demo->hasFailed());
    expectWindowsBack();
    expectUsersPieceBack();
}

TEST_F(DemonstrationEnd, AMalformedScriptFailsTheDemonstrationWithItsMessage)
{
    writeFile(programFolder() + "dynamichelp/broken.xml", "<DYNAMIC_HELP><MOVE X=\"12a\" Y=\"4\"/></DYNAMIC_HELP>");
    bool ran = true;
    TScriptedDemo* demo = run([&](TScriptedDemo& d) {
        d.beginDemo();
        d.text = "helpSelectNotes";
        d.swapInDocument();
        if (d.failIfNot(d.succeeded))
            return;
        d.index = 0;
        d.findCardCanvas();
        if (d.failIfNot(d.succeeded))
            return;
        ran = d.drag("broken", 0, 0, false);
        if (!ran)
            return;
        d.endDemo();
    });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(demo->hasFailed());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].first, "There was an error. To execute given demonstration script it is impossible");
    EXPECT_FALSE(window->isEditorVisible());
    expectWindowsBack();
    expectUsersPieceBack();
}

TEST_F(DemonstrationEnd, WithoutASavedCopyNothingIsSwappedAndNothingRestored)
{
    // A piece that would not open again is not saved, so neither is its copy: a
    // note after the first motive's end (an upbeat and a measure of 2/4 take two
    // measures' room: 0 to 480).
    window->getPeriodData()->sentences[0].phrases[0].motives[0].notes.emplace_back(480, 20, 120);
    userText = documentText(*window->getPeriodData());
    TScriptedDemo* demo = run([](TScriptedDemo& d) {
        d.beginDemo();
        d.text = "helpSelectNotes";
        d.swapInDocument();
        if (d.failIfNot(d.succeeded))
            return;
        d.endDemo();
    });
    EXPECT_TRUE(demo->hasFailed());
    // The save's own report, naming the copy, and the demonstration's; no attempt
    // to open a copy, and no empty copy left behind.
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].first.rfind("The error occurs while saving of the file\n" + programFolder()
                                                   + "dynamichelp/temp-",
                                               0),
              0u)
        << messages.messages[0].first;
    EXPECT_EQ(messages.messages[1].first, "There was an error. To execute given demonstration script it is impossible");
    EXPECT_TRUE(copies().empty());
    expectWindowsBack();
    EXPECT_EQ(documentText(*window->getPeriodData()), userText);
    EXPECT_EQ(window->getPeriodData()->name, userName);
}

// The copy changed meanwhile (by another copy of the program, say) is never taken
// for the user's piece: the piece comes back as it was put aside, the user is told
// which file it was, and that file is left as it is.
TEST_F(DemonstrationEnd, ACopyChangedMeanwhileIsNeverBroughtBackAndTheUserIsTold)
{
    const std::string otherPiece = readFile(programFolder() + "dynamichelp/helpSelectNotes.mvo");
    ASSERT_NE(otherPiece.find("<PERIOD"), std::string::npos);
    const struct {
        const char* what;
        std::optional<std::string> written;  // nothing: the copy is removed
    } cases[] = {
        {"another piece written over it", otherPiece},
        {"something not a piece written over it", std::string("not a piece")},
        {"removed", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.messages.clear();
        std::string copy;
        TScriptedDemo* demo = run([&](TScriptedDemo& d) {
            d.beginDemo();
            d.text = "helpSelectNotes";
            d.swapInDocument();
            if (d.failIfNot(d.succeeded))
                return;
            const std::set<std::string> made = copies();
            if (made.size() != 1u) {
                ADD_FAILURE() << made.size() << " copies";
                d.endDemo();
                return;
            }
            copy = *made.begin();
            if (c.written)
                writeFile(copy, *c.written);
            else
                std::filesystem::remove(copy);
            d.endDemo();
        });
        EXPECT_FALSE(demo->hasFailed());
        expectWindowsBack();
        expectUsersPieceBack();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].first.find("\n" + copy + "\n"), std::string::npos) << messages.messages[0].first;
        EXPECT_EQ(messages.messages[0].second, "Warning");
        if (c.written) {
            EXPECT_EQ(readFile(copy), *c.written);
        } else {
            EXPECT_FALSE(std::filesystem::exists(copy));
        }
        std::filesystem::remove(copy);
    }
}

// Two running copies of the program share the user's folder, and so do two
// windows of one. Each window puts its unsaved piece aside while the other's
// demonstration runs too; whichever is stopped first, each gets its own piece back
// under its own name, and Save writes it over its own file.
TEST_F(DemonstrationEnd, TwoDemonstrationsAtOnceEachGiveTheirOwnPieceBack)
{
    auto other = std::make_unique<TMainWindow>();
    const std::string otherName = programFolder() + "mvos/theirs.mvo";
    ASSERT_TRUE(other->getDocuments().save(otherName));
    // The caption windows are left out: only the pieces are at stake here.
    std::atomic<int> aside{0};
    const auto putAsideAndHold = [&aside](TScriptedDemo& d) {
        d.text = "helpSelectNotes";
        d.swapInDocument();
        if (d.failIfNot(d.succeeded))
            return;
        ++aside;
        d.hold(1000000);
        if (!d.isCancelled())
            d.endDemo();
    };
    for (const bool mineFirst : {true, false}) {
        SCOPED_TRACE(mineFirst ? "mine stopped first" : "theirs stopped first");
        window->getPeriodData()->setTempo(mineFirst ? 150 : 140);
        userText = documentText(*window->getPeriodData());
        other->getPeriodData()->setTempo(mineFirst ? 60 : 70);
        const std::string otherText = documentText(*other->getPeriodData());
        ASSERT_NE(otherText, userText);
        aside = 0;
        probe(window).startDemo(std::make_unique<TScriptedDemo>(window.get(), putAsideAndHold));
        ASSERT_TRUE(waitFor([&] { return aside.load() == 1; }, 10000));
        probe(other).startDemo(std::make_unique<TScriptedDemo>(other.get(), putAsideAndHold));
        ASSERT_TRUE(waitFor([&] { return aside.load() == 2; }, 10000));
        EXPECT_EQ(copies().size(), 2u);
        if (mineFirst) {
            probe(window).stopBackgroundRun();
            probe(other).stopBackgroundRun();
        } else {
            probe(other).stopBackgroundRun();
            probe(window).stopBackgroundRun();
        }
        expectUsersPieceBack();
        EXPECT_EQ(other->getPeriodData()->name, otherName);
        EXPECT_EQ(documentText(*other->getPeriodData()), otherText);
        EXPECT_TRUE(other->getDocuments().isModified());
        window->doSave();
        other->doSave();
        EXPECT_EQ(readFile(userName), userText);
        EXPECT_EQ(readFile(otherName), otherText);
        EXPECT_TRUE(copies().empty());
        EXPECT_TRUE(messages.messages.empty());
    }
    closeWindow(other);
}

TEST_F(DemonstrationEnd, WaitingForPlaybackEndsAtOnceWhenNothingPlays)
{
    int sleeps = -1;
    run([&](TScriptedDemo& d) {
        d.beginDemo();
        int count = 0;
        d.setSleeper([&count](int) { ++count; });
        d.waitForPlaybackEnd();
        sleeps = count;
        d.endDemo();
    });
    EXPECT_EQ(sleeps, 0);
    window->markPlaying();
    EXPECT_TRUE(window->isPlaybackFinished());
}

TEST_F(DemonstrationEnd, AKeyEndsTheWaitForPlayback)
{
    window->getPeriodData()->setTempo(40);
    std::atomic<bool> waiting{false};
    bool playing = false;
    bool stillPlaying = false;
    auto owned = std::make_unique<TScriptedDemo>(window.get(), [&](TScriptedDemo& d) {
        d.beginDemo();
        d.synchronised([&] {
            window->playPeriod();
            playing = window->getMotivePlayer()->isPlaying();
        });
        waiting = true;
        d.waitForPlaybackEnd();
        d.synchronised([&] { stillPlaying = window->getMotivePlayer()->isPlaying(); });
        if (d.isCancelled())
            return;
        d.endDemo();
    });
    TScriptedDemo* demo = owned.get();
    ASSERT_NO_FATAL_FAILURE(cancelByKeyWhenWaiting(std::move(owned), waiting));
    EXPECT_TRUE(playing);
    EXPECT_TRUE(stillPlaying);
    EXPECT_TRUE(demo->wasCancelled());
    window->getMotivePlayer()->stopPlaying();
}

TEST_F(DemonstrationEnd, TheWaitForPlaybackGivesUpAfterItsBound)
{
    window->getPeriodData()->setTempo(40);
    bool playingAfter = false;
    int ticks = 0;
    run([&](TScriptedDemo& d) {
        d.beginDemo();
        d.synchronised([&] { window->playPeriod(); });
        d.setSleeper([&ticks](int) { ++ticks; });
        d.waitForPlaybackEnd();
        d.synchronised([&] { playingAfter = window->getMotivePlayer()->isPlaying(); });
        d.endDemo();
    });
    EXPECT_TRUE(playingAfter);
    EXPECT_EQ(ticks, TDynamicHelpThread::kPlaybackWaitLimitMs / TDynamicHelpThread::kTickMs);
    window->getMotivePlayer()->stopPlaying();
}

TEST_F(DemonstrationEnd, StoppingARunningDemonstrationJoinsItAndGivesThePieceBack)
{
    std::atomic<bool> holding{false};
    std::atomic<bool> ended{false};
    auto owned = std::make_unique<TScriptedDemo>(window.get(), [&](TScriptedDemo& d) {
        d.beginDemo();
        d.text = "helpSelectNotes";
        d.swapInDocument();
        holding = true;
        d.hold(1000000);
        if (d.isCancelled()) {
            ended = true;
            return;
        }
        d.endDemo();
    });
    probe(window).startDemo(std::move(owned));
    ASSERT_TRUE(waitFor([&] { return holding.load(); }, 10000));
    probe(window).stopBackgroundRun();
    EXPECT_TRUE(ended);
    expectWindowsBack();
    expectUsersPieceBack();
}

// A demonstration over the user's changed piece that keeps the pointer on its
// point tick after tick, inside a strip as the candidate view confines it, on a
// pointer held in memory; until it is stopped or cancelled.
class QuestionDuringDemonstration : public DemonstrationEnd {
protected:
    static constexpr platform::TRect kStrip{400, 300, 420, 500};

    QuestionDuringDemonstration()
    {
        auto device = std::make_unique<testing_support::FakePointerDevice>();
        pointer = device.get();
        previous = platform::replacePointerDevice(std::move(device));
    }
    ~QuestionDuringDemonstration() override { platform::replacePointerDevice(std::move(previous)); }

    void start()
    {
        auto owned = std::make_unique<TScriptedDemo>(window.get(), [this](TScriptedDemo& d) {
            d.beginDemo();
            d.text = "helpSelectNotes";
            d.swapInDocument();
            d.synchronised([] { platform::clipCursor(kStrip); });
            d.currentX = 410;
            d.currentY = 400;
            while (!d.isCancelled()) {
                d.hold(1);
                ++ticks;
            }
        });
        demo = owned.get();
        probe(window).startDemo(std::move(owned));
        ASSERT_TRUE(waitFor([this] { return ticks > 3; }));
    }
    // Closes the window as the window system asks, the answer given to the question.
    bool close(QuestionAnswers::Answer answer)
    {
        QuestionAnswers answers({std::move(answer)});
        QCloseEvent event;
        QCoreApplication::sendEvent(window.get(), &event);
        EXPECT_EQ(answers.answered(), 1u);
        return event.isAccepted();
    }
    // Inside the question: the demonstration has come to a stand and moves the
    // pointer no more, the pointer is free of the strip, the question is usable.
    void expectHeldStill(QMessageBox& question)
    {
        EXPECT_FALSE(window->isEnabled());  // as the demonstration left it
        EXPECT_TRUE(question.isEnabled());
        ASSERT_TRUE(waitFor([this] { return demo->isStandingStill(); }));
        const std::size_t warps = pointer->warps().size();
        const int ticksThen = ticks;
        // Whatever the demonstration sent before it stood still arrives now.
        platform::deliverQueuedUiCalls();
        QCoreApplication::processEvents();
        EXPECT_EQ(pointer->warps().size(), warps);
        EXPECT_EQ(ticks, ticksThen);
        EXPECT_EQ(platform::clipCursorRect(), pointer->screenRect());
    }
    // After Cancel the demonstration goes on where it stood, uncancelled.
    void expectGoingOn()
    {
        EXPECT_TRUE(probe(window).isDemonstrationRunning());
        EXPECT_EQ(platform::clipCursorRect(), kStrip);
        const int ticksThen = ticks;
        EXPECT_TRUE(waitFor([&] { return ticks > ticksThen + 3; }));
        ASSERT_NE(demo->getHelpWindow(), nullptr);
        EXPECT_FALSE(demo->getHelpWindow()->isCancelled());
        EXPECT_EQ(pointer->position(), (platform::ScreenPoint{410, 400}));
    }

    testing_support::FakePointerDevice* pointer = nullptr;
    std::unique_ptr<platform::PointerDevice> previous;
    TScriptedDemo* demo = nullptr;
    std::atomic<int> ticks{0};
};

// While the close question stands the demonstration holds still and the question
// answers the mouse and the keys; its keys cancel nothing. Cancel lets the
// demonstration go on where it stood.
TEST_F(QuestionDuringDemonstration, CancelByKeyOrMouseLetsTheDemonstrationGoOn)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(window->getDocuments().isModified());
    EXPECT_FALSE(close([this](QMessageBox& question) {
        expectHeldStill(question);
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&question, &letter);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&question, &escape);
        if (question.isVisible()) {
            ADD_FAILURE() << "Escape did not answer the question";
            question.done(QMessageBox::Cancel);
        }
    }));
    ASSERT_NO_FATAL_FAILURE(expectGoingOn());

    EXPECT_FALSE(close([this](QMessageBox& question) {
        expectHeldStill(question);
        clickWithMouse(*question.button(QMessageBox::Cancel));
        if (question.isVisible()) {
            ADD_FAILURE() << "the question did not take the click";
            question.done(QMessageBox::Cancel);
        }
    }));
    ASSERT_NO_FATAL_FAILURE(expectGoingOn());

    // Keys cancel the demonstration again once the question has gone.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(demo->getHelpWindow(), &key);
    ASSERT_TRUE(waitForRunEnd(*demo, 10000));
    EXPECT_TRUE(demo->wasCancelled());
    expectWindowsBack();
    expectUsersPieceBack();
}

// Don't save closes the window: the demonstration stops where it stood and the
// user's piece comes back before the window goes.
TEST_F(QuestionDuringDemonstration, DiscardStopsTheDemonstrationAndCloses)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(close([this](QMessageBox& question) {
        expectHeldStill(question);
        const std::size_t warps = pointer->warps().size();
        clickWithMouse(*question.button(QMessageBox::Discard));
        if (question.isVisible()) {
            ADD_FAILURE() << "the question did not take the click";
            question.done(QMessageBox::Discard);
        }
        EXPECT_EQ(pointer->warps().size(), warps);
    }));
    // Stopped and dropped, without a failure's message.
    EXPECT_EQ(probe(window).backgroundRun().current<TDynamicHelpThread>(), nullptr);
    expectWindowsBack();
    expectUsersPieceBack();
    EXPECT_TRUE(messages.messages.empty());
}

// Save stops the demonstration, so that the user's piece is back, and saves that
// piece under its own name; then the window closes.
TEST_F(QuestionDuringDemonstration, SaveStopsTheDemonstrationAndSavesTheUsersPiece)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(close([this](QMessageBox& question) {
        expectHeldStill(question);
        clickWithMouse(*question.button(QMessageBox::Save));
        if (question.isVisible()) {
            ADD_FAILURE() << "the question did not take the click";
            question.done(QMessageBox::Save);
        }
    }));
    EXPECT_EQ(probe(window).backgroundRun().current<TDynamicHelpThread>(), nullptr);
    EXPECT_TRUE(messages.messages.empty());
    expectWindowsBack();
    EXPECT_EQ(window->getPeriodData()->name, userName);
    EXPECT_EQ(readFile(userName), userText);
    EXPECT_FALSE(window->getDocuments().isModified());
}

// While a demonstration shows its own piece, the window counts the user's piece,
// put aside, as changed exactly when it was.
TEST_F(DemonstrationEnd, WhileItRunsTheUsersPieceCountsAsChangedOnlyWhenItWas)
{
    for (const bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "changed" : "saved");
        if (!changed) {
            ASSERT_TRUE(window->getDocuments().save(userName));
        }
        std::string nameDuring;
        bool modifiedDuring = !changed;
        bool askedDuring = false;
        run([&](TScriptedDemo& d) {
            d.beginDemo();
            d.text = "helpSelectNotes";
            d.swapInDocument();
            if (d.failIfNot(d.succeeded))
                return;
            d.synchronised([&] {
                nameDuring = window->getPeriodData()->name;
                // The demonstration's own piece changes under it.
                window->getPeriodData()->setTempo(window->getPeriodData()->getTempo() + 7);
                modifiedDuring = window->getDocuments().isModified();
                QuestionAnswers answers({QuestionAnswers::choose(QMessageBox::Cancel)});
                askedDuring = !window->getDocuments().keepChangesOrDrop();
            });
            d.endDemo();
        });
        EXPECT_NE(nameDuring, userName);
        EXPECT_EQ(modifiedDuring, changed);
        EXPECT_EQ(askedDuring, changed);
        EXPECT_EQ(window->getPeriodData()->name, userName);
        EXPECT_EQ(window->getDocuments().isModified(), changed);
        EXPECT_EQ(documentText(*window->getPeriodData()), userText);
    }
}

// The Demo menu's items and the how-to buttons start their demonstrations.
TEST_F(DemonstrationEnd, TheMenuAndTheHowToButtonsStartTheirDemonstrations)
{
    struct TStart {
        std::function<void()> start;
        std::function<bool(TDynamicHelpThread*)> isRightKind;
    };
    const TStart starts[] = {
        {[&] { probe(window).demoActions()[0]->trigger(); }, [](auto* d) { return dynamic_cast<TDHSelectNotes*>(d); }},
        {[&] { probe(window).demoActions()[1]->trigger(); }, [](auto* d) { return dynamic_cast<TDHSelectChord*>(d); }},
        {[&] { probe(window).demoActions()[2]->trigger(); }, [](auto* d) { return dynamic_cast<TDHSimpleEffect*>(d); }},
        {[&] { probe(window).demoActions()[3]->trigger(); }, [](auto* d) { return dynamic_cast<TDHRelEffect*>(d); }},
        {[&] { probe(window).howToPitchListener().buttonPressed(probe(window).howToPitchButton()); },
         [](auto* d) { return dynamic_cast<TDHSelectNotes*>(d); }},
        {[&] { probe(window).howToChordListener().buttonPressed(probe(window).howToChordButton()); },
         [](auto* d) { return dynamic_cast<TDHSelectChord*>(d); }},
        {[&] { probe(window).howToSimpleWayListener().buttonPressed(probe(window).howToSimpleWayButton()); },
         [](auto* d) { return dynamic_cast<TDHSimpleEffect*>(d); }},
        {[&] { probe(window).howToRelWayListener().buttonPressed(probe(window).howToRelWayButton()); },
         [](auto* d) { return dynamic_cast<TDHRelEffect*>(d); }},
    };
    for (const QAction* action : probe(window).demoActions())
        EXPECT_TRUE(action->isEnabled());
    for (const TStart& start : starts) {
        start.start();
        ASSERT_NE(probe(window).backgroundRun().current<TDynamicHelpThread>(), nullptr);
        EXPECT_TRUE(start.isRightKind(probe(window).backgroundRun().current<TDynamicHelpThread>()));
        // Running: the caption window is up and the windows are disabled.
        EXPECT_TRUE(waitFor([] { return THelpForm::keyHookOwner() != nullptr; }, 10000));
        EXPECT_TRUE(waitFor([&] { return !window->isEnabled(); }, 10000));
        probe(window).stopBackgroundRun();
        expectWindowsBack();
        expectUsersPieceBack();
    }
    EXPECT_TRUE(messages.messages.empty());
}

// The chord demonstration needs a second card: on a piece of one it fails at its
// first lookup and gives the user's piece back.
TEST_F(DemonstrationEnd, TheChordDemonstrationFailsOnAPieceOfOneCard)
{
    writeFile(programFolder() + "dynamichelp/helpSelectChord.mvo",
              "<PERIOD>\n    <MEASURE BEATS_PER_MEASURE=\"2\" BEAT_VALUE=\"QUARTER\"/>\n"
              "    <KEY LAD=\"MINOR\" SIGN=\"-2\"/>\n    <TEMP VALUE=\"100\"/>\n"
              "    <MOTIVE_TYPE VALUE=\"EIGHTH\"/>\n    <SENTENCE>\n        <PHRASE SUFFIX=\"A\">\n"
              "            <MOTIVE>\n                <CHORDS>\n                </CHORDS>\n"
              "                <NOTES>\n                </NOTES>\n            </MOTIVE>\n"
              "        </PHRASE>\n    </SENTENCE>\n</PERIOD>\n");
    auto owned = std::make_unique<TDHSelectChord>(window.get(), window.get());
    owned->setSleeper([](int) { QThread::msleep(1); });
    int cardsDuring = -1;
    owned->setOnDemoEnding([&] { cardsDuring = window->getMotiveCardCount(); });
    TDynamicHelpThread* demo = owned.get();
    probe(window).startDemo(std::move(owned));
    ASSERT_TRUE(waitForRunEnd(*demo, 20000));
    EXPECT_EQ(cardsDuring, 1);
    EXPECT_TRUE(demo->hasFailed());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].second, "Error");
    expectWindowsBack();
    expectUsersPieceBack();
}

TEST_F(DemonstrationEnd, DestroyingTheWindowStopsAndJoinsARunningDemonstration)
{
    std::atomic<bool> holding{false};
    std::atomic<bool> ended{false};
    probe(window).startDemo(std::make_unique<TScriptedDemo>(window.get(), [&](TScriptedDemo& d) {
        d.beginDemo();
        holding = true;
        d.hold(1000000);
        ended = d.isCancelled();
    }));
    ASSERT_TRUE(waitFor([&] { return holding.load(); }, 10000));
    window.reset();
    EXPECT_TRUE(ended);
    EXPECT_EQ(THelpForm::keyHookOwner(), nullptr);
    window = std::make_unique<TMainWindow>();  // for the fixture's teardown
}

}  // namespace
