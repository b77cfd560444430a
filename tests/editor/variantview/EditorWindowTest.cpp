#include "editor/EditorFixture.h"
#include "editor/FakeServices.h"

#include "editor/variantview/ChordVariantStrategy.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/drawing/Glyphs.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "editor/widgets/CaptionStrip.h"
#include "platform/qt/QtColor.h"
#include "sound/Timer.h"
#include "support/ManualTimer.h"
#include "support/RecordingMidi.h"

#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QPalette>
#include <QScreen>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using editor_fakes::TFakeMainWindow;

namespace {

class EditorWindowTest : public EditorTest {
protected:
    EditorWindowTest() { fake.service.player.open(0); }
    ~EditorWindowTest() override
    {
        editor->getView()->stopViewTimer();
        editor->getView()->releaseModel();
    }

    TVariantView& view() { return *editor->getView(); }
    // A press on a canvas released at once: the editor stays open on the model.
    void openStanding(std::unique_ptr<TVariantModel> model)
    {
        view().showPopup(&fake.service.scheme, std::move(model), 300, 600);
        view().hidePopup();
    }

    testing_support::ScopedManualTimers timers;
    testing_support::ScopedRecordingDriver midi;
    TFakeMainWindow fake;
    std::unique_ptr<TWMotiveEditor> editor = std::make_unique<TWMotiveEditor>(nullptr, &fake.actions, &fake.service);
};

TEST_F(EditorWindowTest, LayoutOfTheViewAndTheButtons)
{
    // The caption strip along the top; the view and the buttons below it.
    const int top = editor->captionHeight();
    EXPECT_EQ(editor->getCaptionStrip()->geometry(), QRect(0, 0, 490, top));
    EXPECT_EQ(editor->size(), QSize(490, top + 495));
    EXPECT_EQ(view().geometry(), QRect(5, top + 5, 480, 450));

    struct Case {
        const char* name;
        TFlatButton* button;
        QRect geometry;
        TRect image;
        std::string hint;
    };
    const TButtonGlyphs& glyphs = glyphRects.buttonGlyphs;
    const Case cases[] = {
        {"help", editor->getHelpButton(), {2, top + 463, 27, 26}, glyphs.editorHelp, "Help"},
        {"play", editor->getPlayButton(), {407, top + 463, 27, 26}, glyphs.editorPlay, "Play Motive"},
        {"mode", editor->getModeButton(), {434, top + 463, 27, 26}, glyphs.toNoteEditor, ""},
        {"close", editor->getCloseButton(), {461, top + 463, 26, 26}, glyphs.editorClose, "Close Editor"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.button, nullptr) << c.name;
        EXPECT_EQ(c.button->parentWidget(), editor.get()) << c.name;
        EXPECT_EQ(c.button->geometry(), c.geometry) << c.name;
        EXPECT_EQ(c.button->normalImage, c.image) << c.name;
        EXPECT_EQ(c.button->toolTip().toStdString(), c.hint) << c.name;
        EXPECT_EQ(c.button->group, editor->getPlayButton()->group) << c.name;
        EXPECT_NE(c.button->pressListener, nullptr) << c.name;
    }
}

// Above its owner only (the tests on X11 show its place in the stack), not above
// every window of the desktop.
TEST_F(EditorWindowTest, AToolWindowInTheFaceColour)
{
    EXPECT_TRUE(editor->isWindow());
    EXPECT_FALSE(editor->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(editor->windowType(), Qt::Tool);
    EXPECT_EQ(editor->palette().color(QPalette::Window), platform::toQColor(kFaceColor));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->pos(), QPoint(212, 0));
}

// The window manager shows no title bar over the editor on X11: its caption strip
// shows the window title in full, in the fonts installed, every hint that the view's
// menus give.
TEST_F(EditorWindowTest, TheCaptionStripShowsEveryHintInFull)
{
    QLabel& strip = *editor->getCaptionStrip();
    EXPECT_GE(strip.height(), strip.fontMetrics().height() + 2);
    EXPECT_TRUE(strip.font().bold());
    const char* const hints[] = {"motive editor", "chord editor", "to the previous motive", "to the start of motive",
                                 "to the start of takt/motive", "to the previous note", "to the next note",
                                 "to the next motive"};
    for (const char* key : hints) {
        const QString text = QString::fromStdString(fake.service.bundle.getText(key));
        ASSERT_FALSE(text.isEmpty()) << key;
        editor->setWindowTitle(text);
        EXPECT_EQ(strip.text(), text) << key;
        EXPECT_LE(strip.indent() + strip.fontMetrics().horizontalAdvance(text), strip.width()) << key;
    }
}

// The player's device keeps its sound stream open while the editor shows: from the
// press that shows it, while it stands, until it closes; told once each way.
TEST_F(EditorWindowTest, TheDeviceHoldsItsStreamWhileTheEditorShows)
{
    using testing_support::StreamHoldChange;
    EXPECT_TRUE(midi.streamHolds().empty()) << "held before the editor showed";
    view().showPopup(&fake.service.scheme, fake.newNoteModel(), 300, 600);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(midi.streamHolds(), (std::vector<StreamHoldChange>{{0, true}})) << "not held from the press on";
    view().hidePopup();
    ASSERT_TRUE(editor->isVisible()) << "the editor was to stand";
    EXPECT_EQ(midi.streamHolds().size(), 1u) << "the standing editor let the stream go";

    editor->formClose();
    ASSERT_FALSE(editor->isVisible());
    EXPECT_EQ(midi.streamHolds(), (std::vector<StreamHoldChange>{{0, true}, {0, false}}));

    view().showStanding(&fake.service.scheme, fake.newNoteModel(), 300, 600);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(midi.streamHolds().back(), (StreamHoldChange{0, true})) << "a second show holds again";
}

// The hold goes with the editor when it goes while shown.
TEST_F(EditorWindowTest, AnEditorGoneWhileShownLetsTheStreamGo)
{
    using testing_support::StreamHoldChange;
    openStanding(fake.newNoteModel());
    ASSERT_TRUE(editor->isVisible());
    editor->getView()->stopViewTimer();
    editor->getView()->releaseModel();
    editor.reset();
    EXPECT_EQ(midi.streamHolds(), (std::vector<StreamHoldChange>{{0, true}, {0, false}}));
    editor = std::make_unique<TWMotiveEditor>(nullptr, &fake.actions, &fake.service);
}

// A standing editor opened for the keys takes the keyboard; its keys work also
// where one of its buttons has the focus: F1 opens the manual's page on the
// keys, Escape closes as the Close button does.
TEST_F(EditorWindowTest, TheStandingEditorTakesTheKeysAlsoFromItsButtons)
{
    view().showStanding(&fake.service.scheme, fake.newNoteModel(), 300, 600);
    ASSERT_TRUE(editor->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    EXPECT_TRUE(view().hasFocus());
    EXPECT_FALSE(view().isPressing());

    TFlatButton& close = *editor->getCloseButton();
    close.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(close.hasFocus());
    QTest::keyClick(&close, Qt::Key_F1);
    EXPECT_EQ(fake.actions.helpChapters, std::vector<std::string>{"keyboard"});
    QTest::keyClick(&close, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(view().getModel(), nullptr);
    EXPECT_TRUE(fake.service.mainWindowEnabled);
}

TEST_F(EditorWindowTest, TheModeButtonSwitchesBetweenNotesAndChords)
{
    const TButtonGlyphs& glyphs = glyphRects.buttonGlyphs;
    openStanding(fake.newNoteModel());
    TFlatButton& mode = *editor->getModeButton();
    EXPECT_EQ(mode.normalImage, glyphs.toChordEditor);
    EXPECT_EQ(mode.toolTip().toStdString(), fake.service.bundle.getText("edit chords"));

    struct Step {
        bool chords;
        TRect image;
        const char* hintKey;
        unsigned timerPeriod;
    };
    const Step steps[] = {
        {true, glyphs.toNoteEditor, "edit notes", 50},
        {false, glyphs.toChordEditor, "edit chords", 1},
    };
    for (const Step& step : steps) {
        mode.buttonDown();
        mode.buttonUp();
        ASSERT_NE(view().getModel(), nullptr);
        EXPECT_EQ(view().getModel()->isChordModel(), step.chords);
        EXPECT_EQ(view().getModel()->getMotive(), &fake.motive);
        for (int half : {0, 1}) {
            const bool chordStrategy = dynamic_cast<TChordVariantStrategy*>(view().getStrategy(half)) != nullptr;
            const bool noteStrategy = dynamic_cast<TNoteVariantStrategy*>(view().getStrategy(half)) != nullptr;
            EXPECT_EQ(chordStrategy, step.chords) << "half " << half;
            EXPECT_EQ(noteStrategy, !step.chords) << "half " << half;
        }
        EXPECT_EQ(mode.normalImage, step.image);
        EXPECT_EQ(mode.toolTip().toStdString(), fake.service.bundle.getText(step.hintKey));
        EXPECT_EQ(view().getTimer().getInterval(), step.timerPeriod);
        // The waiting half shows the candidates at the model's position.
        EXPECT_FALSE(view().isHalfEmpty(view().otherHalf()));
        EXPECT_TRUE(view().getClipMaker().listeners.empty());
    }
    EXPECT_EQ(fake.service.chordModelRequests, 1);
    EXPECT_EQ(fake.service.noteModelRequests, 2);
}

TEST_F(EditorWindowTest, TheModeButtonKeepsTheModelWhenNoOtherComes)
{
    openStanding(fake.newNoteModel());
    const TVariantModel* before = view().getModel();
    fake.service.motiveHasCanvas = false;

    editor->getModeButton()->buttonDown();
    EXPECT_EQ(fake.service.chordModelRequests, 1);
    EXPECT_EQ(view().getModel(), before);
    EXPECT_NE(dynamic_cast<TNoteVariantStrategy*>(view().getCurrentStrategy()), nullptr);
}

TEST_F(EditorWindowTest, ThePlayButtonSilencesThePreviewsAndPlaysTheMotive)
{
    fake.motive.notes = {TNote(0, 20, 120), TNote(120, 22, 120)};
    openStanding(fake.newNoteModel());
    view().getPreview().previewNote(TNote(0, 25, 60));
    view().getPreview().playClick(true);
    midi.clear();

    editor->getPlayButton()->buttonDown();
    EXPECT_EQ(view().getPreview().getPreviewedNote().pitch, NO_PITCH);
    EXPECT_EQ(view().getPreview().getClickKey(), -1);
    const auto messages = midi.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].bytes[0], 0x83);
    EXPECT_EQ(messages[1].bytes[0], 0x89);
    EXPECT_TRUE(fake.service.motivePlayer.isPlaying());
}

TEST_F(EditorWindowTest, TheHelpButtonOpensTheChapterOfTheMode)
{
    editor->getHelpButton()->buttonDown();
    EXPECT_TRUE(fake.actions.helpChapters.empty());

    struct Case {
        bool chords;
        const char* chapter;
    };
    for (const Case c : {Case{false, "motive_editor"}, Case{true, "chord_editor"}}) {
        openStanding(c.chords ? fake.newChordModel() : fake.newNoteModel());
        editor->getHelpButton()->buttonDown();
        ASSERT_FALSE(fake.actions.helpChapters.empty());
        EXPECT_EQ(fake.actions.helpChapters.back(), c.chapter);
        view().closeEditor();
    }
    EXPECT_EQ(fake.actions.helpChapters.size(), 2u);
}

TEST_F(EditorWindowTest, ClosingTheWindowActsAsTheCloseButton)
{
    enum class Way { Button, WindowClose };
    for (const Way way : {Way::Button, Way::WindowClose}) {
        fake.motive.notes = {TNote(0, 20, 120)};
        openStanding(fake.newNoteModel());
        ASSERT_TRUE(editor->isVisible());
        ASSERT_FALSE(fake.service.mainWindowEnabled);
        fake.service.motivePlayer.playMotive(fake.motive);
        ASSERT_TRUE(fake.service.motivePlayer.isPlaying());

        if (way == Way::Button)
            editor->getCloseButton()->buttonDown();
        else
            editor->close();

        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(view().getModel(), nullptr);
        EXPECT_EQ(view().getStrategy(0), nullptr);
        EXPECT_TRUE(fake.service.mainWindowEnabled);
        EXPECT_FALSE(fake.service.motivePlayer.isPlaying());
    }
}

TEST_F(EditorWindowTest, ADoubleClickOnTheWindowDoesNothing)
{
    openStanding(fake.newNoteModel());
    const TVariantModel* model = view().getModel();
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(240, 475), QPointF(240, 475), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.get(), &click);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(view().getModel(), model);
}

}  // namespace

namespace {

// A press whose release never comes (the window hides or the program loses the
// focus mid-press) must not leave the pointer confined or the timer running.
TEST_F(EditorWindowTest, HidingMidPressGivesThePointerBack)
{
    editor->show();
    view().showPopup(&fake.service.scheme, fake.newNoteModel(), 300, 600);
    ASSERT_TRUE(view().isPressing());
    ASSERT_EQ(timers.service().runningCount(), 1);
    const TRect confined = platform::clipCursorRect();
    ASSERT_NE(confined, fake.pointer->screenRect());

    editor->hide();
    EXPECT_FALSE(view().isPressing());
    EXPECT_EQ(timers.service().runningCount(), 0);
    EXPECT_EQ(platform::clipCursorRect(), fake.pointer->screenRect());
}

TEST_F(EditorWindowTest, SwitchingProgramsMidPressGivesThePointerBack)
{
    editor->show();
    view().showPopup(&fake.service.scheme, fake.newNoteModel(), 300, 600);
    ASSERT_TRUE(view().isPressing());

    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(view().isPressing());
    EXPECT_EQ(timers.service().runningCount(), 0);
    EXPECT_EQ(platform::clipCursorRect(), fake.pointer->screenRect());
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(editor->isVisible()) << "the editor comes back with the program";
}

// A press in the standing editor itself when the program loses the focus ends
// as its release would have: the release goes to the program that took it.
TEST_F(EditorWindowTest, SwitchingProgramsMidPressInTheStandingEditorEndsItAsAReleaseWould)
{
    const auto pressThen = [this](const std::function<void()>& end) {
        openStanding(fake.newNoteModel());
        editor->show();
        view().viewMouseDown(Qt::LeftButton, Qt::NoModifier, 300, 200);
        EXPECT_TRUE(view().isPressing());
        end();
        EXPECT_FALSE(view().isPressing());
        EXPECT_EQ(timers.service().runningCount(), 0);
        EXPECT_EQ(platform::clipCursorRect(), fake.pointer->screenRect());
        const QImage shown = view().getScreenImage().copy();
        view().closeEditor();
        return shown;
    };
    const QImage released = pressThen([this] { view().viewMouseUp(); });
    const QImage switched = pressThen([] {
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
    });
    EXPECT_TRUE(switched == released) << "the view is left otherwise than a release leaves it";
}

TEST_F(EditorWindowTest, ClosingTheEditorGivesThePointerBack)
{
    editor->show();
    view().showPopup(&fake.service.scheme, fake.newNoteModel(), 300, 600);
    view().closeEditor();
    EXPECT_FALSE(view().isPressing());
    EXPECT_EQ(timers.service().runningCount(), 0);
    EXPECT_EQ(platform::clipCursorRect(), fake.pointer->screenRect());
}

}  // namespace

namespace {

// The editor follows its owner as a window manager makes a tool window follow the
// main window: away while the owner is hidden or minimised or the program inactive,
// back with them, unless it was closed meanwhile.
class EditorWithOwnerTest : public EditorTest {
protected:
    EditorWithOwnerTest()
    {
        fake.service.player.open(0);
        editor->followOwner(&owner);
        owner.show();
    }
    ~EditorWithOwnerTest() override
    {
        editor->getView()->stopViewTimer();
        editor->getView()->releaseModel();
        emit qApp->applicationStateChanged(QGuiApplication::applicationState());
    }
    void openStanding()
    {
        editor->getView()->showPopup(&fake.service.scheme, fake.newNoteModel(), 300, 600);
        editor->getView()->hidePopup();
    }

    // A way the owner or the program goes away, and comes back.
    struct Away {
        const char* name;
        std::function<void(QWidget&)> away;
        std::function<void(QWidget&)> back;
    };
    static std::vector<Away> ownerAndProgramAways()
    {
        return {
            {"owner hidden", [](QWidget& w) { w.hide(); }, [](QWidget& w) { w.show(); }},
            {"owner minimised", [](QWidget& w) { w.showMinimized(); }, [](QWidget& w) { w.showNormal(); }},
            {"program inactive", [](QWidget&) { emit qApp->applicationStateChanged(Qt::ApplicationInactive); },
             [](QWidget&) { emit qApp->applicationStateChanged(Qt::ApplicationActive); }},
        };
    }

    testing_support::ScopedManualTimers timers;
    testing_support::ScopedRecordingDriver midi;
    TFakeMainWindow fake;
    QWidget owner;
    std::unique_ptr<TWMotiveEditor> editor = std::make_unique<TWMotiveEditor>(nullptr, &fake.actions, &fake.service);
};

TEST_F(EditorWithOwnerTest, GoesAwayWithTheOwnerAndTheProgramAndComesBack)
{
    std::vector<Away> cases = ownerAndProgramAways();
    // Where the manager keeps the editor on top, a window above the owner over it.
    cases.push_back({"covered", [this](QWidget&) { editor->coveredChanged(true); },
                     [this](QWidget&) { editor->coveredChanged(false); }});
    for (const Away& c : cases) {
        openStanding();
        ASSERT_TRUE(editor->isVisible()) << c.name;
        c.away(owner);
        EXPECT_FALSE(editor->isVisible()) << c.name;
        c.back(owner);
        EXPECT_TRUE(editor->isVisible()) << c.name;
        EXPECT_NE(editor->getView()->getModel(), nullptr) << c.name;

        // Closed while away: it stays closed.
        c.away(owner);
        editor->getView()->closeEditor();
        c.back(owner);
        EXPECT_FALSE(editor->isVisible()) << c.name;
    }
}

// A modal dialog over the owner while the standing editor is stepped aside (a focus
// change ended the press before the dialog came): the editor, which would come
// back only with the focus, closes and gives the owner back. A shown one stays
// under the dialog (a question over it may be cancelled), and so does a
// demonstration's.
TEST_F(EditorWithOwnerTest, AModalDialogOverTheOwnerClosesTheStandingEditor)
{
    struct Case {
        const char* name;
        bool aside;  // the program lost the focus first
        bool demonstration;
        bool closes;
    };
    const Case cases[] = {
        {"shown", false, false, false},
        {"stepped aside", true, false, true},
        {"a demonstration's, stepped aside", true, true, false},
    };
    for (const Case& c : cases) {
        openStanding();
        editor->getView()->setDemoMode(c.demonstration);
        ASSERT_FALSE(fake.service.mainWindowEnabled) << c.name;
        if (c.aside)
            emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        QDialog dialog(&owner);
        dialog.setModal(true);
        dialog.show();
        EXPECT_EQ(editor->getView()->getModel() == nullptr, c.closes) << c.name;
        EXPECT_EQ(fake.service.mainWindowEnabled, c.closes) << c.name;
        dialog.hide();
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        EXPECT_EQ(editor->isVisible(), !c.closes) << c.name << ": shown again when the program is back";
        editor->getView()->setDemoMode(false);
        editor->getView()->closeEditor();
    }
}

// As a window manager moves a tool window with its owner: the standing editor
// keeps its place beside the owner when the owner moves, also while it is away;
// a show at a new place (the next press) is not moved.
TEST_F(EditorWithOwnerTest, MovesWithItsOwnerAlsoWhileAway)
{
    owner.move(100, 100);
    openStanding();
    const QPoint placed = editor->pos();
    owner.move(130, 80);
    EXPECT_EQ(editor->pos(), placed + QPoint(30, -20));

    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_FALSE(editor->isVisible());
    owner.move(90, 120);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->pos(), placed + QPoint(-10, 20)) << "it came back where it was, not beside the owner";

    // The next press places it anew: where it goes with the owner still, wherever
    // the owner moved since.
    editor->getView()->closeEditor();
    openStanding();
    const QPoint placedAgain = editor->pos();
    editor->getView()->closeEditor();
    owner.move(200, 200);
    openStanding();
    EXPECT_EQ(editor->pos(), placedAgain) << "a new place was moved by the owner's old moves";
}

// The strip does what a title bar does: its close box closes the editor as the
// close button does, and a drag on it moves the window as the pointer goes, the
// whole strip kept on the screens while the rest may go off below.
TEST_F(EditorWithOwnerTest, TheStripClosesAndMovesTheStandingEditor)
{
    openStanding();
    TCaptionStrip& strip = *editor->getCaptionStrip();
    ASSERT_NE(strip.closeBox(), nullptr);
    const QRect screens = editor->screen()->availableVirtualGeometry();
    QPoint midway;  // where the editor stood before the drag's last move
    const auto drag = [&](QPoint by) {
        const QPoint from = strip.mapToGlobal(QPoint(60, 5));
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(strip.mapFromGlobal(at)), QPointF(at), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&strip, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, from + by / 2, Qt::LeftButton);
        midway = editor->pos();
        send(QEvent::MouseMove, from + by, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    };
    const QPoint start = editor->pos();
    drag(QPoint(-40, 26));
    EXPECT_EQ(midway, start + QPoint(-20, 13)) << "the editor waited for the drag's end";
    EXPECT_EQ(editor->pos(), start + QPoint(-40, 26));
    drag(QPoint(0, -5000));
    EXPECT_EQ(editor->pos().y(), screens.top()) << "the strip went off the screen";
    drag(QPoint(5000, 0));
    EXPECT_EQ(editor->frameGeometry().right(), screens.right());
    drag(QPoint(0, 5000));
    EXPECT_EQ(editor->geometry().top() + strip.height(), screens.bottom() + 1) << "the strip went off the screen";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_NE(editor->getView()->getModel(), nullptr);

    strip.closeBox()->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->getView()->getModel(), nullptr);
    EXPECT_EQ(strip.closeBox()->toolTip().toStdString(), "Close Editor");
}

// While another program has the focus, what the owner goes through brings the
// editor back over that program in no case; the program's return does.
TEST_F(EditorWithOwnerTest, TheOwnersChangesWhileTheProgramIsAwayLeaveTheEditorAway)
{
    struct Case {
        const char* name;
        std::function<void(QWidget&)> change;
    };
    const Case cases[] = {
        {"shown again", [](QWidget& w) { w.hide(); w.show(); }},
        {"restored", [](QWidget& w) { w.showMinimized(); w.showNormal(); }},
        {"maximised", [](QWidget& w) { w.showMaximized(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openStanding();
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        ASSERT_FALSE(editor->isVisible());
        c.change(owner);
        EXPECT_FALSE(editor->isVisible()) << "the editor came back while the program was away";
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        EXPECT_TRUE(editor->isVisible());
        owner.showNormal();
        editor->getView()->closeEditor();
    }
}

// A drag from a card whose release never comes (the user switched programs or the
// main window went mid-press): the card still passes its moves on, and they must
// not start the timer of the hidden editor again. Shown and still pressed, the
// editor's resting timer wakes with a move; a normal release ends the press.
TEST_F(EditorWithOwnerTest, MovesOfAnInterruptedDragWakeNoTimerOfTheHiddenEditor)
{
    struct Case {
        const char* name;
        std::function<void(TWMotiveEditor&, QWidget&)> interrupt;
        bool shown;     // the editor after the interruption
        bool pressing;  // the press after it
        int timers;     // running after the card's further moves
    };
    const Case cases[] = {
        {"nothing", [](TWMotiveEditor&, QWidget&) {}, true, true, 1},
        {"release", [](TWMotiveEditor& e, QWidget&) { e.getView()->hidePopup(); }, true, false, 0},
        {"program inactive",
         [](TWMotiveEditor&, QWidget&) { emit qApp->applicationStateChanged(Qt::ApplicationInactive); }, false,
         false, 0},
        {"owner hidden", [](TWMotiveEditor&, QWidget& o) { o.hide(); }, false, false, 0},
        {"owner minimised", [](TWMotiveEditor&, QWidget& o) { o.showMinimized(); }, false, false, 0},
    };
    TVariantView& view = *editor->getView();
    const auto toScreen = [&view](int x, int y) {
        const QPoint at = view.mapToGlobal(QPoint(x, y));
        return platform::ScreenPoint{at.x(), at.y()};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The press on a card: the editor shows and the timer runs until the hand rests.
        view.showPopup(&fake.service.scheme, fake.newNoteModel(), 300, 600);
        ASSERT_TRUE(editor->isVisible());
        ASSERT_TRUE(view.isPressing());
        ASSERT_TRUE(editor_fakes::letViewTimerRest(timers.service()));

        c.interrupt(*editor, owner);
        EXPECT_EQ(editor->isVisible(), c.shown);
        EXPECT_EQ(view.isPressing(), c.pressing);

        // The hand goes on moving with the button held: the card passes the moves on.
        for (const int y : {180, 200, 220}) {
            const platform::ScreenPoint at = toScreen(190, y);
            fake.pointer->moveTo(at);
            view.trackMouse(Qt::NoModifier, at.x, at.y);
        }
        EXPECT_EQ(timers.service().runningCount(), c.timers);
        EXPECT_EQ(view.isViewTimerRunning(), c.timers == 1);
        if (!c.pressing) {
            EXPECT_EQ(platform::clipCursorRect(), fake.pointer->screenRect()) << "the pointer is still confined";
        }

        // Back to the start: the owner and the program as before, no editor open.
        owner.showNormal();
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        view.closeEditor();
        ASSERT_FALSE(editor->isVisible());
        ASSERT_EQ(timers.service().runningCount(), 0);
    }
}

// Stepped aside because it was covered, the editor comes back when the cover goes
// and not before, whatever else comes back meanwhile; and the cover's going brings
// back none that went for another reason.
TEST_F(EditorWithOwnerTest, AnEditorCoveredComesBackOnlyWhenUncovered)
{
    for (const Away& c : ownerAndProgramAways()) {
        SCOPED_TRACE(c.name);
        openStanding();
        editor->coveredChanged(true);
        ASSERT_FALSE(editor->isVisible());
        // The other reason comes and goes while the cover stays.
        c.away(owner);
        c.back(owner);
        EXPECT_FALSE(editor->isVisible()) << "the editor came back over its cover";
        editor->coveredChanged(false);
        EXPECT_TRUE(editor->isVisible());

        // The cover goes while the other reason stays: away until that goes too.
        editor->coveredChanged(true);
        c.away(owner);
        editor->coveredChanged(false);
        EXPECT_FALSE(editor->isVisible()) << "the cover's going brought the editor back";
        c.back(owner);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_NE(editor->getView()->getModel(), nullptr);
        editor->getView()->closeEditor();
    }
}

// A window that comes over the editor in the middle of a press leaves it there until
// the press ends (it would lose its pointer), then takes it aside.
TEST_F(EditorWithOwnerTest, ACoverDuringAPressTakesTheEditorAsideWhenThePressEnds)
{
    TVariantView& view = *editor->getView();
    struct Case {
        const char* name;
        std::function<void()> press;
        std::function<void()> release;
    };
    const Case cases[] = {
        // On a card, released before any pass: the editor stays standing.
        {"the card's press", [&] { view.showPopup(&fake.service.scheme, fake.newNoteModel(), 300, 600); },
         [&] { view.hidePopup(); }},
        {"a press in the standing editor",
         [&] {
             openStanding();
             view.viewMouseDown(Qt::LeftButton, Qt::NoModifier, 300, 200);
         },
         [&] { view.viewMouseUp(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.press();
        ASSERT_TRUE(view.isPressing());
        editor->coveredChanged(true);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(editor->isVisible()) << "the cover took the editor mid-press";
        EXPECT_TRUE(view.isPressing());

        c.release();
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(editor->isVisible()) << "the editor stays over its cover after the press";
        ASSERT_NE(view.getModel(), nullptr);
        editor->coveredChanged(false);
        EXPECT_TRUE(editor->isVisible());
        view.closeEditor();
    }
}

TEST_F(EditorWithOwnerTest, AHiddenEditorStaysHiddenWhenTheOwnerComesBack)
{
    owner.hide();
    owner.show();
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(editor->isVisible());
}

}  // namespace
