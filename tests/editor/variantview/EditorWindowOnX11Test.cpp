// A whole entry in the motive editor window on a real X server, with the real
// pointer: notes entered by pushing through the middle edge, one lengthened by
// pushing outward, a chord picked. Under another platform the test runs itself
// again in a child process under Xvfb.

#include "editor/EditorFixture.h"
#include "editor/FakeServices.h"

#include "editor/variantview/ChordVariantStrategy.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "model/MidiChannels.h"
#include "platform/qt/PointerConfinement.h"
#include "support/RecordingMidi.h"
#include "support/ChordHalfPath.h"
#include "support/XTestHand.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using editor_fakes::TFakeMainWindow;
using testing_support::onX11;
using testing_support::pump;
using testing_support::waitFor;

namespace {

// Every pointer move the view is handed during a press must lie in the clip.
class TMoveWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove && view && view->isPressing()) {
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            const TRect clip = platform::clipCursorRect();
            ++seen;
            if (at.x() < clip.left || at.x() >= clip.right || at.y() < clip.top || at.y() >= clip.bottom)
                ++outside;
        }
        return QObject::eventFilter(watched, event);
    }

    TVariantView* view = nullptr;
    int seen = 0;
    int outside = 0;
};

class EditorWindowOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGlyphSheet();
        if (!onX11())
            return;
        platform::installPointerConfinement(*QCoreApplication::instance());
        fake = std::make_unique<TFakeMainWindow>(true);
        editor = std::make_unique<TWMotiveEditor>(nullptr, &fake->actions, &fake->service);
        fake->service.player.open(0);
        midi.clear();
        watcher.view = editor->getView();
        editor->getView()->installEventFilter(&watcher);
    }
    void TearDown() override
    {
        if (!editor)
            return;
        editor->getView()->stopViewTimer();
        editor->getView()->releaseModel();
        editor.reset();
        platform::releaseCursorClip();
    }

    TVariantView& view() { return *editor->getView(); }
    QPoint screenOf(int viewX, int viewY) const { return editor->getView()->mapToGlobal(QPoint(viewX, viewY)); }

    static bool insideClip(const QPoint& at)
    {
        const TRect clip = platform::clipCursorRect();
        return at.x() >= clip.left && at.x() < clip.right && at.y() >= clip.top && at.y() < clip.bottom;
    }
    // A move of the hand to a view point, which may lie outside the clip. X11 lets
    // the pointer go there for a moment; while a press lasts it must be back in the
    // clip once the move has been handled.
    void moveTo(int viewX, int viewY, int settle = 4)
    {
        QCursor::setPos(screenOf(viewX, viewY));
        pump(settle);
        if (view().isPressing()) {
            ++checks;
            if (!waitFor([] { return insideClip(QCursor::pos()); }, 500))
                ++escapes;
        }
    }
    void press(int viewX, int viewY)
    {
        moveTo(viewX, viewY, 30);
        buttons.left(true);
        waitFor([this] { return view().isPressing(); });
    }
    void release()
    {
        buttons.left(false);
        waitFor([this] { return !view().isPressing(); });
    }
    // Pushes the hand against a view x on the row until the condition holds.
    bool pushUntil(int viewX, int viewY, const std::function<bool()>& done)
    {
        for (int i = 0; i < 600 && !done(); ++i)
            moveTo(viewX, viewY, 3);
        return done();
    }

    TNoteVariantStrategy& notes(int half) { return dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(half)); }
    // The sounding candidate nearest to a pitch among those that may still grow.
    static const TScVariant* candidateNear(const variant_set& candidates, int pitch)
    {
        const TScVariant* best = nullptr;
        for (const TScVariant& candidate : candidates) {
            if (candidate.durations.size() < 2 || candidate.durations.front() < 0)
                continue;
            if (!best || std::abs(candidate.pitch - pitch) < std::abs(best->pitch - pitch))
                best = &candidate;
        }
        return best;
    }
    static int rowMiddle(int pitch) { return noteview::pitchRowTop(pitch) + 9; }

    testing_support::ScopedRecordingDriver midi;
    std::unique_ptr<TFakeMainWindow> fake;
    std::unique_ptr<TWMotiveEditor> editor;
    testing_support::XTestButtons buttons;
    TMoveWatcher watcher;
    int checks = 0;
    int escapes = 0;
};

TEST_F(EditorWindowOnX11, EntersNotesAndAChordWithThePointerUnderX11)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb();
    ASSERT_TRUE(buttons.available()) << "no XTest";
    // Placed by the program, moved by no window manager.
    EXPECT_TRUE(editor->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));

    // A press on the canvas released at once: the standing editor on a new 2/4 motive.
    view().showPopup(&fake->service.scheme, fake->newNoteModel(), 300, 40 + editor->height());
    view().hidePopup();
    ASSERT_TRUE(waitFor([this] { return editor->windowHandle() && editor->windowHandle()->isExposed(); }));
    pump(100);

    // The first note: a click on a row of half 1, which shows the first position.
    const TScVariant* first = candidateNear(notes(1).getCandidates(), 22);
    ASSERT_NE(first, nullptr);
    const int firstPitch = first->pitch;
    press(254, rowMiddle(firstPitch));
    ASSERT_TRUE(view().isPressing());
    ASSERT_EQ(view().getCurrentHalf(), 1);
    ASSERT_EQ(notes(1).getEnteredNote().pitch, firstPitch);
    const short firstDuration = notes(1).getEnteredNote().duration;

    // The second note: on its row in the waiting half, pushed through the middle edge.
    const TScVariant* second = candidateNear(notes(0).getCandidates(), 18);
    ASSERT_NE(second, nullptr);
    const int secondPitch = second->pitch;
    const TRhythmList secondDurations = second->durations;
    moveTo(258, rowMiddle(secondPitch), 20);
    ASSERT_TRUE(pushUntil(200, rowMiddle(secondPitch), [this] { return view().getCurrentHalf() == 0; }));
    EXPECT_EQ(view().getPassCount(), 1);
    ASSERT_EQ(notes(0).getEnteredNote().pitch, secondPitch);
    const short shortSecond = notes(0).getEnteredNote().duration;
    EXPECT_EQ(shortSecond, secondDurations.front());

    // Lengthened by pushing against the outer edge until the note grows.
    moveTo(230, rowMiddle(secondPitch), 20);
    ASSERT_TRUE(pushUntil(0, rowMiddle(secondPitch), [&] { return notes(0).getEnteredNote().duration > shortSecond; }));
    const short longSecond = notes(0).getEnteredNote().duration;
    EXPECT_NE(std::find(secondDurations.begin(), secondDurations.end(), longSecond), secondDurations.end());

    // The third note: back toward the middle on its row and through.
    const TScVariant* third = candidateNear(notes(1).getCandidates(), 26);
    ASSERT_NE(third, nullptr);
    const int thirdPitch = third->pitch;
    moveTo(228, rowMiddle(thirdPitch), 20);
    ASSERT_TRUE(pushUntil(300, rowMiddle(thirdPitch), [this] { return view().getCurrentHalf() == 1; }));
    ASSERT_EQ(notes(1).getEnteredNote().pitch, thirdPitch);
    const short thirdDuration = notes(1).getEnteredNote().duration;
    release();
    EXPECT_TRUE(editor->isVisible());

    // The motive holds the three notes one after another.
    const int start = fake->motive.getStartTime();
    struct Expected {
        int time;
        int pitch;
        short duration;
    };
    const std::vector<Expected> expected = {
        {start, firstPitch, firstDuration},
        {start + firstDuration, secondPitch, longSecond},
        {start + firstDuration + longSecond, thirdPitch, thirdDuration},
    };
    ASSERT_EQ(fake->motive.notes.size(), expected.size());
    auto note = fake->motive.notes.begin();
    for (const Expected& e : expected) {
        EXPECT_EQ(note->time, e.time);
        EXPECT_EQ(note->pitch, e.pitch);
        EXPECT_EQ(note->duration, e.duration);
        ++note;
    }

    // A chord: the mode button, a cell of the waiting half, then onto a voicing marker.
    const QPoint modeCentre = editor->getModeButton()->mapToGlobal(editor->getModeButton()->rect().center());
    QCursor::setPos(modeCentre);
    pump(30);
    buttons.left(true);
    pump(30);
    buttons.left(false);
    ASSERT_TRUE(waitFor([this] { return view().getModel() && view().getModel()->isChordModel(); }));
    const testing_support::TChordHalf half = testing_support::waitingChordHalf(view());
    TChordVariantStrategy& chords = half.chords;
    ASSERT_GT(half.candidateCount, 0);
    press(half.firstCell().x(), half.firstCell().y());
    ASSERT_EQ(view().getCurrentHalf(), half.half);
    ASSERT_EQ(chords.getSelection().index, 0);
    ASSERT_FALSE(chords.getSelection().markers.empty());
    const TChordArrangement voicing = half.firstVoicing();
    for (const QPoint& at : half.pathOntoFirstVoicing())
        moveTo(at.x(), at.y(), 20);
    ASSERT_TRUE(chords.getSelection().voicingChosen);
    release();

    ASSERT_EQ(fake->motive.chords.size(), 1u);
    const TChord& chord = fake->motive.chords.front();
    EXPECT_EQ(chord.name, chords.getCandidates().front().name);
    EXPECT_EQ(chord.voices[0], voicing.soprano);

    // What the recording device heard: the three notes on the preview channel in
    // order, metronome clicks, and the chord's voices on the chord channel.
    std::vector<int> previewed;
    std::vector<int> chordKeys;
    int clicks = 0;
    for (const auto& message : midi.messages()) {
        if (message.bytes.size() != 3 || message.bytes[2] == 0)
            continue;
        if (message.bytes[0] == 0x90 + DRAFT_MELODY_CHANNEL)
            previewed.push_back(message.bytes[1]);
        else if (message.bytes[0] == 0x90 + DRAFT_CHORD_CHANNEL)
            chordKeys.push_back(message.bytes[1]);
        else if (message.bytes[0] == 0x90 + DRUM_CHANNEL)
            ++clicks;
    }
    const auto& table = fake->motive.key.getPitchTable();
    std::vector<int> wanted = {table[static_cast<std::size_t>(firstPitch)],
                               table[static_cast<std::size_t>(secondPitch)],
                               table[static_cast<std::size_t>(thirdPitch)]};
    auto search = previewed.begin();
    for (int key : wanted) {
        search = std::find(search, previewed.end(), key);
        ASSERT_NE(search, previewed.end()) << "note key " << key << " was not previewed in order";
        ++search;
    }
    EXPECT_GE(clicks, 3);
    for (int voice = 0; voice < 3; ++voice)
        EXPECT_NE(std::find(chordKeys.begin(), chordKeys.end(), table[static_cast<std::size_t>(chord.voices[voice])]),
                  chordKeys.end())
            << "voice " << voice;

    // While a press lasted, the view was only ever handed points inside the clip,
    // and the pointer was back in it after every move of the hand.
    EXPECT_GT(watcher.seen, 50);
    EXPECT_EQ(watcher.outside, 0);
    EXPECT_GT(checks, 50);
    EXPECT_EQ(escapes, 0);
}

// A standing editor opened for the keys takes the X server's keyboard focus
// (the window stands beside the window manager, so the program gives it the
// focus itself): keys typed through XTest choose and enter a note and close
// the editor, and the pointer never moves.
TEST_F(EditorWindowOnX11, TheStandingEditorOfTheKeysTakesTheKeyboardUnderX11)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb();
    testing_support::XTestKeys keys;
    ASSERT_TRUE(keys.available()) << "no XTest";
    const QPoint pointer = QCursor::pos();

    view().showStanding(&fake->service.scheme, fake->newNoteModel(), 300, 40 + editor->height());
    ASSERT_TRUE(waitFor([this] { return editor->windowHandle() && editor->windowHandle()->isExposed(); }));
    ASSERT_TRUE(waitFor([this] { return view().hasFocus(); })) << "the editor did not get the keyboard";

    constexpr unsigned long kUp = 0xff52;      // XK_Up
    constexpr unsigned long kReturn = 0xff0d;  // XK_Return
    constexpr unsigned long kEscape = 0xff1b;  // XK_Escape
    const auto type = [&keys](unsigned long keysym) {
        keys.key(keysym, true);
        keys.key(keysym, false);
    };
    type(kUp);
    ASSERT_TRUE(waitFor([this] { return notes(1).getHoveredRow() != -1; })) << "Up chose no row";
    const int pitch = notes(1).getHoveredRow();
    type(kReturn);
    ASSERT_TRUE(waitFor([this] { return fake->motive.notes.size() == 1; })) << "Return entered nothing";
    EXPECT_EQ(fake->motive.notes.front().pitch, pitch);
    type(kEscape);
    EXPECT_TRUE(waitFor([this] { return !editor->isVisible(); })) << "Escape did not close the editor";
    EXPECT_EQ(QCursor::pos(), pointer) << "the keys moved the pointer";
    EXPECT_EQ(platform::clipCursorRect(), platform::pointerDevice().screenRect()) << "the keys confined the pointer";
}

}  // namespace
