#pragma once
// TRawPanel: the holder of one way result. A grip over the result's editable staff
// (chord mode 3, no drops); its play button, set by the way panel, shows down while
// the result sounds. Ctrl+C on the staff takes the grip (TDragged::take) as a drag
// of it starts; Up and Down move the focus to the way's previous and next result.

#include "editor/widgets/Buttons.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "model/InstanceCounter.h"
#include "model/Motives.h"
#include "sound/MotivePlayer.h"

#include <QWidget>

class TBaseService;

namespace raw_panel_detail {
// Holds the result motive in a base constructed before, and destroyed after, the
// widget whose child canvas points at it.
struct TResultMotiveHolder {
    TMotive motive;
};
}  // namespace raw_panel_detail

class TRawPanel : private raw_panel_detail::TResultMotiveHolder,
                  public QWidget,
                  public TMotivePlayerListener {
public:
    static constexpr int kResultChordMode = 3;
    static constexpr int kGripHeight = TMotiveCanvas::kCanvasHeight - 27;  // 153

    // The result starts empty in the piece's key and meter, without anacrusis.
    TRawPanel(QWidget* owner, TBaseService* service);
    ~TRawPanel() override;

    int getPanelWidth() const;
    int getPanelHeight() const;

    // TMotivePlayerListener: start and finish arrive on the player's thread (the
    // canvas forwards them) and only post; the canvas marks sounding notes itself.
    void noteOn(int, int) override {}
    void noteOff(int, int) override {}
    void playStarted() override { postPlayState(true); }
    void playFinished() override { postPlayState(false); }
    void postPlayState(bool started);

    // On the user-interface thread, from the routed play messages.
    void showPlaying();
    void showStopped();

    void addCanvasListener(TUMotiveCanvasListener* listener);
    // Takes key, meter, anacrusis, notes and chords of m and tells the canvas.
    void setMotive(const TMotive& m);
    void clearNotes();
    void setChords(const TChordList& chords);

    TMotive& getMotive() { return motive; }
    const TMotive& getMotive() const { return motive; }
    TUMotiveCanvas* getCanvas() const { return canvas; }
    TDragged* getGrip() const { return grip; }
    TFlatButtonWithID* getPlayButton() const { return playButton; }
    void setPlayButton(TFlatButtonWithID* button) { playButton = button; }

protected:
    // Ctrl+C, Up and Down on the staff, before the staff's own keys.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();

    TDragged* grip = nullptr;                 // child
    TUMotiveCanvas* canvas = nullptr;         // child
    TBaseService* service = nullptr;          // not owned
    TFlatButtonWithID* playButton = nullptr;  // the way panel's child; not owned

    [[no_unique_address]] TInstanceCounter<"TRawPanel"> m_instances;
};
