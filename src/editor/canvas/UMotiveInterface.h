#pragma once
// TUMotiveInterface and its six editing modes (TEditUMInterface, TDeleteUMInterface,
// TSGIBaseUMInterface with the four chord modes TChordWithTransferUMInterface,
// TChordUMInterface, TNewChordUMInterface, TChordForEffectUMInterface), plus
// TShiftState, the buttons and keys held during a pointer event.
//
// A universal motive canvas owns one object of each mode and hands the gestures of
// a row of its staff to one of them; the note row's mode also paints the canvas.
// Note entry and the chord modes edit through the canvas's popup (the variant
// view) over a model they make; deletion edits the motive itself. Implemented in
// UMotiveInterface.cpp (the shared popup gesture), EditUMInterface.cpp,
// ChordUMInterfaces.cpp and DeleteUMInterface.cpp.

#include "engine/VariantModels.h"
#include "model/InstanceCounter.h"

#include <Qt>

#include <memory>

class TUMotiveCanvas;

// What was held while a pointer event happened: mouse buttons and keyboard keys.
// Demonstrations pass {Qt::LeftButton} as a press's and a drag's state.
struct TShiftState {
    Qt::MouseButtons buttons = Qt::NoButton;
    Qt::KeyboardModifiers keys = Qt::NoModifier;
};

class TUMotiveInterface {
public:
    explicit TUMotiveInterface(TUMotiveCanvas* canvas) : canvas(canvas) {}
    virtual ~TUMotiveInterface() = default;
    TUMotiveInterface(const TUMotiveInterface&) = delete;
    TUMotiveInterface& operator=(const TUMotiveInterface&) = delete;

    // The end of a gesture that began with this mode's mouseDown.
    virtual void mouseUp() = 0;
    // The start of a gesture at canvas point (x, y); the canvas ignores the result.
    virtual bool mouseDown(TShiftState shift, int x, int y) = 0;
    // A move during this mode's gesture, or without a gesture over this mode's row.
    virtual void mouseMove(TShiftState shift, int x, int y) = 0;
    // Draws the whole canvas into the shared buffer and shows it.
    virtual void paint() = 0;
    // A program cursor id (Cursors.h).
    virtual int getCursor() const = 0;
    // The popup's model for this mode, or null when the mode has none.
    virtual std::unique_ptr<TVariantModel> createModel() = 0;

    bool isActive() const { return active; }
    // Opens the editor as a press would (the player stops, a snapshot is taken, the
    // canvas is selected, the model is the mode's) but standing, for the keys: no
    // gesture runs and the pointer stays free. Not for a mode without a model.
    void openStanding();

protected:
    // The press of a popup gesture: the player stops, a snapshot is taken, the mode
    // becomes active, the canvas is selected and the popup opens beside it over a
    // new model. A right press is swallowed.
    bool openPopup(TShiftState shift);
    // What a press and a key share; standing: no gesture becomes active.
    void openEditor(bool standing);
    // A move of the popup gesture, handed on in screen pixels.
    void trackPopup(TShiftState shift, int x, int y);
    // Closes the popup; true when it went (a standing editor stays open).
    bool closePopup();
    void stopPlayer();
    void playMotive();

    TUMotiveCanvas* canvas;  // the owner, not owned
    bool active = false;     // a gesture of this mode is open
};

// Note entry: serves the note row in note modes 0-4 and shows the edit position.
class TEditUMInterface : public TUMotiveInterface {
public:
    explicit TEditUMInterface(TUMotiveCanvas* canvas) : TUMotiveInterface(canvas) {}

    void mouseUp() override;
    bool mouseDown(TShiftState shift, int x, int y) override;
    void mouseMove(TShiftState shift, int x, int y) override;
    void paint() override;
    int getCursor() const override;
    std::unique_ptr<TVariantModel> createModel() override;

    // The grey vertical line at the canvas's edit time, when it has one; drawn
    // stronger while the canvas has the keyboard focus.
    void drawEditLine();
    // The edit time one rhythm step on (direction > 0) or back, the step the
    // entry would take: the rhythm mode's step, or the motive's own values in
    // rhythm mode 3. It stays inside the motive's content; without an edit time
    // it is the motive's start.
    int steppedEditTime(int direction);
    // The scheme's rhythm and pitch choices for the canvas's rhythm and note mode.
    void applyRhythmMode();
    void applyNoteMode();
    // Rhythm mode 3 only: a time inside one of the values of the motive's
    // one-measure rhythm, a note or a rest, moves to that value's start, and its
    // index is returned; -1, the time unchanged, otherwise.
    int snapToRhythmNote(int& time) const;

private:
    [[no_unique_address]] TInstanceCounter<"TEditUMInterface"> m_instances;
};

// Deletes the notes a press and drag pass over; serves the note row in note mode 5.
class TDeleteUMInterface : public TUMotiveInterface {
public:
    explicit TDeleteUMInterface(TUMotiveCanvas* canvas) : TUMotiveInterface(canvas) {}

    void mouseUp() override;
    bool mouseDown(TShiftState shift, int x, int y) override;
    void mouseMove(TShiftState shift, int x, int y) override;
    void paint() override;
    int getCursor() const override;
    std::unique_ptr<TVariantModel> createModel() override;

private:
    [[no_unique_address]] TInstanceCounter<"TDeleteUMInterface"> m_instances;
};

// What the four chord modes share: the popup gesture and the plain picture.
class TSGIBaseUMInterface : public TUMotiveInterface {
public:
    explicit TSGIBaseUMInterface(TUMotiveCanvas* canvas) : TUMotiveInterface(canvas) {}

    void mouseUp() override;
    bool mouseDown(TShiftState shift, int x, int y) override;
    void mouseMove(TShiftState shift, int x, int y) override;
    void paint() override;
};

// Chord mode 0: a chosen chord regenerates the melody over the new chords.
class TChordWithTransferUMInterface : public TSGIBaseUMInterface {
public:
    explicit TChordWithTransferUMInterface(TUMotiveCanvas* canvas) : TSGIBaseUMInterface(canvas) {}

    int getCursor() const override;
    std::unique_ptr<TVariantModel> createModel() override;

private:
    [[no_unique_address]] TInstanceCounter<"TChordWithTransferUMInterface"> m_instances;
};

// Chord mode 1: only chords that fit the notes are offered.
class TChordUMInterface : public TSGIBaseUMInterface {
public:
    explicit TChordUMInterface(TUMotiveCanvas* canvas) : TSGIBaseUMInterface(canvas) {}

    int getCursor() const override;
    std::unique_ptr<TVariantModel> createModel() override;

private:
    [[no_unique_address]] TInstanceCounter<"TChordUMInterface"> m_instances;
};

// Chord mode 2 (relative ways' results): chords first on an emptied motive; each
// chord change is passed on to the canvas's listeners.
class TNewChordUMInterface : public TSGIBaseUMInterface, public TForHarmEffectVariantModelListener {
public:
    explicit TNewChordUMInterface(TUMotiveCanvas* canvas) : TSGIBaseUMInterface(canvas) {}

    int getCursor() const override;
    std::unique_ptr<TVariantModel> createModel() override;

    // TForHarmEffectVariantModelListener
    void chordsChanged() override;

private:
    [[no_unique_address]] TInstanceCounter<"TNewChordUMInterface"> m_instances;
};

// Chord mode 3 (every way's results): as mode 1, without the before-edit notice.
class TChordForEffectUMInterface : public TSGIBaseUMInterface {
public:
    explicit TChordForEffectUMInterface(TUMotiveCanvas* canvas) : TSGIBaseUMInterface(canvas) {}

    int getCursor() const override;
    std::unique_ptr<TVariantModel> createModel() override;

private:
    [[no_unique_address]] TInstanceCounter<"TChordForEffectUMInterface"> m_instances;
};
