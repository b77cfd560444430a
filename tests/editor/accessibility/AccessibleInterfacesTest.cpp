// The painted widgets read back through Qt's accessibility, as a screen reader's
// bridge reads them (offscreen, where Qt passes on no updates; AccessibleEvents-
// OnX11Test.cpp hears them): a card's staff names its place in the form and its
// notes, its edit position its time and note; the motive editor's rows their notes
// and chord tones, the chosen row selected; an entered note is announced; painted
// buttons carry their hints and press as a click does.

#include "editor/accessibility/AccessibleFixture.h"
#include "editor/accessibility/SpokenMusic.h"
#include "editor/period/PeriodPanelRig.h"

#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/PlayPanel.h"
#include "editor/variantview/ChordVariantStrategy.h"
#include "editor/widgets/Buttons.h"
#include "editor/ways/RawPanel.h"

#include <gtest/gtest.h>

namespace {

using namespace accessible_fixture;

// -- Cards

class AccessibleCardTest : public AccessibleTest {
protected:
    // The fixture member is constructed before SetUp runs, but the tests that read cards still
    // call build() first. Ticks here count 120 to a quarter, so a bar lasts 240 and the eighth's
    // anacrusis 60.
    period_rig::PanelRig rig;  // G minor, 2/4, an eighth's anacrusis: A B | A1 B1, two motives each
};

TEST_F(AccessibleCardTest, EachCardsStaffSaysWhereItStandsInTheFormAndWhatItHolds)
{
    rig.build();
    struct Case {
        int card;
        const char* name;
    };
    // Cards are numbered through the form, two to a phrase: card 5 is the second motive of the
    // third phrase, A1, which opens sentence 2, and card 7 is the last of the eight. No notes are
    // set, so each name ends in "empty".
    const Case cases[] = {
        {0, "Sentence 1, phrase A, motive 1: empty"},
        {1, "Sentence 1, phrase A, motive 2: empty"},
        {2, "Sentence 1, phrase B, motive 1: empty"},
        {5, "Sentence 2, phrase A1, motive 2: empty"},
        {7, "Sentence 2, phrase B1, motive 2: empty"},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* staff = of(rig.card(c.card)->canvas);
        ASSERT_NE(staff, nullptr);
        EXPECT_EQ(staff->role(), QAccessible::Canvas) << c.card;
        EXPECT_EQ(name(staff), c.name);
    }
}

// A way's result stands outside the form, so its staff names no sentence or phrase. The expected
// text is built with the panel's own key, which keeps the test independent of the key the panel
// starts in.
TEST_F(AccessibleCardTest, AWayResultsStaffSaysSo)
{
    TRawPanel result(&rig.window, &rig.service);
    // No notifyChanged follows, yet the name read below holds the note: it comes from the motive
    // as it stands when asked.
    result.getMotive().notes = {TNote(0, 24, 120)};
    QAccessibleInterface* staff = of(result.getCanvas());
    EXPECT_EQ(staff->role(), QAccessible::Canvas);
    EXPECT_EQ(name(staff).toStdString(), "Way result: " + spoken::note(result.getMotive().key, TNote(0, 24, 120)));
}

TEST_F(AccessibleCardTest, ANewNoteChangesTheStaffsName)
{
    rig.build();
    TMotive& motive = *rig.motive(2);
    // The content runs from 180: an eighth's anacrusis, then one bar.
    motive.notes = {TNote(180, 26, 60), TNote(240, 30, 120), TNote(420, 24, 60)};
    motive.notifyChanged();
    // Traced through the ticks: 180 to 240 is the first eighth, 240 to 360 the quarter, nothing
    // stands from 360 to 420, so an eighth rest is spoken, and 420 to 480 is the last eighth.
    // Position 30 is an F, sharp as G minor's raised seventh.
    const QString expected =
        "Sentence 1, phrase B, motive 1: B flat 4 eighth, F sharp 5 quarter, eighth rest, G4 eighth";
    EXPECT_EQ(name(of(rig.card(2)->canvas)), expected);
}

TEST_F(AccessibleCardTest, TheEditPositionSaysItsTimeAndTheNoteThere)
{
    // The staff has a single child, the edit position. The test takes its interface once and keeps
    // it while the time moves, so the name and the rectangle must be worked out at each reading
    // and not stored when the child is made.
    rig.build();
    TUMotiveCanvas* canvas = rig.card(0)->canvas;
    TMotive& motive = *canvas->getMotive();
    motive.notes = {TNote(180, 26, 60), TNote(240, 30, 120)};
    QAccessibleInterface* staff = of(canvas);
    ASSERT_EQ(staff->childCount(), 1);
    QAccessibleInterface* position = staff->child(0);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->role(), QAccessible::StaticText);
    EXPECT_EQ(position->parent(), staff);
    EXPECT_EQ(staff->indexOfChild(position), 0);

    struct Case {
        int tick;
        const char* name;
    };
    // Tick 180 lies 60 past the second beat of the bar the anacrusis belongs to, hence "plus
    // eighth". Tick 270 falls inside the note from 240 to 360, which is named with its full length
    // and not with what remains of it. Tick 360 is that note's end, and a note no longer counts at
    // its end, so nothing is entered there.
    const Case cases[] = {
        {180, "Anacrusis, beat 2 plus eighth: B flat 4 eighth"},
        {270, "Bar 1, beat 1 plus sixteenth: F sharp 5 quarter"},
        {360, "Bar 1, beat 2: nothing entered"},
    };
    for (const Case& c : cases) {
        canvas->setEditTime(c.tick);
        EXPECT_EQ(name(position), c.name);
        // The line is where the staff draws it.
        EXPECT_EQ(position->rect().left(), canvas->mapToGlobal(QPoint(canvas->xOfTime(c.tick), 0)).x());
    }
    canvas->clearEditTime();
    EXPECT_EQ(name(position), "No edit position");
}

TEST_F(AccessibleCardTest, TheCardsPaintedControlsHaveNamesRolesAndPresses)
{
    rig.build();
    // The interfaces are asked for on the card's child widgets directly. The strip is a check box
    // and not a button because it has a state to report; that state is read before and after the
    // press.
    TUMotiveSet* card = rig.card(1);
    QAccessibleInterface* play = of(card->playPanel);
    EXPECT_EQ(play->role(), QAccessible::Button);
    EXPECT_EQ(name(play), "Play");
    QAccessibleInterface* select = of(card->selectionPanel);
    EXPECT_EQ(select->role(), QAccessible::CheckBox);
    EXPECT_EQ(name(select), "Select");
    EXPECT_FALSE(select->state().checked);
    // Pressed through its action, the strip selects the card as a click does.
    ASSERT_NE(select->actionInterface(), nullptr);
    // doAction takes effect before it returns, so the card and the check state can be read at once
    // without running an event loop.
    select->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(card->isSelected());
    EXPECT_TRUE(select->state().checked);
    QAccessibleInterface* grip = of(card->dragGrip);
    EXPECT_EQ(grip->role(), QAccessible::Grip);
    EXPECT_FALSE(name(grip).isEmpty());
}

// -- Painted buttons

struct RecordingListener : TButtonListener {
    // Keeping the senders in order lets a test check both which button fired and how many times.
    void buttonPressed(QWidget* sender) override { pressed.push_back(sender); }
    std::vector<QWidget*> pressed;
};

TEST_F(AccessibleTest, PaintedButtonsCarryTheirHintsAndPressAsAClickDoes)
{
    QWidget window;
    auto* flat = new TFlatButton(&window, TRect{0, 0, 10, 10});
    flat->setToolTip("Play Motive");
    RecordingListener listener;
    flat->releaseListener = &listener;
    QAccessibleInterface* button = of(flat);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    // With no accessible name set, the hint serves as name and as description alike.
    EXPECT_EQ(name(button), "Play Motive");
    EXPECT_EQ(button->text(QAccessible::Description), "Play Motive");
    ASSERT_NE(button->actionInterface(), nullptr);
    EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Comparing the whole list proves that one action gives exactly one press and that the sender
    // is the button itself.
    EXPECT_EQ(listener.pressed, std::vector<QWidget*>{flat});

    // An accessible name set on the widget comes first; a hint changed later is read anew.
    flat->setAccessibleName("Play");
    // Name and description part here: the name stays with the text set on the widget, while the
    // description follows the new hint through the interface obtained earlier.
    flat->setToolTip("Play the motive");
    EXPECT_EQ(name(button), "Play");
    EXPECT_EQ(button->text(QAccessible::Description), "Play the motive");

    // A disabled button does nothing when pressed.
    flat->setEnabled(false);
    // The count below stays at the one press recorded while the button was enabled.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(listener.pressed.size(), 1u);

    auto* sticky = new TRealButton(&window, TRect{0, 0, 10, 10}, 0, true);
    sticky->setToolTip("Hold");
    QAccessibleInterface* real = of(sticky);
    EXPECT_EQ(real->role(), QAccessible::Button);
    EXPECT_TRUE(real->state().checkable);
    EXPECT_FALSE(real->state().checked);
    // This button has no listener attached; its checked state alone shows that the press arrived.
    real->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(real->state().checked);
}

// -- The motive editor

TEST_F(AccessibleEditorTest, TheRowsOfTheWaitingHalfSayTheirNotesTopDown)
{
    standOpen();
    QAccessibleInterface* editor = of(&view());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->role(), QAccessible::List);
    EXPECT_EQ(name(editor), "Note rows");

    // The standing editor chooses in half 1, the waiting half.
    std::vector<TScVariant> rows(strategy(1).getCandidates().begin(), strategy(1).getCandidates().end());
    ASSERT_FALSE(rows.empty());
    // The candidates' own order is not relied on. A higher pitch is drawn higher up, so descending
    // pitch gives the order in which the children must come.
    std::sort(rows.begin(), rows.end(), [](const TScVariant& a, const TScVariant& b) { return a.pitch > b.pitch; });
    // Child 0 is the announcement, so row i is child 1 + i, here and in the other tests of the
    // editor.
    ASSERT_EQ(editor->childCount(), 1 + static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QAccessibleInterface* row = editor->child(1 + static_cast<int>(i));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        EXPECT_EQ(row->parent(), editor);
        EXPECT_EQ(editor->indexOfChild(row), 1 + static_cast<int>(i));
        // A candidate is a rest when its first duration is negative; one without durations still
        // counts as a note. A rest has a pitch too, which places its row but is not spoken.
        const bool rest = !rows[i].durations.empty() && rows[i].durations.front() < 0;
        // The expected pitch comes from the fixture's own arithmetic, not from the spoken
        // functions under test. Position 22 gives letter (22 + 1) % 7 = 2, an E, and octave 1 + 23
        // / 7 = 4, so "E4".
        const std::string expected =
            rest ? "rest" : cMajorPitch(rows[i].pitch) + (rows[i].chordTone ? ", chord tone" : ", not a chord tone");
        EXPECT_EQ(name(row).toStdString(), expected);
        // Where the half draws the row.
        EXPECT_EQ(row->rect().top(), view().mapToGlobal(QPoint(0, noteview::pitchRowTop(rows[i].pitch))).y());
        EXPECT_FALSE(row->state().selected);
    }
    // An index one past the last row must give null, not a stale or repeated row.
    EXPECT_EQ(editor->child(1 + static_cast<int>(rows.size())), nullptr);
}

// C major's chords by the rules of harmony: the root of the degree, the kind of its
// triad or seventh chord.
std::string cMajorChord(int degree, int toneCount)
{
    // Both tables are indexed by degree - 1, so the degree must lie in 1 to 7.
    static const char* const triads[] = {"major", "minor", "minor", "major", "major", "minor", "diminished"};
    static const char* const sevenths[] = {"major seventh",      "minor seventh", "minor seventh",
                                           "major seventh",      "dominant seventh", "minor seventh",
                                           "half diminished"};
    // Four tones make a seventh chord, other counts are read as a triad. Degree 5 with four tones
    // gives sevenths[4] and the letter G: "G dominant seventh".
    const char* kind = toneCount == 4 ? sevenths[degree - 1] : triads[degree - 1];
    return std::string(1, "CDEFGAB"[degree - 1]) + " " + kind;
}

TEST_F(AccessibleEditorTest, TheChordRowsSayTheirChordsInGridOrder)
{
    rig.showChords();
    ASSERT_FALSE(view().hidePopup());
    QAccessibleInterface* editor = of(&view());
    EXPECT_EQ(name(editor), "Chord row");
    const TVariantStrategy* waiting = view().getStrategy(view().otherHalf());
    // The cast is to a reference, so it throws if the waiting half holds some other strategy than
    // chords.
    const auto& chords = dynamic_cast<const TChordVariantStrategy&>(*waiting).getCandidates();
    ASSERT_FALSE(chords.empty());
    ASSERT_EQ(editor->childCount(), 1 + static_cast<int>(chords.size()));
    for (std::size_t i = 0; i < chords.size(); ++i) {
        QAccessibleInterface* row = editor->child(1 + static_cast<int>(i));
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        EXPECT_EQ(name(row).toStdString(), cMajorChord(chords[i].degree, chords[i].toneCount)) << i;
        EXPECT_FALSE(row->state().selected);
    }

    // A click on the third chord's cell selects it.
    const int half = view().otherHalf();
    // The cell is given within its own half, so a click in half 1 needs kMiddleX added to reach
    // the view's coordinates. Index 2 is the third chord, which is child 1 + 2.
    const TRectWithCheck cell = chordview::cellRect(2, static_cast<int>(chords.size()), half);
    const int left = half == 0 ? 0 : TVariantView::kMiddleX;
    view().viewMouseDown(Qt::LeftButton, Qt::NoModifier, left + (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    view().viewMouseUp();
    EXPECT_EQ(selectedRow(), 1 + 2);
}

TEST_F(AccessibleEditorTest, TheChosenRowIsSelected)
{
    standOpen();
    EXPECT_EQ(selectedRow(), -1);
    const int pitch = 22;
    // This call is more than a query: no row is selected before it and one is afterwards, with no
    // click between.
    ASSERT_EQ(view().otherHalfRowAt(rowMiddle(pitch)), pitch);
    const int chosen = selectedRow();
    ASSERT_GT(chosen, 0);
    const std::string row = name(of(&view())->child(chosen)).toStdString();
    // The test is for a prefix, so "E4, chord tone" and "E4, not a chord tone" both pass. The
    // comma makes sure the pitch name ends there.
    EXPECT_EQ(row.rfind(cMajorPitch(pitch) + ",", 0), 0u) << row;
}

TEST_F(AccessibleEditorTest, AnEnteredNoteIsAnnounced)
{
    standOpen();
    // The announcement exists from the start with an empty name, and the same interface gives the
    // new text after the click.
    QAccessibleInterface* announcement = of(&view())->child(0);
    ASSERT_NE(announcement, nullptr);
    EXPECT_EQ(announcement->role(), QAccessible::Notification);
    EXPECT_TRUE(name(announcement).isEmpty());

    const int pitch = 28;
    // The click lands 40 right of the middle, in the eighth's column, so a note of 60 ticks is
    // entered. Position 28 is D5, and the announcement reads "Entered D5 eighth".
    clickRow(pitch);
    ASSERT_EQ(rig.motive.notes.size(), 1u);
    ASSERT_EQ(rig.motive.notes.front().pitch, pitch);
    ASSERT_EQ(rig.motive.notes.front().duration, 60);
    EXPECT_EQ(name(announcement).toStdString(), "Entered " + cMajorPitch(pitch) + " eighth");
}

}  // namespace
