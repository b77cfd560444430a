// The canvas's automatic chords: what it asks of the engine with its motive's
// context, and what it does with the answer: the chords replace the motive's, the
// picture follows, the holders are told, also for a card not yet on screen.

#include "editor/canvas/UMotiveCanvas.h"

#include "editor/canvas/MotiveCanvas.h"
#include "model/Chords.h"
#include "platform/qt/QtColor.h"

#include "editor/canvas/CanvasFixture.h"
#include "editor/FakeServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScreen>
#include <QWindow>

#include <string>
#include <vector>

namespace {

using editor_fakes::TCountingCanvas;
using editor_fakes::TFakeMainWindow;

struct ChordsListener : TUMotiveCanvasListener {
    void canvasChordsChanged(TUMotiveCanvas* canvas) override { told.push_back(canvas); }
    void canvasSelected(TUMotiveCanvas*) override {}
    void canvasActivated(TUMotiveCanvas*) override {}
    std::vector<TUMotiveCanvas*> told;
};

bool waitExposed(QWidget& window)
{
    for (QDeadlineTimer deadline(5000); !window.windowHandle()->isExposed() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    return window.windowHandle()->isExposed();
}

TEST(GenerateChords, ReplacesTheChordsRepaintsAndTellsTheHoldersEvenOffScreen)
{
    TFakeMainWindow main;
    TMotive motive(TKey(0, false), TMeasure(2, 120));
    const TNoteList notes{TNote(0, 22, 120), TNote(120, 24, 120)};
    motive.notes = notes;
    TChord old = createSubdominantThreeChord();
    const int oldVoices[4] = {23, 20, 18, 9};
    old.setVoices(oldVoices);
    motive.chords.push_back(old);
    main.assistant.addCard(&motive, "first", TMotiveAndListenerPair(nullptr, nullptr, CONTEXT_FIRST_ONE_MEASURE,
                                                                    nullptr));

    QWidget window;
    window.resize(300, 200);
    TCountingCanvas canvas(&window, &motive, &main.service);
    ChordsListener listener;
    canvas.addCanvasListener(&listener);
    canvas.paintToBuffer();  // the card's picture, drawn while hidden, still with the old chord
    const int paintsBefore = canvas.paints;

    canvas.generateChords();

    ASSERT_EQ(motive.chords.size(), 1u);
    const TChord& tonic = motive.chords.front();
    EXPECT_EQ(tonic.name, TONIC_THREE_CHORD);
    EXPECT_EQ(tonic.time, 0);
    EXPECT_EQ(tonic.voices, (TChord::Voices{24, 22, 20, 6}));
    EXPECT_EQ(motive.notes, notes);
    EXPECT_EQ(canvas.paints - paintsBefore, 1);
    EXPECT_EQ(listener.told, std::vector<TUMotiveCanvas*>{&canvas});

    // Shown later, the card shows the new chord's box in the chord row.
    window.show();
    ASSERT_TRUE(waitExposed(window));
    const QImage onScreen = window.screen()->grabWindow(window.winId()).toImage();
    const QPoint insideBox = canvas.mapTo(&window, QPoint(1, TMotiveCanvas::kChordBoxTop + 1));
    EXPECT_EQ(onScreen.pixelColor(insideBox), platform::toQColor(tonic.color));
    EXPECT_NE(platform::toQColor(tonic.color), platform::toQColor(old.color));
}

}  // namespace
