#pragma once
// TUMotiveSet, the motive card of the period panel: a play button and a selection
// strip over the motive's editable staff, with a grip at its left edge that drags
// the motive to other canvases. Also TUMotiveListener, what a card tells its owner.

#include "editor/widgets/Buttons.h"
#include "editor/period/PlayPanel.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "model/InstanceCounter.h"
#include "sound/MotivePlayer.h"

class TBaseService;
class TMotive;
class TUMotiveSet;

class TUMotiveListener {
public:
    virtual ~TUMotiveListener() = default;
    // The card's motive started playing: bring the card into view.
    virtual void showCard(TUMotiveSet* card) = 0;
    // The card's canvas took the edit position.
    virtual void cardActivated(TUMotiveCanvas* canvas) = 0;
};

class TUMotiveSet : public QWidget,
                    public TButtonListener,
                    public TMotivePlayerListener,
                    public TUMotiveCanvasListener {
public:
    static constexpr int kCardHeight = TMotiveCanvas::kCanvasHeight + TPlayPanel::kHeight + TSelectionPanel::kHeight;
    static constexpr int kGripTop = TPlayPanel::kHeight + TSelectionPanel::kHeight;  // 49
    static constexpr int kGripHeight = TMotiveCanvas::kChordRowTop;                   // 180 - 27

    // The motive stays in the period data; the card only shows it.
    TUMotiveSet(QWidget* owner, TMotive* motive, TBaseService* service);
    ~TUMotiveSet() override;

    int getCardWidth() const;
    static int getCardHeight() { return kCardHeight; }

    // TButtonListener: the play panel queues the motive; the selection strip toggles.
    void buttonPressed(QWidget* sender) override;
    void notifySelection(TUMotiveSet* card);
    void setSelected(bool value) { selectionPanel->setSelected(value); }
    bool isSelected() const { return selectionPanel->isSelected(); }

    // On the user-interface thread, from the routed play messages.
    void showPlaying();
    void showStopped();

    // TMotivePlayerListener: start and finish arrive on the player's timer thread (or
    // the stopping thread) and only post; the canvas marks sounding notes itself.
    void noteOn(int, int) override {}
    void noteOff(int, int) override {}
    void playStarted() override { postPlayState(true); }
    void playFinished() override { postPlayState(false); }
    void postPlayState(bool started);

    // TUMotiveCanvasListener
    void canvasChordsChanged(TUMotiveCanvas*) override {}
    void canvasSelected(TUMotiveCanvas* canvas) override;
    void canvasActivated(TUMotiveCanvas* canvas) override;

    void setCardListener(TUMotiveListener* value) { cardListener = value; }
    void setSelectionListener(TButtonListener* value) { selectionListener = value; }
    void setGroupNumber(int value) { groupNumber = value; }
    int getGroupNumber() const { return groupNumber; }
    TMotive* getMotive() const { return canvas->getMotive(); }

    TPlayPanel* playPanel = nullptr;          // child
    TSelectionPanel* selectionPanel = nullptr;  // child
    TUMotiveCanvas* canvas = nullptr;         // child
    TDragged* dragGrip = nullptr;             // child

private:
    void layoutParts();

    TBaseService* service = nullptr;               // not owned
    TUMotiveListener* cardListener = nullptr;      // not owned
    int groupNumber = 0;                           // the sentence's 1-4
    TButtonListener* selectionListener = nullptr;  // not owned

    [[no_unique_address]] TInstanceCounter<"TUMotiveSet"> m_instances;
};
