// Composing from the keyboard alone in the real program under the desktops users
// run (X11 without a window manager and under openbox, Wayland under sway), keys
// typed through the window system (XTest, the compositor's virtual keyboard): the
// cards take the focus with a visible mark, a motive's notes and a chord are
// entered and the piece saved; the pointer never moves. Without a window manager
// also: the staff's versions stepped through by Ctrl+Z, the same choices made by
// the push gesture saving the same piece, and a way applied and its result put
// back. Each case runs itself again on its desktop; MOTIVO_SCREENSHOT_DIR, when
// set, keeps the screenshots of the focus mark.

#include "app/window/HandOnDesktop.h"
#include "app/window/KeyboardComposer.h"

#include "editor/ways/EffectMotivePanel.h"
#include "editor/ways/PanelChooser.h"
#include "editor/ways/RawPanel.h"
#include "engine/WayResults.h"

#include "support/ChordHalfPath.h"
#include "support/KeyHand.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace app_test;
using testing_support::KeyHand;
using testing_support::pump;
using testing_support::waitFor;
namespace keys = testing_support::keys;

// The choices both hands make: on the first card at its start, the highest
// candidate lengthened once and then the lowest; on its first measure, the first
// chord in its first voicing.
bool higher(int pitch, int best)
{
    return pitch > best;
}
bool lower(int pitch, int best)
{
    return pitch < best;
}

class KeyboardOnDesktops : public HandOnDesktop {
protected:
    void SetUp() override
    {
        HandOnDesktop::SetUp();
        if (!window)
            return;
        typist = std::make_unique<KeyHand>([this](const testing_support::TKeyName& key, bool down) {
            if (onX11())
                xKeys.key(key.keysym, down);
            else
                static_cast<testing_support::WaylandHand&>(*hand).key(key.evdev, down);
        });
        composer = std::make_unique<KeyboardComposer>(*window, *typist);
    }

    // The window shown and active, so the keys go to it; where the pointer stands
    // then is kept.
    void activateTheWindow()
    {
        ASSERT_TRUE(hand && hand->available()) << (hand ? hand->reason() : "no main window");
        ASSERT_TRUE(!onX11() || xKeys.available()) << "no XTest";
        waitForMainWindow();
        window->activateWindow();
        ASSERT_TRUE(waitFor([this] { return window->isActiveWindow(); })) << "the main window never became active";
        canvas = probe(window).firstCardCanvas();
        ASSERT_NE(canvas, nullptr);
        pointer = QCursor::pos();
    }
    // Tab to the cards, Home to the first.
    void focusTheFirstCard()
    {
        ASSERT_TRUE(composer->tabToTheCards()) << "Tab never reached the cards";
        ASSERT_TRUE(composer->toTheFirstCard());
    }
    void startOnTheFirstCard()
    {
        activateTheWindow();
        if (!HasFatalFailure())
            focusTheFirstCard();
    }
    // The focus mark seen: the screen shot before the cards have the focus and
    // after the first has it differs on that card (on Wayland, where the window
    // stands is the compositor's, somewhere).
    void expectTheFocusMarkShown(const QImage& before)
    {
        pump(100);
        const QImage after = shootScreen(GetParam().name() + "-card-focus.png");
        ASSERT_FALSE(before.isNull() || after.isNull()) << "no screenshot";
        ASSERT_EQ(before.size(), after.size());
        const QRect card = onX11() ? QRect(onScreen(canvas, QPoint(0, 0)), canvas->size()) : after.rect();
        int changed = 0;
        for (int y = card.top(); y <= card.bottom(); ++y)
            for (int x = card.left(); x <= card.right(); ++x)
                changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
        EXPECT_GT(changed, 0) << "the focused card looks as before";
    }
    // On X11, whether the pointer stands where it stood at the start.
    void expectThePointerUnmoved()
    {
        if (onX11()) {
            EXPECT_EQ(QCursor::pos(), pointer) << "the pointer moved";
        }
    }

    // The whole screen as the window system shows it: on X11 from the X server,
    // on Wayland from the compositor (grim). Kept where MOTIVO_SCREENSHOT_DIR says.
    QImage shootScreen(const std::string& name)
    {
        const QString kept = qEnvironmentVariable("MOTIVO_SCREENSHOT_DIR");
        QTemporaryDir scratch;
        const QString path = (kept.isEmpty() ? scratch.path() : kept) + "/" + QString::fromStdString(name);
        if (onX11()) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(path);
        } else {
            QProcess grim;
            grim.start(QStringLiteral("grim"), {QStringLiteral("-l"), QStringLiteral("1"), path});
            if (!grim.waitForFinished(20000) || grim.exitStatus() != QProcess::NormalExit || grim.exitCode() != 0)
                return {};
        }
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

    // The card's edit position at the start of its motive and the editor opened
    // there by the keys; the notes chosen, entered and lengthened as the choices
    // say; the editor closed by Escape, the card focused again.
    void enterTheNotesByKeys()
    {
        const TMotive& motive = *canvas->getMotive();
        ASSERT_TRUE(composer->editPositionTo(motive.getStartTime())) << "edit position at " << canvas->getEditTime();
        ASSERT_TRUE(composer->openEditor()) << "Return opened no editor on the note rows";
        EXPECT_EQ(composer->view().getModel()->getPosition(), motive.getStartTime());

        const int first = waitingCandidate(composer->view(), higher);
        ASSERT_NE(first, NO_PITCH);
        ASSERT_TRUE(composer->chooseRow(first)) << "the lit row is " << composer->litRow() << ", not " << first;
        ASSERT_TRUE(composer->enterRow());
        EXPECT_EQ(motive.notes.back().pitch, first);
        ASSERT_TRUE(composer->lengthenTheLastNote());

        const int second = waitingCandidate(composer->view(), lower);
        ASSERT_NE(second, NO_PITCH);
        ASSERT_TRUE(composer->chooseRow(second)) << "the lit row is " << composer->litRow() << ", not " << second;
        ASSERT_TRUE(composer->enterRow());
        EXPECT_EQ(motive.notes.back().pitch, second);
        ASSERT_TRUE(composer->closeEditor());
        EXPECT_TRUE(waitFor([this] { return composer->focusedCard() == 0; })) << "the card lost the focus";
    }

    // The chord editor opened on the first measure by Shift+Return, its first
    // chord and that chord's first voicing chosen and entered by the keys.
    void enterTheChordByKeys()
    {
        const TMotive& motive = *canvas->getMotive();
        ASSERT_TRUE(composer->editPositionTo(motive.getStartTime()));
        ASSERT_TRUE(composer->openEditor(true)) << "Shift+Return opened no editor on the chord row";
        ASSERT_TRUE(composer->chooseVoicing(0, 0)) << "no first voicing of the first chord chosen";
        const TSelectedChord& selection = composer->chords().getSelection();
        const TChordArrangement voicing = selection.markers.front().second;
        const TChord chord = composer->chords().getCandidates().front();
        ASSERT_TRUE(composer->enterChord());
        EXPECT_EQ(motive.chords.front().name, chord.name);
        EXPECT_EQ(motive.chords.front().voices[0], voicing.soprano);
        ASSERT_TRUE(composer->closeEditor());
        EXPECT_TRUE(waitFor([this] { return composer->focusedCard() == 0; })) << "the card lost the focus";
    }

    // Ctrl+S saves the piece under the name it is given.
    void saveByKeys(const std::string& path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::remove(path);
        window->getPeriodData()->name = path;
        ASSERT_TRUE(typist->type({keys::kControl, keys::letter('s')}));
        ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(path); })) << "Ctrl+S saved nothing";
        ASSERT_TRUE(waitFor([&] { return !readFile(path).empty(); }));
    }

    // File > Save As... from the keyboard: Alt and the File menu's letter, the
    // item's letter, the name typed into the file dialog, Return. The file written.
    std::string saveAsByKeys(const std::string& name)
    {
        const std::string path = programFolder() + "mvos/" + name + ".mvo";
        std::filesystem::remove(path);
        QAction* file = menuItem(window->menuBar()->actions(), "File");
        EXPECT_NE(file, nullptr);
        if (file == nullptr || !typist->type({keys::kAlt, keys::letter(mnemonicOf(*file))}))
            return {};
        EXPECT_TRUE(waitFor([&] { return file->menu()->isVisible(); })) << "Alt did not open the File menu";
        QAction* saveAs = menuItem(file->menu()->actions(), "Save As...");
        EXPECT_NE(saveAs, nullptr);
        if (saveAs == nullptr)
            return {};
        // The item's key runs the dialog's own event loop before its release is
        // handled: the hand types into the dialog from a timer inside that loop,
        // once the dialog has the keys. A dialog that never gets them is closed.
        bool typed = false;
        QElapsedTimer clock;
        clock.start();
        QTimer hand;
        hand.setInterval(20);
        QObject::connect(&hand, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || typed)
                return;
            if (dialog->isActiveWindow()) {
                typed = true;
                typist->typeText(name);
                typist->typeClosing(keys::kReturn);
            } else if (clock.elapsed() > 10000) {
                ADD_FAILURE() << "the file dialog never got the keys";
                dialog->reject();
            }
        });
        hand.start();
        EXPECT_TRUE(typist->type(keys::letter(mnemonicOf(*saveAs))));
        EXPECT_TRUE(waitFor([&] { return typed && QApplication::activeModalWidget() == nullptr; }))
            << "no file dialog took the name";
        hand.stop();
        EXPECT_TRUE(waitFor([&] { return std::filesystem::exists(path) && !readFile(path).empty(); }))
            << "Save As wrote no " << path;
        return path;
    }
    static QAction* menuItem(const QList<QAction*>& items, const QString& caption)
    {
        for (QAction* item : items)
            if (QString(item->text()).remove('&') == caption)
                return item;
        return nullptr;
    }
    // The letter after the caption's ampersand, in lower case.
    static char mnemonicOf(const QAction& item)
    {
        const qsizetype at = item.text().indexOf('&');
        EXPECT_GE(at, 0) << item.text().toStdString() << " has no mnemonic";
        return at < 0 ? 'a' : static_cast<char>(item.text().at(at + 1).toLower().toLatin1());
    }

    testing_support::XTestKeys xKeys;
    std::unique_ptr<KeyHand> typist;
    std::unique_ptr<KeyboardComposer> composer;
    QPoint pointer;
};

// Tab reaches the cards, Home the first, whose focus mark the screen shows; the
// notes and the chord come from the keys, Ctrl+S saves them; on X11 the pointer
// stands where it stood before the first key.
TEST_P(KeyboardOnDesktops, EntersNotesAndAChordWithTheKeysAloneAndShowsTheFocus)
{
    if (!onTheDesktop())
        return rerunOnTheDesktop();
    activateTheWindow();
    if (HasFatalFailure())
        return;
    pump(100);
    const QImage unfocused = shootScreen(GetParam().name() + "-before-focus.png");
    focusTheFirstCard();
    if (HasFatalFailure())
        return;
    expectTheFocusMarkShown(unfocused);

    enterTheNotesByKeys();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(canvas->getMotive()->notes.size(), 2u);
    enterTheChordByKeys();
    if (HasFatalFailure())
        return;
    const TMotive entered = *canvas->getMotive();
    saveByKeys(programFolder() + "mvos/keys.mvo");
    expectThePointerUnmoved();
    EXPECT_EQ(*canvas->getMotive(), entered);
}

INSTANTIATE_TEST_SUITE_P(Desktops, KeyboardOnDesktops,
                         ::testing::Values(kX11Desktops[0], kX11Desktops[1], kWaylandDesktops[0]), desktopCaseName);

// Without a window manager, where the pointer is the program's to check.
class KeyboardAndGesture : public KeyboardOnDesktops {
protected:
    // The gesture on the first card with the choices the keys made: a press on the
    // staff at the motive's start, the rows pushed through the middle edge, the
    // first pushed outward once, the release.
    void enterTheNotesByTheGesture()
    {
        const TMotive& motive = *canvas->getMotive();
        ASSERT_TRUE(hand->moveTo(staffPoint(motive.getStartTime(), 4)));
        hand->press();
        pressed = true;
        ASSERT_TRUE(waitFor([this] { return view().isPressing() && editor().isVisible(); }));
        pump(100);
        passOnRow(waitingCandidate(view(), higher));
        const int half = view().getCurrentHalf();
        const int length = notes(half).getEnteredLength();
        ASSERT_GT(hand->pushUntil(half == 1 ? 8 : -8, [&] { return notes(half).getEnteredLength() > length; }), 0);
        passOnRow(waitingCandidate(view(), lower));
        hand->release();
        pressed = false;
        ASSERT_TRUE(waitFor([this] { return !editor().isVisible(); }));
    }
    void passOnRow(int pitch)
    {
        ASSERT_NE(pitch, NO_PITCH);
        const int from = view().getCurrentHalf();
        ASSERT_TRUE(hand->moveTo(onView(TVariantView::kMiddleX + (from == 0 ? -6 : 6), rowMiddle(pitch))));
        ASSERT_GT(hand->pushUntil(from == 0 ? 8 : -8, [&] { return view().getCurrentHalf() != from; }), 0);
        ASSERT_EQ(canvas->getMotive()->notes.back().pitch, pitch);
    }
    // A press on the chord row at the motive's start released at once leaves the
    // chord editor standing; a press on the first chord's cell, the way onto its
    // first voicing and the release enter it.
    void enterTheChordByTheGesture()
    {
        const TMotive& motive = *canvas->getMotive();
        const QPoint chordRow =
            onScreen(canvas, QPoint(canvas->xOfTime(motive.getStartTime()) + 4, TMotiveCanvas::kChordBoxTop + 8));
        ASSERT_TRUE(hand->moveTo(chordRow));
        hand->press();
        pressed = true;
        ASSERT_TRUE(waitFor([this] { return view().isPressing() && view().getModel() != nullptr; }));
        ASSERT_TRUE(view().getModel()->isChordModel());
        hand->release();
        pressed = false;
        ASSERT_TRUE(waitFor([this] { return !view().isPressing(); }));
        const testing_support::TChordHalf half = testing_support::waitingChordHalf(view());
        ASSERT_GT(half.candidateCount, 0);
        ASSERT_TRUE(hand->moveTo(onView(half.firstCell().x(), half.firstCell().y())));
        hand->press();
        pressed = true;
        ASSERT_TRUE(waitFor([this] { return view().isPressing(); }));
        for (const QPoint& at : half.pathOntoFirstVoicing())
            ASSERT_TRUE(hand->moveTo(onView(at.x(), at.y())));
        ASSERT_TRUE(half.chords.getSelection().voicingChosen);
        hand->release();
        pressed = false;
        ASSERT_TRUE(waitFor([this] { return !view().isPressing(); }));
        const QWidget& close = *editor().getCloseButton();
        ASSERT_TRUE(hand->moveTo(onScreen(&close, close.rect().center())));
        hand->press();
        pump(30);
        hand->release();
        ASSERT_TRUE(waitFor([this] { return !editor().isVisible(); }));
    }
};

// The keys' piece saved by File > Save As from the keyboard; Ctrl+Z steps back through the staff's versions one at a
// time (Ctrl+Shift+Z and Ctrl+Y forth); from the start again the gesture makes the
// same choices, and the piece Ctrl+S saves is the same file.
TEST_P(KeyboardAndGesture, TheKeysUndoStepByStepAndSaveThePieceTheGestureSaves)
{
    if (!onTheDesktop())
        return rerunOnTheDesktop();
    startOnTheFirstCard();
    if (HasFatalFailure())
        return;
    TMotive& motive = *canvas->getMotive();
    const TMotive start = motive;
    enterTheNotesByKeys();
    if (HasFatalFailure())
        return;
    const TMotive withNotes = motive;
    enterTheChordByKeys();
    if (HasFatalFailure())
        return;
    const TMotive withChord = motive;
    ASSERT_NE(withNotes, start);
    ASSERT_NE(withChord, withNotes);
    const std::string byKeys = saveAsByKeys("keys");
    ASSERT_FALSE(byKeys.empty());
    EXPECT_EQ(window->getPeriodData()->name, byKeys);
    expectThePointerUnmoved();

    // Each key one version: back to the notes, to the start, forth by either key.
    struct Step {
        std::vector<testing_support::TKeyName> chord;
        const TMotive& version;
        const char* name;
    };
    const Step steps[] = {
        {{keys::kControl, keys::letter('z')}, withNotes, "Ctrl+Z to the notes"},
        {{keys::kControl, keys::letter('z')}, start, "Ctrl+Z to the start"},
        {{keys::kControl, keys::kShift, keys::letter('z')}, withNotes, "Ctrl+Shift+Z to the notes"},
        {{keys::kControl, keys::letter('y')}, withChord, "Ctrl+Y to the chord"},
        {{keys::kControl, keys::letter('z')}, withNotes, "Ctrl+Z to the notes again"},
        {{keys::kControl, keys::letter('z')}, start, "Ctrl+Z to the start again"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(typist->type(step.chord));
        EXPECT_TRUE(waitFor([&] { return motive == step.version; }));
    }
    expectThePointerUnmoved();

    enterTheNotesByTheGesture();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(motive, withNotes) << "the gesture entered other notes";
    enterTheChordByTheGesture();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(motive, withChord) << "the gesture entered another chord";
    const std::string byGesture = programFolder() + "mvos/gesture.mvo";
    window->activateWindow();
    ASSERT_TRUE(waitFor([this] { return window->isActiveWindow(); }));
    saveByKeys(byGesture);
    EXPECT_EQ(readFile(byGesture), readFile(byKeys));
}

// Ctrl+C on the first card takes its motive; Ctrl+V on the "Sequence Up" tab
// applies that way (its three results, the card kept); Ctrl+C on a result and
// Ctrl+V on the second card put that result there, as the drags do.
TEST_P(KeyboardAndGesture, AWayAppliedAndItsResultPutBackFromTheKeyboard)
{
    if (!onTheDesktop())
        return rerunOnTheDesktop();
    startOnTheFirstCard();
    if (HasFatalFailure())
        return;
    TUMotiveSet* first = window->getMotiveCards().front();
    first->getMotive()->setNotes({TNote(180, 20, 60), TNote(240, 22, 120), TNote(360, 24, 60)});
    first->canvas->update();
    const TMotive source = *first->getMotive();
    ASSERT_TRUE(typist->type({keys::kControl, keys::letter('c')}));

    // Tab on to the way tabs, the arrows along them to "Sequence Up".
    TPanelChooser* sequenceUpTab = probe(window).chooserGroup().getChooser(0);
    ASSERT_EQ(sequenceUpTab->getCaption(), "Sequence Up");
    const auto focusedTab = [this]() -> int {
        const TMotivePanelChooserGroup& tabs = probe(window).chooserGroup();
        for (int i = 0; i < tabs.getChooserCount(); ++i)
            if (QApplication::focusWidget() == tabs.getChooser(i))
                return i;
        return -1;
    };
    ASSERT_GE(typist->typeUntil(keys::kTab, [&] { return focusedTab() >= 0; }, 30), 0) << "Tab never reached the tabs";
    ASSERT_GE(typist->typeUntil(keys::kLeft, [&] { return focusedTab() == 0; }), 0);
    ASSERT_TRUE(typist->type({keys::kControl, keys::letter('v')}));
    EXPECT_TRUE(waitFor([&] { return sequenceUpTab->isPressed(); })) << "Ctrl+V did not choose the tab";
    TEffectMotivePanel* sequenceUp = probe(window).wayPanels()[0].get();
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(waitFor([&] { return sequenceUp->getResult(r)->getMotive().notes == sequenceUpResult(source, r).notes; }));
    }
    EXPECT_EQ(*first->getMotive(), source) << "the card keeps its motive";

    // Tab on to the way results: the one that takes the focus is taken.
    const auto focusedResult = [&]() -> int {
        for (int r = 0; r < 3; ++r) {
            const QWidget* result = sequenceUp->getResult(r);
            if (QApplication::focusWidget() == result || result->isAncestorOf(QApplication::focusWidget()))
                return r;
        }
        return -1;
    };
    ASSERT_GE(typist->typeUntil(keys::kTab, [&] { return focusedResult() >= 0; }, 30), 0)
        << "Tab never reached the way results";
    const int taken = focusedResult();
    ASSERT_TRUE(typist->type({keys::kControl, keys::letter('c')}));

    // Back to the cards, Down to the second, Ctrl+V.
    ASSERT_TRUE(composer->tabToTheCards());
    ASSERT_TRUE(composer->toTheFirstCard());
    ASSERT_TRUE(typist->type(keys::kDown));
    ASSERT_TRUE(waitFor([this] { return composer->focusedCard() == 1; }));
    TUMotiveSet* second = window->getMotiveCards()[1];
    const TMotive& result = sequenceUp->getResult(taken)->getMotive();
    ASSERT_NE(*second->getMotive(), result);
    ASSERT_TRUE(typist->type({keys::kControl, keys::letter('v')}));
    EXPECT_TRUE(waitFor([&] { return *second->getMotive() == result; }))
        << "the second card holds " << second->getMotive()->notes.size() << " notes";
    EXPECT_EQ(second->getMotive()->notes, sequenceUpResult(source, taken).notes);
    EXPECT_EQ(*first->getMotive(), source);
    expectThePointerUnmoved();
}

INSTANTIATE_TEST_SUITE_P(Desktops, KeyboardAndGesture, ::testing::Values(kX11Desktops[0]), desktopCaseName);

}  // namespace
