/*
 * Builds rows of sticky buttons and reports the chosen one to a listener as a mode number. A mouse
 * release and pressButton both end in buttonPressed, which calls the row's buttonChosen; that
 * releases the other buttons through chooseOnly and passes the index on. The down state of the
 * buttons is the only record of the current mode. The picture and hint tables fix the order of
 * each row, and with it the numbers.
 */
#include "editor/widgets/ButtonGroupPanels.h"

#include "editor/drawing/Glyphs.h"
#include "model/MessageBundle.h"
#include "model/Utilities.h"
#include "platform/qt/QtColor.h"

#include <QKeyEvent>
#include <QPalette>

#include <algorithm>

#include <cstdint>
#include <exception>
#include <iterator>

namespace {

constexpr const TButtonGlyphs& kButtons = glyphRects.buttonGlyphs;
constexpr const TDurationGlyphs& kDurations = glyphRects.durationGlyphs;

// The position in this table is the mode the listener receives: deleteNotes, at index 5, is
// reported as mode 5. Reordering it changes the modes, and the hints must follow the same order.
constexpr TRect kNotePictures[] = {kButtons.insertLine,  kButtons.insertArpeggio, kButtons.insertClassic,
                               kButtons.insertNewWay, kButtons.insertAll,     kButtons.deleteNotes};
constexpr const char* kNoteHints[] = {"insert line", "insert arpedgio", "insert classic",
                                  "insert new gen", "insert all", "delete all notes"};

constexpr TRect kRhythmPictures[] = {kDurations.sixteenth, kDurations.eighth, kDurations.quarter, kButtons.sameRhythm};
constexpr const char* kRhythmHints[] = {"step sixteenth", "step eighth", "step quarter", "the same rhythm"};

constexpr TRect kChordPictures[] = {kButtons.selectChords, kButtons.selectChordsUnderNotes};
constexpr const char* kChordHints[] = {"select chords", "select chords under notes"};

// buildButtons gets bare pointers and a count, so it cannot check the table lengths itself; a
// table shorter than kButtonCount would be read past its end. These checks stop the build instead.
static_assert(std::size(kNotePictures) == TInsertNotesButtonGrpPanel::kButtonCount);
static_assert(std::size(kNoteHints) == TInsertNotesButtonGrpPanel::kButtonCount);
static_assert(std::size(kRhythmPictures) == TRythmButtonGrpPanel::kButtonCount);
static_assert(std::size(kRhythmHints) == TRythmButtonGrpPanel::kButtonCount);
static_assert(std::size(kChordPictures) == TChordButtonGrpPanel::kButtonCount);
static_assert(std::size(kChordHints) == TChordButtonGrpPanel::kButtonCount);

}  // namespace

TButtonGroupPanel::TButtonGroupPanel(QWidget* owner, const TMessageBundle* bundle) : QWidget(owner), bundle(bundle)
{
    QPalette face = palette();
    face.setColor(QPalette::Window, platform::toQColor(kFaceColor));
    setPalette(face);
    setAutoFillBackground(true);
}

void TButtonGroupPanel::buildButtons(const TRect* pictures, const char* const* hintKeys, int count)
{
    int x = 0;
    for (int i = 0; i < count; ++i) {
        auto* button = new TRealButton(this, pictures[i], 0, true);
        button->listener = this;
        buttons.push_back(button);
        const int width = button->getPreferredWidth();
        button->setGeometry(x, 0, width, kButtonHeight);
        // Without a bundle the buttons get empty tooltips.
        button->setToolTip(QString::fromStdString(bundle ? bundle->getText(hintKeys[i]) : std::string()));
        x += width + kButtonGap;
    }
    // The loop adds a gap after the last button too, so one is taken off. Three buttons 40 wide
    // leave x at 132 and the row 128 wide; an empty row gets 0 rather than -4.
    panelWidth = count > 0 ? x - kButtonGap : 0;
    resize(panelWidth, kButtonHeight);
}

void TButtonGroupPanel::buttonPressed(QWidget* sender)
{
    // Called from a button's mouse release: nothing the listener raises may reach the event loop.
    try {
        // A sender that is not a TRealButton becomes null here. chooseOnly finds no match for null
        // and returns -1, so the row stays as it is and no listener is told.
        buttonChosen(dynamic_cast<TRealButton*>(sender));
    } catch (const std::exception& error) {
        showMessage(error.what(), "Motivo");
    }
}

void TButtonGroupPanel::pressButton(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= buttons.size())
        return;
    TRealButton* button = buttons[static_cast<std::size_t>(index)];
    if (button->isDown())
        return;
    // The button must go down first: chooseOnly only puts the others up and never sets the chosen
    // one.
    button->setDown(true);
    buttonPressed(button);
}

int TButtonGroupPanel::getDownIndex() const
{
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isDown())
            return static_cast<int>(i);
    }
    return -1;
}

void TButtonGroupPanel::focusDownButton()
{
    if (buttons.empty())
        return;
    // getDownIndex gives -1 when no button is down, which max turns into 0, the first button.
    buttons[static_cast<std::size_t>(std::max(0, getDownIndex()))]->setFocus(Qt::TabFocusReason);
}

void TButtonGroupPanel::keyPressEvent(QKeyEvent* event)
{
    const int step = arrowStep(event);
    const auto focused = std::find_if(buttons.begin(), buttons.end(), [](const TRealButton* b) { return b->hasFocus(); });
    // An ignored key event travels on to the parent widget, so keys other than the arrows keep
    // their meaning there.
    if (step == 0 || focused == buttons.end()) {
        event->ignore();
        return;
    }
    // The ends hold: a row is not a ring.
    const int index = std::clamp(static_cast<int>(focused - buttons.begin()) + step, 0,
                                 static_cast<int>(buttons.size()) - 1);
    buttons[static_cast<std::size_t>(index)]->setFocus(Qt::OtherFocusReason);
    // With focus on button 5 of six, a step right is clamped back to 5. If that button is already
    // down, pressButton returns without telling the listener again.
    pressButton(index);
}

int TButtonGroupPanel::chooseOnly(const TRealButton* button)
{
    int chosen = -1;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == button)
            chosen = static_cast<int>(i);
    }
    // The search finishes before any button is changed, so a foreign button leaves the row's state
    // untouched.
    if (chosen < 0)
        return -1;
    for (TRealButton* other : buttons) {
        if (other != button)
            other->setDown(false);
    }
    return chosen;
}

TInsertNotesButtonGrpPanel::TInsertNotesButtonGrpPanel(QWidget* owner, const TMessageBundle* bundle)
    : TButtonGroupPanel(owner, bundle)
{
    buildButtons(kNotePictures, kNoteHints, kButtonCount);
}

void TInsertNotesButtonGrpPanel::buttonChosen(TRealButton* button)
{
    const int mode = chooseOnly(button);
    // The listener is null until the owner sets it; until then a press still moves the down state,
    // but nobody is told. The index is at most 5, so it fits the eight-bit mode.
    if (mode >= 0 && listener)
        listener->noteModeChanged(static_cast<std::uint8_t>(mode));
}

TRythmButtonGrpPanel::TRythmButtonGrpPanel(QWidget* owner, const TMessageBundle* bundle)
    : TButtonGroupPanel(owner, bundle)
{
    buildButtons(kRhythmPictures, kRhythmHints, kButtonCount);
}

void TRythmButtonGrpPanel::buttonChosen(TRealButton* button)
{
    // A release of the button that is already chosen also arrives here and reports the same mode
    // again; only pressButton filters out repeats.
    const int mode = chooseOnly(button);
    if (mode >= 0 && listener)
        listener->rhythmModeChanged(static_cast<std::uint8_t>(mode));
}

TChordButtonGrpPanel::TChordButtonGrpPanel(QWidget* owner, const TMessageBundle* bundle)
    : TButtonGroupPanel(owner, bundle)
{
    buildButtons(kChordPictures, kChordHints, kButtonCount);
}

void TChordButtonGrpPanel::buttonChosen(TRealButton* button)
{
    const int mode = chooseOnly(button);
    if (mode >= 0 && listener)
        listener->chordModeChanged(static_cast<std::uint8_t>(mode));
}
