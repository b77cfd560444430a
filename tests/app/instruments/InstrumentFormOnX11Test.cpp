// The set editor's test staff on a real X server, with the real pointer, while the
// set editor is modal: a note is entered through the motive editor, and the chord
// popup left open takes a press in its own window and sets a chord. Under another
// platform the test runs itself again in a child process under Xvfb.

#include "app/instruments/InstrFormDriver.h"
#include "app/instruments/InstrumentForm.h"
#include "app/instruments/InstrumentTestSupport.h"
#include "app/MainWindowFixture.h"

#include "editor/variantview/ChordVariantStrategy.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/VariantView.h"
#include "support/ChordHalfPath.h"
#include "platform/qt/PointerConfinement.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace app_test {
namespace {

using testing_support::onX11;
using testing_support::pump;
using testing_support::handTo;
using testing_support::screenshot;
using testing_support::waitFor;

class InstrFormOnX11 : public ShownMainWindowOnX11 {
protected:
    InstrFormOnX11() { instrumentSet = "Default"; }
    void prepareProgramFolder() override
    {
        installAsset("instruments.xml");
        installAsset("drums.xml");
        installAsset("instruments/Default.xml");
    }

    TVariantView& view() { return *probe(window).editor()->getView(); }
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

    void editOnTheTestStaff(TInstrForm& form);

    testing_support::XTestButtons buttons;
};

void InstrFormOnX11::editOnTheTestStaff(TInstrForm& form)
{
    ASSERT_TRUE(waitFor([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }));
    pump(100);
    TUMotiveCanvas& canvas = *InstrFormControls(form).testCanvas;
    TMotive& motive = *canvas.getMotive();
    ASSERT_TRUE(motive.notes.empty());

    // A press in the note row opens the motive editor; one push through the middle
    // edge enters a note; the release closes the editor.
    handTo(canvas.mapToGlobal(QPoint(canvas.xOfTime(0), 60)), 30);
    button(true);
    ASSERT_TRUE(waitFor([this] { return view().isPressing(); }));
    ASSERT_TRUE(probe(window).editor()->isVisible());
    const int from = view().getCurrentHalf();
    const int to = 1 - from;
    auto& notes = dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(to));
    const TScVariant* pick = nullptr;
    for (const TScVariant& candidate : notes.getCandidates())
        if (candidate.pitch != NO_PITCH && !candidate.durations.empty() && candidate.durations.front() > 0) {
            pick = &candidate;
            break;
        }
    ASSERT_NE(pick, nullptr);
    const int y = noteview::pitchRowTop(pick->pitch) + 9;
    handTo(onView(from == 0 ? 200 : 280, y), 20);
    ASSERT_TRUE(pushUntil(from == 0 ? 300 : 180, y, [&] { return view().getCurrentHalf() == to; }));
    screenshot("instrument-editor-note.png");
    button(false);
    ASSERT_TRUE(waitFor([this] { return !probe(window).editor()->isVisible(); }));
    ASSERT_EQ(motive.notes.size(), 1u);
    window->getMotivePlayer()->stopPlaying();

    // A press in the chord row, released at once: the chord popup stays open, and a
    // press in its own window (not the modal set editor's) picks a chord there.
    canvas.setChordMode(1);
    handTo(canvas.mapToGlobal(QPoint(80, 165)), 30);
    button(true);
    ASSERT_TRUE(waitFor([this] { return view().isPressing(); }));
    ASSERT_TRUE(view().getModel() && view().getModel()->isChordModel());
    button(false);
    ASSERT_TRUE(waitFor([this] { return !view().isPressing(); }));
    ASSERT_TRUE(probe(window).editor()->isVisible());
    EXPECT_FALSE(form.isEnabled()) << "the set editor waits while the motive editor is open";
    const testing_support::TChordHalf half = testing_support::waitingChordHalf(view());
    TChordVariantStrategy& chords = half.chords;
    ASSERT_GT(half.candidateCount, 0);
    handTo(onView(half.firstCell().x(), half.firstCell().y()), 30);
    button(true);
    ASSERT_TRUE(waitFor([this] { return view().isPressing(); })) << "the editor took the press";
    ASSERT_FALSE(chords.getSelection().markers.empty());
    const TChordArrangement voicing = half.firstVoicing();
    for (const QPoint& at : half.pathOntoFirstVoicing())
        handTo(onView(at.x(), at.y()), 20);
    ASSERT_TRUE(chords.getSelection().voicingChosen);
    screenshot("instrument-editor-chord.png");
    button(false);
    ASSERT_TRUE(waitFor([this] { return !view().isPressing(); }));
    ASSERT_FALSE(motive.chords.empty());
    EXPECT_EQ(motive.chords.front().name, chords.getCandidates().front().name);
    EXPECT_EQ(motive.chords.front().voices[0], voicing.soprano);
    EXPECT_EQ(motive.notes.size(), 1u) << "the chord kept the note";
}

TEST_F(InstrFormOnX11, TheMotiveEditorWorksOverTheModalSetEditorsTestStaff)
{
    if (!onX11())
        return testing_support::rerunUnderXvfb();
    ASSERT_TRUE(buttons.available()) << "no XTest";
    ASSERT_TRUE(waitFor([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    bool edited = false;
    whenInstrDialogOpens<TInstrForm>([&](TInstrForm& form) {
        editOnTheTestStaff(form);
        edited = true;
        if (probe(window).editor()->isVisible())
            view().closeEditor();
        EXPECT_TRUE(form.isEnabled()) << "closing the motive editor enables the set editor again";
        InstrFormControls(form).cancelButton->click();
    });
    probe(window).modifyInstr()->trigger();
    EXPECT_TRUE(edited);
}

}  // namespace
}  // namespace app_test
