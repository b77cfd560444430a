// Where the main window's controls stand, and what its picture buttons reach
// through their listeners.

#include "app/MainWindowFixture.h"

#include "app/window/MainWindowButtonListeners.h"
#include "app/dialogs/TheoryForm.h"
#include "editor/ways/EffectMotivePanel.h"
#include "editor/drawing/GlyphSheetFixture.h"
#include "platform/qt/Browser.h"
#include "support/NullActions.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>

#include <algorithm>
#include <string>
#include <vector>

namespace app_test {
namespace {

using MainWindowLayoutTest = OpenMainWindowTest;

// A control's rectangle in the client area's coordinates, whatever its parent.
QRect inClient(const TMainWindowProbe& window, const QWidget* control)
{
    // Mapping the control's own origin up to the client area adds the offsets of the panels
    // between them; the size needs no mapping. The client must be an ancestor of the control, as
    // Qt's mapTo requires.
    return QRect(control->mapTo(window.client(), QPoint(0, 0)), control->size());
}

// Fixes the layout in absolute pixels. A control that sits inside a panel is written as the
// panel's corner plus its offset there, so a moved panel shows up in its own row and in those of
// its controls.
TEST_F(MainWindowLayoutTest, AreasAndControlsStandAtTheirPlaces)
{
    struct Row {
        const char* name;
        const QWidget* control;
        QRect place;  // in the client area
    };
    const TMainWindowProbe w = probe(window);
    // The sums are panel corner plus inner offset: the home page button stands at 3 + 865 = 868
    // and 581 + 19 = 600, and with its width of 140 it ends before x = 1008, inside the tool panel
    // that runs to 1014. Rows that take width or height from the control itself check the position
    // alone in that direction.
    const Row rows[] = {
        {"way panel", w.wayPanels()[0].get(), {3, 38, 1011, 215}},
        {"way tabs", w.howToPanel(), {3, 258, 1011, 57}},
        {"navigation tree", w.navigationTree(), {3, 321, 150, 255}},
        {"period panel", window->getPeriodPanel(), {158, 321, 856, 255}},
        {"editor tools", w.editorToolPanel(), {3, 581, 1011, 57}},
        {"cursor delay", w.cursorDelayTrackBar(), {501, 5, 100, 25}},
        {"note row", w.noteModeRow(), {3 + 7, 581 + 10, w.noteModeRow()->width(), w.noteModeRow()->height()}},
        {"rhythm row", w.rhythmModeRow(), {3 + 299, 581 + 10, w.rhythmModeRow()->width(), w.rhythmModeRow()->height()}},
        {"chord row", w.chordModeRow(), {3 + 443, 581 + 10, w.chordModeRow()->width(), w.chordModeRow()->height()}},
        {"home page", w.homePageButton(), {3 + 865, 581 + 19, 140, 23}},
        {"temp label", w.tempoLabel(), {193, 9, 35, w.tempoLabel()->height()}},
        {"tempo panel", w.tempoPanel(), {228, 5, w.tempoPanel()->width(), w.tempoPanel()->height()}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The check has to come before inClient, which calls through the pointer; a null control
        // ends the test here with its row's name.
        ASSERT_NE(row.control, nullptr);
        EXPECT_EQ(inClient(w, row.control), row.place);
    }
    // Corner and width are fixed for the list, while its height is left out of the check.
    EXPECT_EQ(w.instrList()->geometry().topLeft(), QPoint(708, 5));
    EXPECT_EQ(w.instrList()->width(), 126);
    // Hidden, outside the client area.
    EXPECT_EQ(w.messagePanel()->geometry(), QRect(-5, -5, 4, 4));
}

// The buttons' places are computed from the right edge of whatever stands before them, so the test
// holds for any width of the mode rows and choosers. Tops and sizes are fixed numbers.
TEST_F(MainWindowLayoutTest, HowToAndHelpButtonsFollowTheirRows)
{
    struct Row {
        const char* name;
        const TRealButton* howTo;
        const TRealButton* help;
        int howToLeft;  // in its panel
        int howToTop;
        int helpLeft;
        int helpTop;
    };
    const TMainWindowProbe w = probe(window);
    // QRect::right() is left + width - 1, so the 1 leads to the first free pixel and the 5 is the
    // gap. A row at 443 that is 100 wide has right() = 542, and its button starts at 548.
    const int noteHowTo = w.noteModeRow()->geometry().right() + 1 + 5;
    const int chordHowTo = w.chordModeRow()->geometry().right() + 1 + 5;
    // Chooser 6 ends the simple block and chooser 12 stands before the relative block's buttons;
    // the gap in this panel is 6 pixels, not the 5 of the mode rows.
    const int simpleHowTo = w.chooserGroup().getChooser(6)->geometry().right() + 1 + 6;
    const int relHowTo = w.chooserGroup().getChooser(12)->geometry().right() + 1 + 6;
    // Help stands 75 to the right of its neighbour: 70 for that button's width and 5 of gap. The
    // tops differ by 2 because the heights are 21 and 25, which puts both on one middle line: 19 +
    // 10.5 and 17 + 12.5 are both 29.5.
    const Row rows[] = {
        {"notes", w.howToPitchButton(), w.motiveEditorHelpButton(), noteHowTo, 19, noteHowTo + 75, 17},
        {"chords", w.howToChordButton(), w.chordEditorHelpButton(), chordHowTo, 19, chordHowTo + 75, 17},
        {"simple ways", w.howToSimpleWayButton(), w.simpleWaysHelpButton(), simpleHowTo, 18, simpleHowTo + 75, 16},
        {"relative ways", w.howToRelWayButton(), w.relWaysHelpButton(), relHowTo, 18, relHowTo + 75, 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.howTo->geometry(), QRect(row.howToLeft, row.howToTop, 70, 21));
        EXPECT_EQ(row.help->geometry(), QRect(row.helpLeft, row.helpTop, 25, 25));
        EXPECT_EQ(row.help->toolTip(), "Help");
        EXPECT_FALSE(row.howTo->toolTip().isEmpty());
        // In Qt a child of a hidden window is itself not visible, so the button's own visibility
        // counts only once the window is shown.
        EXPECT_TRUE(row.howTo->isVisible() || !window->isVisible());
    }
    // The relative block starts 60 pixels after the simple block's help button.
    EXPECT_EQ(w.chooserGroup().getChooser(7)->x(), w.simpleWaysHelpButton()->geometry().right() + 1 + 60);
    // Nothing runs into its neighbour: the chord help button before the home page,
    // the relative help button inside its panel.
    EXPECT_LT(w.chordEditorHelpButton()->geometry().right(), w.homePageButton()->x());
    EXPECT_LE(w.relWaysHelpButton()->geometry().right(), w.howToPanel()->width());
    EXPECT_EQ(w.homePageButton()->cursor().shape(), Qt::PointingHandCursor);
}

// A label's width depends on the font, so its place is tested by bounds: it may reach further left
// than its usual place when the text is wide, but it may not run into its control or be cut.
TEST_F(MainWindowLayoutTest, LabelsEndBeforeTheirControls)
{
    const TMainWindowProbe w = probe(window);
    struct Row {
        const QLabel* label;
        int spacedLeft;      // where it stands when its text fits
        const QWidget* control;
    };
    // The usual places leave 501 - 441 = 60 pixels for the first label and 708 - 646 = 62 for the
    // second; a text wider than that has to start further left.
    for (const Row row :
         {Row{w.cursorDelayLabel(), 441, w.cursorDelayTrackBar()}, Row{w.instrumentsLabel(), 646, w.instrList()}}) {
        SCOPED_TRACE(row.label->text().toStdString());
        EXPECT_LT(row.label->geometry().right(), row.control->x());
        EXPECT_GE(row.label->width(), row.label->sizeHint().width());  // the whole text shows
        // An equal sign would fail with a wide font, where the label starts before this place;
        // starting after it is an error with any font.
        EXPECT_LE(row.label->x(), row.spacedLeft);
        EXPECT_EQ(row.label->y(), 9);
    }
    // The bound on the other side: a delay label that moved left for a long text must still clear
    // the tempo panel.
    EXPECT_LT(w.tempoPanel()->geometry().right(), w.cursorDelayLabel()->x());
}

// The hints are compared with their English texts, except the delay label's, which is compared
// with the track bar's so that the two stay the same.
TEST_F(MainWindowLayoutTest, FormColourAndHints)
{
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(212, 208, 200));
    EXPECT_EQ(probe(window).cursorDelayTrackBar()->toolTip(), "The level of the Cursor Delay for Motive/Chord Editor");
    EXPECT_EQ(probe(window).cursorDelayLabel()->toolTip(), probe(window).cursorDelayTrackBar()->toolTip());
    EXPECT_EQ(probe(window).homePageButton()->toolTip(), "Home Page");
    EXPECT_EQ(probe(window).howToPitchButton()->toolTip(), "How to select the notes for the motive");
    EXPECT_EQ(probe(window).howToRelWayButton()->toolTip(),
              "How to use relative (with Rel. prefix) methods of motive development");
}

// Records the addresses handed to the browser instead of opening one.
class UrlRecorder {
public:
    // The opener is swapped while the members are initialised. The vector is declared before the
    // saved opener and so already exists when the lambda, which writes to it through this, is
    // installed. Returning true reports the address as opened and leaves the error text alone.
    UrlRecorder()
        : previous(platform::replaceUrlOpener([this](const QUrl& url, std::string&) {
              opened.push_back(url);
              return true;
          }))
    {
    }
    // The former opener goes back before the members are destroyed, so no later call can reach a
    // lambda whose recorder is gone. Recorders that nest must end in reverse order.
    ~UrlRecorder() { platform::replaceUrlOpener(previous); }
    std::vector<QUrl> opened;

private:
    platform::UrlOpener previous;
};

// A picture button acts when it is let go.
void click(TRealButton* button)
{
    button->buttonDown();
    button->buttonUp();
}

// Help buttons lead to the manual window inside the program, while the home page button hands an
// address to the browser. That is why the recorder is set up for the last part alone.
TEST_F(MainWindowLayoutTest, HelpAndHomePageButtonsOpenTheirPages)
{
    struct Row {
        TRealButton* button;
        const char* page;
    };
    const Row rows[] = {
        {probe(window).simpleWaysHelpButton(), "simple_effects_how_to.html"},
        {probe(window).relWaysHelpButton(), "rel_effects_how_to.html"},
        {probe(window).motiveEditorHelpButton(), "modal_me.html"},
        {probe(window).chordEditorHelpButton(), "chord_modal.html"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page);
        // The page has to be in the program's folder before the press, since the press makes the
        // manual window load it.
        installAsset(std::string("manual/") + row.page);
        click(row.button);
        // Stops the test before the form is asked for its page when no manual window came up.
        ASSERT_TRUE(window->isTheoryFormVisible());
        EXPECT_EQ(probe(window).theoryForm()->currentPage(), manualPageUrl(row.page));
    }
    // Pressed again: the same page in the one manual window.
    TTheoryForm* manual = probe(window).theoryForm();
    // The last row left chord_modal.html showing, so finding the simple page afterwards proves
    // that the press changed the page, and the equal pointer proves that no second window was
    // made.
    click(probe(window).simpleWaysHelpButton());
    EXPECT_EQ(probe(window).theoryForm(), manual);
    EXPECT_EQ(probe(window).theoryForm()->currentPage(), manualPageUrl("simple_effects_how_to.html"));

    // The home page is the shipped manual's contents, as the About box's link opens it.
    UrlRecorder desktop;
    click(probe(window).homePageButton());
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0], manualPageUrl("table_of_contents.html"));
}

// Wiring is checked by identity: the button must hold the very listener object that the window
// keeps. What a listener does once called is tested separately below.
TEST_F(MainWindowLayoutTest, EachPictureButtonHasItsListener)
{
    const TMainWindowProbe w = probe(window);
    const std::pair<const TRealButton*, const TButtonListener*> realButtons[] = {
        {w.howToSimpleWayButton(), &w.howToSimpleWayListener()}, {w.howToRelWayButton(), &w.howToRelWayListener()},
        {w.howToPitchButton(), &w.howToPitchListener()},         {w.howToChordButton(), &w.howToChordListener()},
        {w.homePageButton(), &w.homePageListener()},             {w.simpleWaysHelpButton(), &w.simpleWaysHelp()},
        {w.relWaysHelpButton(), &w.relWaysHelp()},               {w.motiveEditorHelpButton(), &w.motiveEditorHelp()},
        {w.chordEditorHelpButton(), &w.chordEditorHelp()},
    };
    // The button's hint is printed on a failure, because the loop sets no trace of its own to tell
    // the rows apart.
    for (const auto& [button, listener] : realButtons)
        EXPECT_EQ(button->listener, listener) << button->toolTip().toStdString();
    // The three instrument-set buttons keep their listener in a different field from the picture
    // buttons, so they are compared outside the table.
    EXPECT_EQ(w.newSetButton()->pressListener, &w.newSetListener());
    EXPECT_EQ(w.modifySetButton()->pressListener, &w.modifySetListener());
    EXPECT_EQ(w.deleteSetButton()->pressListener, &w.deleteSetListener());
    // The instrument-set listeners run the window's own actions (delete, with no
    // set configured, does nothing more).
    int runs = 0;
    QObject::connect(w.deleteInstr(), &QAction::triggered, [&runs] { ++runs; });
    // The listener is called directly with no button, so it must not depend on which button was
    // pressed. The action runs within the call, and the count can be read at once.
    w.deleteSetListener().buttonPressed(nullptr);
    EXPECT_EQ(runs, 1);
}

// Counts which action each listener reached.
class ActionLog : public testing_support::NullActions {
public:
    // Each override adds one word in the order of the calls, so a single comparison shows the
    // right target, the order and the absence of extra calls.
    void doDemoSelectNotes() override { calls.push_back("notes"); }
    void doDemoSelectChord() override { calls.push_back("chord"); }
    void doDemoSimpleEffect() override { calls.push_back("simple"); }
    void doDemoRelEffect() override { calls.push_back("rel"); }
    void openHomePage() override { calls.push_back("home"); }
    // The key becomes part of the entry, so a listener that asks for the wrong chapter fails too.
    void showHelpChapter(std::string key) override { calls.push_back("help " + key); }
    std::vector<std::string> calls;
};

TEST(MainWindowButtonListeners, EachForwardsToItsAction)
{
    ActionLog log;
    THowToSimpleWayButtonListener simple(&log);
    THowToRelWayButtonListener rel(&log);
    THowToPitchButtonListener pitch(&log);
    THowToChordButtonListener chord(&log);
    THomePageButtonListener home(&log);
    TLilacHelpButtonListener help(&log, "rel_ways");
    // All six are called through the common base, as a button would call them. The pitch listener
    // ends at the note selection demonstration, which the log calls "notes".
    for (TButtonListener* listener : std::initializer_list<TButtonListener*>{&simple, &rel, &pitch, &chord, &home, &help})
        listener->buttonPressed(nullptr);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"simple", "rel", "notes", "chord", "home", "help rel_ways"}));
}

// The name traced for a first instance must be that of the listener's own class; the second check
// fails if the shorter name is traced as well.
TEST(MainWindowButtonListeners, TheLilacHelpListenerTracesUnderItsOwnName)
{
    std::vector<std::string> firsts;
    // Installed before the listener is made, since the trace comes while it is constructed. The
    // lambda refers to a local vector and has to be taken out again before that vector goes.
    const TraceObserver previous = replaceTraceObserver([&firsts](TraceKind kind, const std::string& text) {
        if (kind == TraceKind::FirstInstance)
            firsts.push_back(text);
    });
    {
        testing_support::NullActions actions;
        TLilacHelpButtonListener help(&actions, "simple_ways");
    }
    replaceTraceObserver(previous);
    EXPECT_NE(std::find(firsts.begin(), firsts.end(), "TLilacHelpButtonListener"), firsts.end());
    EXPECT_EQ(std::find(firsts.begin(), firsts.end(), "THelpButtonListener"), firsts.end());
}

}  // namespace
}  // namespace app_test
