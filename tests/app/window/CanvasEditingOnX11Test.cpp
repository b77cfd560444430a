// Editing on a canvas in the main window on a real X server, with the real pointer:
// a press in the note row, two pushes through the popup's middle edge and the
// release enter two notes, which are then played; a press in the chord row opens the chord
// popup, where a chord is picked. Under another platform the test runs itself
// again in a child process under Xvfb.

#include "app/window/MainWindow.h"

#include "editor/variantview/ChordVariantStrategy.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/VariantView.h"
#include "model/MidiChannels.h"
#include "model/Utilities.h"
#include "platform/qt/PointerConfinement.h"

#include "app/MainWindowFixture.h"
#include "support/ChordHalfPath.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace app_test;
using testing_support::onX11;
using testing_support::pump;
using testing_support::handTo;
using testing_support::screenshot;
using testing_support::waitFor;

class CanvasEditingOnX11 : public ShownMainWindowOnX11 {
protected:
    void SetUp() override
    {
        ShownMainWindowOnX11::SetUp();
        if (!window)
            return;
        // A canvas of its own over the window's client area.
        window->setGeometry(0, 0, 560, 320);
        canvas = new TUMotiveCanvas(probe(window).client(), &motive, window.get());
        canvas->move(20, 20);
        window->setCurrentCanvas(canvas);
        canvas->show();
    }
    void TearDown() override
    {
        // The canvas goes as the window's own staffs do, while the window is whole.
        if (window) {
            window->setCurrentCanvas(nullptr);
            delete canvas;
        }
        ShownMainWindowOnX11::TearDown();
    }

    TVariantView& view() { return *probe(window).editor()->getView(); }
    QPoint onCanvas(int x, int y) const { return canvas->mapToGlobal(QPoint(x, y)); }
    QPoint onView(int x, int y) { return view().mapToGlobal(QPoint(x, y)); }

    // Pushes the hand toward a view point until the condition holds.
    bool pushUntil(int viewX, int viewY, const std::function<bool()>& done)
    {
        return testing_support::pushHandUntil([&] { return onView(viewX, viewY); }, done);
    }
    void button(bool down)
    {
        buttons.left(down);
        pump(30);
    }
    TNoteVariantStrategy& notes(int half) { return dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(half)); }
    static int rowMiddle(int pitch) { return noteview::pitchRowTop(pitch) + 9; }
    // The keys of the note-ons sent on a channel, in order.
    std::vector<int> keysOn(int channel) const
    {
        std::vector<int> keys;
        for (const auto& message : midi.messages())
            if (message.bytes.size() == 3 && message.bytes[0] == 0x90 + channel && message.bytes[2] != 0)
                keys.push_back(message.bytes[1]);
        return keys;
    }

    testing_support::XTestButtons buttons;
    TMotive motive{TKey(0, false), TMeasure(2, 120)};
    TUMotiveCanvas* canvas = nullptr;  // owned by the window's client area
};

TEST_F(CanvasEditingOnX11, EntersANoteAndAChordOnACanvasInTheMainWindow)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb();
    ASSERT_TRUE(buttons.available()) << "no XTest";
    ASSERT_TRUE(waitFor([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    pump(100);

    // A press in the note row opens the note popup beside the canvas at the motive's start.
    handTo(onCanvas(canvas->xOfTime(0), 60), 30);
    button(true);
    ASSERT_TRUE(waitFor([this] { return view().isPressing(); }));
    ASSERT_TRUE(probe(window).editor()->isVisible());
    int popupX = 0;
    int popupY = 0;
    canvas->popupOrigin(popupX, popupY);
    // The popup's origin is the window's lower left corner, kept on the screen.
    const QRect frame = probe(window).editor()->frameGeometry();
    EXPECT_EQ(frame.left(), popupX);
    EXPECT_EQ(frame.top(), std::max(0, popupY - frame.height()));
    ASSERT_NE(view().getModel(), nullptr);
    EXPECT_TRUE(view().getModel()->isNoteModel());
    EXPECT_EQ(view().getModel()->getPosition(), 0);

    // Two notes, each a candidate of the waiting half entered by pushing through
    // the middle edge; the second pass puts the first note behind the position.
    struct Entered {
        int pitch;
        short duration;
    };
    std::vector<Entered> entered;
    for (const int near : {22, 25}) {
        const int from = view().getCurrentHalf();
        const int to = 1 - from;
        const TScVariant* pick = nullptr;
        for (const TScVariant& candidate : notes(to).getCandidates())
            if (candidate.pitch != NO_PITCH && !candidate.durations.empty() && candidate.durations.front() > 0
                && (!pick || std::abs(candidate.pitch - near) < std::abs(pick->pitch - near)))
                pick = &candidate;
        ASSERT_NE(pick, nullptr);
        const int pitch = pick->pitch;
        const int y = rowMiddle(pitch);
        handTo(onView(from == 0 ? 200 : 280, y), 20);
        ASSERT_TRUE(pushUntil(from == 0 ? 300 : 180, y, [&] { return view().getCurrentHalf() == to; }));
        ASSERT_EQ(notes(to).getEnteredNote().pitch, pitch);
        entered.push_back({pitch, notes(to).getEnteredNote().duration});
    }
    screenshot("note-entry.png");
    const int first = entered[0].duration;

    // The release closes the popup, moves the pointer along the staff to the next
    // position, and plays the motive.
    midi.clear();
    button(false);
    ASSERT_TRUE(waitFor([this] { return !probe(window).editor()->isVisible(); }));
    ASSERT_EQ(motive.notes.size(), 2u);
    EXPECT_EQ(motive.notes.front().time, 0);
    EXPECT_EQ(motive.notes.front().pitch, entered[0].pitch);
    EXPECT_EQ(motive.notes.front().duration, entered[0].duration);
    EXPECT_EQ(motive.notes.back().time, first);
    EXPECT_EQ(motive.notes.back().pitch, entered[1].pitch);
    // The model stood after the first note (the second was still open to
    // lengthening): the edit line and the pointer go there.
    EXPECT_EQ(canvas->getEditTime(), first);
    EXPECT_TRUE(waitFor([&] { return QCursor::pos().x() == onCanvas(canvas->xOfTime(first), 0).x(); }))
        << "pointer at " << QCursor::pos().x() << ", the next position at "
        << onCanvas(canvas->xOfTime(first), 0).x();
    const auto& keys = motive.key.getPitchTable();
    const std::vector<int> played{keys[static_cast<std::size_t>(entered[0].pitch)],
                                  keys[static_cast<std::size_t>(entered[1].pitch)]};
    EXPECT_TRUE(waitFor([&] { return keysOn(MELODY_CHANNEL).size() >= 2; }, 3000));
    EXPECT_EQ(keysOn(MELODY_CHANNEL), played) << "the motive was played";
    EXPECT_EQ(canvas->getHistorySize(), 1) << "the press stored the empty motive";
    window->getMotivePlayer()->stopPlaying();

    // A press in the chord row, released at once: the chord popup stands open.
    canvas->setChordMode(1);
    handTo(onCanvas(80, 165), 30);
    button(true);
    ASSERT_TRUE(waitFor([this] { return view().isPressing(); }));
    ASSERT_NE(view().getModel(), nullptr);
    ASSERT_TRUE(view().getModel()->isChordModel());
    button(false);
    ASSERT_TRUE(waitFor([this] { return !view().isPressing(); }));
    EXPECT_TRUE(probe(window).editor()->isVisible());

    // A cell of the chord half, then onto its first voicing marker.
    const testing_support::TChordHalf half = testing_support::waitingChordHalf(view());
    TChordVariantStrategy& chords = half.chords;
    ASSERT_GT(half.candidateCount, 0);
    handTo(onView(half.firstCell().x(), half.firstCell().y()), 30);
    midi.clear();
    button(true);
    ASSERT_TRUE(waitFor([this] { return view().isPressing(); }));
    ASSERT_EQ(view().getCurrentHalf(), half.half);
    ASSERT_FALSE(chords.getSelection().markers.empty());
    const TChordArrangement voicing = half.firstVoicing();
    for (const QPoint& at : half.pathOntoFirstVoicing())
        handTo(onView(at.x(), at.y()), 20);
    ASSERT_TRUE(chords.getSelection().voicingChosen);
    screenshot("chord-pick.png");
    button(false);
    ASSERT_TRUE(waitFor([this] { return !view().isPressing(); }));

    ASSERT_EQ(motive.chords.size(), 1u);
    const TChord& chord = motive.chords.front();
    EXPECT_EQ(chord.name, chords.getCandidates().front().name);
    EXPECT_EQ(chord.voices[0], voicing.soprano);
    EXPECT_EQ(motive.notes.size(), 2u) << "the chord kept the notes";
    // The chord was heard on the preview channel with its upper voices.
    const auto& table = motive.key.getPitchTable();
    const std::vector<int> heard = keysOn(DRAFT_CHORD_CHANNEL);
    for (int voice = 0; voice < 3; ++voice)
        EXPECT_NE(std::find(heard.begin(), heard.end(), table[static_cast<std::size_t>(chord.voices[voice])]),
                  heard.end())
            << "voice " << voice;
    screenshot("after.png");
}

}  // namespace
