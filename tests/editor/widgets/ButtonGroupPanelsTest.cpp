/*
 * Checks the button rows for notes, rhythms and chords, from their layout to what they tell a
 * listener. A row is wired to one recorder, which stores a row letter with the mode, so a single
 * list shows who spoke and in which order. Choices are made through pressButton or through mouse
 * events sent straight to a button, and the two paths report by different rules. The recorder can
 * also throw, which must end in a recorded message and not in an exception that leaves the event
 * handler.
 */
#include "editor/widgets/ButtonGroupPanels.h"

#include "model/MessageBundle.h"

#include "editor/EditorFixture.h"
#include "support/MessageRecorder.h"

#include <QMouseEvent>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Records every mode any row tells, as row letter and mode.
struct RecordingModes : TNotesBtnGroupListener, TRythmBtnGroupListener, TChordBtnGroupListener {
    void noteModeChanged(std::uint8_t mode) override { record('n', mode); }
    void rhythmModeChanged(std::uint8_t mode) override { record('r', mode); }
    void chordModeChanged(std::uint8_t mode) override { record('c', mode); }
    void record(char row, std::uint8_t mode)
    {
        // The entry goes in before the throw below, so a refused mode is still on record. The mode
        // widens to int here, so a failed comparison prints numbers and not characters.
        told.emplace_back(row, mode);
        if (raise)
            throw std::runtime_error("mode refused");
    }
    std::vector<std::pair<char, int>> told;
    bool raise = false;
};

enum class Row { Note, Rhythm, Chord };

class ButtonGroupPanelsTest : public EditorTest {
protected:
    // The listener is set while the concrete type is still known, before the pointer converts to
    // the base. The row has window as its parent but belongs to the returned pointer, so it must
    // be destroyed before window is.
    std::unique_ptr<TButtonGroupPanel> make(Row row)
    {
        switch (row) {
        case Row::Note: {
            auto panel = std::make_unique<TInsertNotesButtonGrpPanel>(&window, &bundle);
            panel->listener = &modes;
            return panel;
        }
        case Row::Rhythm: {
            auto panel = std::make_unique<TRythmButtonGrpPanel>(&window, &bundle);
            panel->listener = &modes;
            return panel;
        }
        // Chord leaves the switch and is built by the lines after it, so every path through the
        // function returns a row.
        case Row::Chord:
            break;
        }
        auto panel = std::make_unique<TChordButtonGrpPanel>(&window, &bundle);
        panel->listener = &modes;
        return panel;
    }

    // Goes straight to the button and past the window system, so it also works on a row that was
    // never shown. The release carries no held buttons, because Qt leaves the button that was just
    // let go out of that state.
    static void clickButton(TRealButton* button)
    {
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QApplication::sendEvent(button, &release);
    }

    const TEngMessageBundle bundle;
    QWidget window;
    RecordingModes modes;
};

TEST_F(ButtonGroupPanelsTest, RowsLayTheirButtonsOutWithPicturesAndHints)
{
    struct Button {
        // Each width is the picture's width plus 7: 598 - 583 + 7 = 22, and 207 - 187 + 7 = 27.
        // The next button starts 4 further on, so 0 + 27 + 4 gives 31.
        int left, width;
        TRect picture;
        const char* hint;
    };
    struct Case {
        Row row;
        // The right end of the last button, with no gap after it: 130 + 22 = 152 for the notes.
        int panelWidth;
        std::vector<Button> buttons;
    };
    const Case cases[] = {
        {Row::Note, 152,
         {{0, 22, {583, 2, 598, 33}, "Select notes - 'In the line'"},
          {26, 22, {583, 35, 598, 66}, "Select notes - 'Arpedgio'"},
          {52, 22, {558, 70, 573, 101}, "Select notes - 'Classic way'"},
          {78, 22, {575, 70, 590, 101}, "Select notes - 'New way'"},
          {104, 22, {592, 70, 607, 101}, "Select notes - 'All'"},
          {130, 22, {93, 195, 108, 226}, "Delete notes"}}},
        {Row::Rhythm, 109,
         {{0, 27, {187, 1, 207, 33}, "Durations with step - Sixteenth"},
          {31, 27, {165, 1, 185, 33}, "Durations with step - Eighth"},
          {62, 22, {148, 1, 163, 33}, "Durations with step - Quarter"},
          {88, 21, {569, 138, 583, 169}, "With the same rhythm"}}},
        {Row::Chord, 48,
         {{0, 22, {47, 195, 62, 226}, "Select chords"},
          {26, 22, {70, 195, 85, 226}, "Choose chords for the current notes"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.row));
        const auto panel = make(c.row);
        EXPECT_EQ(panel->getPanelWidth(), c.panelWidth);
        EXPECT_EQ(panel->size(), QSize(c.panelWidth, 37));
        EXPECT_EQ(TButtonGroupPanel::getPanelHeight(), 37);
        ASSERT_EQ(panel->getButtons().size(), c.buttons.size());
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
            SCOPED_TRACE(i);
            const TRealButton* button = panel->getButtons()[i];
            EXPECT_EQ(button->parentWidget(), panel.get());
            EXPECT_EQ(button->geometry(), QRect(c.buttons[i].left, 0, c.buttons[i].width, 37));
            const TRect& picture = c.buttons[i].picture;
            EXPECT_EQ(button->normalImage.left, picture.left);
            EXPECT_EQ(button->normalImage.top, picture.top);
            EXPECT_EQ(button->normalImage.right, picture.right);
            EXPECT_EQ(button->normalImage.bottom, picture.bottom);
            EXPECT_TRUE(button->sticky);
            // A new row has nothing chosen until something presses a button.
            EXPECT_FALSE(button->isDown());
            EXPECT_EQ(button->toolTip().toStdString(), c.buttons[i].hint);
        }
    }
}

TEST_F(ButtonGroupPanelsTest, PressButtonTellsOnlyWhenItChangesAButton)
{
    using Told = std::vector<std::pair<char, int>>;
    struct Case {
        Row row;
        std::vector<int> presses;
        Told told;
        int down;
    };
    // A repeated press is silent, so 3, 3 tells once, while 5, 0, 5 changes the button each time
    // and tells three times. The rhythm row has indexes 0 to 3, so 4 and -1 fall just outside:
    // they tell nothing and leave button 3 down. Index 2 on a fresh chord row leaves it at -1,
    // with nothing chosen.
    const Case cases[] = {
        {Row::Note, {3, 3}, {{'n', 3}}, 3},
        {Row::Note, {5, 0, 5}, {{'n', 5}, {'n', 0}, {'n', 5}}, 5},
        {Row::Rhythm, {0, 1}, {{'r', 0}, {'r', 1}}, 1},
        {Row::Rhythm, {3, 4, -1}, {{'r', 3}}, 3},
        {Row::Chord, {1, 0, 0}, {{'c', 1}, {'c', 0}}, 0},
        {Row::Chord, {2}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.row));
        // The recorder outlives the row of each case, so without this a case would also see the
        // entries of the one before.
        modes.told.clear();
        const auto panel = make(c.row);
        for (int index : c.presses)
            panel->pressButton(index);
        EXPECT_EQ(modes.told, c.told);
        EXPECT_EQ(panel->getDownIndex(), c.down);
        int downCount = 0;
        for (const TRealButton* button : panel->getButtons())
            downCount += button->isDown() ? 1 : 0;
        // Counts the buttons' own states, so a row that reports the right index but leaves the
        // former button down is noticed.
        EXPECT_EQ(downCount, c.down < 0 ? 0 : 1);
    }
}

TEST_F(ButtonGroupPanelsTest, MouseClicksChooseAndReport)
{
    TRythmButtonGrpPanel row(&window, &bundle);
    row.listener = &modes;
    window.show();
    row.pressButton(0);
    clickButton(row.getButtons()[1]);
    EXPECT_EQ(row.getDownIndex(), 1);
    EXPECT_FALSE(row.getButtons()[0]->isDown());
    // The release always reports, also for the button that is already down.
    clickButton(row.getButtons()[1]);
    // The 0 comes from pressButton and the two 1s from the clicks. pressButton would have kept the
    // second 1 back.
    EXPECT_EQ(modes.told, (std::vector<std::pair<char, int>>{{'r', 0}, {'r', 1}, {'r', 1}}));

    // Without a listener a click only moves the down state.
    row.listener = nullptr;
    clickButton(row.getButtons()[3]);
    EXPECT_EQ(row.getDownIndex(), 3);
    EXPECT_EQ(modes.told.size(), 3u);
}

TEST_F(ButtonGroupPanelsTest, AFailingListenerIsReportedNotThrown)
{
    testing_support::MessageRecorder messages;
    TChordButtonGrpPanel row(&window, &bundle);
    row.listener = &modes;
    modes.raise = true;
    clickButton(row.getButtons()[1]);
    // The choice stands although the listener refused it: the exception does not put the button
    // back up.
    EXPECT_EQ(row.getDownIndex(), 1);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].first, "mode refused");
}

}  // namespace
