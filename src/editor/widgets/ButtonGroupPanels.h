#pragma once
// TButtonGroupPanel and its three rows of edit-mode buttons: TInsertNotesButtonGrpPanel
// (note modes), TRythmButtonGrpPanel (duration steps) and TChordButtonGrpPanel (chord
// modes). In each row one sticky button stays down; the row tells its listener the
// index of the chosen button as the mode. From the keyboard a row is one stop: the
// arrow keys move the focus along it and choose the button they reach, as a click
// on it does.

#include "editor/widgets/Buttons.h"
#include "editor/services/PeriodPanelListeners.h"
#include "model/InstanceCounter.h"

#include <QWidget>

#include <vector>

class TMessageBundle;

class TButtonGroupPanel : public QWidget, public TButtonListener {
public:
    static constexpr int kButtonHeight = 37;
    static constexpr int kButtonGap = 4;

    TButtonGroupPanel(QWidget* owner, const TMessageBundle* bundle);

    // The row's reaction to its button going down; `button` may be any widget's.
    virtual void buttonChosen(TRealButton* button) = 0;
    // A button of the row was released (or pressed by pressButton): buttonChosen.
    void buttonPressed(QWidget* sender) override;

    // Puts button `index` down and tells the listener, unless it is down already
    // (then nothing happens) or there is no such button.
    void pressButton(int index);

    // Width of the buttons and the gaps between them.
    int getPanelWidth() const { return panelWidth; }
    static int getPanelHeight() { return kButtonHeight; }
    // The buttons from the left; child controls owned by the row.
    const std::vector<TRealButton*>& getButtons() const { return buttons; }
    // Index of the button that is down, -1 when none is.
    int getDownIndex() const;
    // The keyboard focus to the button that is down (the first when none is).
    void focusDownButton();

protected:
    void keyPressEvent(QKeyEvent* event) override;

    // Lays out `count` sticky buttons from the left with the pictures and the hints
    // of the bundle keys; sizes the row to them.
    void buildButtons(const TRect* pictures, const char* const* hintKeys, int count);
    // Puts every button but `button` up; the index of `button`, or -1 when it is not one of the row's.
    int chooseOnly(const TRealButton* button);

    const TMessageBundle* bundle = nullptr;  // not owned; source of the hints
    int panelWidth = 0;
    std::vector<TRealButton*> buttons;

private:
    [[no_unique_address]] TInstanceCounter<"TButtonGroupPanel"> m_instances;
};

// Note modes: 0 in the line, 1 arpeggio, 2 classic, 3 new way, 4 all, 5 delete notes.
class TInsertNotesButtonGrpPanel : public TButtonGroupPanel {
public:
    static constexpr int kButtonCount = 6;

    TInsertNotesButtonGrpPanel(QWidget* owner, const TMessageBundle* bundle);
    void buttonChosen(TRealButton* button) override;

    TNotesBtnGroupListener* listener = nullptr;  // not owned; set by the owner

private:
    [[no_unique_address]] TInstanceCounter<"TInsertNotesButtonGrpPanel"> m_instances;
};

// Duration steps: 0 sixteenth, 1 eighth, 2 quarter, 3 the same rhythm.
class TRythmButtonGrpPanel : public TButtonGroupPanel {
public:
    static constexpr int kButtonCount = 4;

    TRythmButtonGrpPanel(QWidget* owner, const TMessageBundle* bundle);
    void buttonChosen(TRealButton* button) override;

    TRythmBtnGroupListener* listener = nullptr;  // not owned; set by the owner

private:
    [[no_unique_address]] TInstanceCounter<"TRythmButtonGrpPanel"> m_instances;
};

// Chord modes: 0 select chords, 1 choose chords for the notes already there.
class TChordButtonGrpPanel : public TButtonGroupPanel {
public:
    static constexpr int kButtonCount = 2;

    TChordButtonGrpPanel(QWidget* owner, const TMessageBundle* bundle);
    void buttonChosen(TRealButton* button) override;

    TChordBtnGroupListener* listener = nullptr;  // not owned; set by the owner

private:
    [[no_unique_address]] TInstanceCounter<"TChordButtonGrpPanel"> m_instances;
};
