#pragma once
// TUMotiveSet, the motive card of the period panel: a play button and a selection
// strip over the motive's editable staff, with a grip at its left edge that drags
// the motive to other canvases. Also TUMotiveListener, what a card tells its owner.
//
// The card's keys act while its staff has the keyboard focus, before the staff's
// own: Up / Ctrl+Left and Down / Ctrl+Right ask for the previous and next card,
// Home and End for the first and last; Ctrl+C takes the grip (TDragged::take) as
// a drag of it starts; Ctrl+V drops the grip taken on the staff as a drop does;
// the Menu key and Shift+F10 ask the owner for the card's menu.

#include "editor/widgets/Buttons.h"
#include "editor/period/PlayPanel.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "model/InstanceCounter.h"
#include "sound/MotivePlayer.h"

class TBaseService;
class TMotive;
class TUMotiveSet;

// Where a card's keys ask the focus to go, among the cards in the form's order.
enum class TCardMove { Previous, Next, First, Last };

class TUMotiveListener {
public:
    virtual ~TUMotiveListener() = default;
    // The card's motive started playing: bring the card into view.
    virtual void showCard(TUMotiveSet* card) = 0;
    // The card's canvas took the edit position.
    virtual void cardActivated(TUMotiveCanvas* canvas) = 0;
    // The card's staff took the keyboard focus.
    virtual void cardFocused(TUMotiveSet* card) = 0;
    // A card's key asks for another card to take the focus.
    virtual void cardMoveAsked(TUMotiveSet* card, TCardMove move) = 0;
    // The Menu key or Shift+F10 on the card.
    virtual void cardMenuAsked(TUMotiveSet* card) = 0;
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

    // Ctrl+C: the card's grip is taken, as a drag of it starts.
    void takeMotive();
    // Whether the grip the keyboard took may be dropped on the staff, as a drag of it could.
    bool canPutBack() const;
    // Ctrl+V: the taken grip dropped on the staff (the drop's own code); nothing
    // when it could not be.
    void putBack();

    void setCardListener(TUMotiveListener* value) { cardListener = value; }
    void setSelectionListener(TButtonListener* value) { selectionListener = value; }
    void setGroupNumber(int value) { groupNumber = value; }
    int getGroupNumber() const { return groupNumber; }
    TMotive* getMotive() const { return canvas->getMotive(); }

    TPlayPanel* playPanel = nullptr;          // child
    TSelectionPanel* selectionPanel = nullptr;  // child
    TUMotiveCanvas* canvas = nullptr;         // child
    TDragged* dragGrip = nullptr;             // child

protected:
    // The card's keys on its staff (see above).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutParts();
    // True when the key was the card's.
    bool cardKey(const QKeyEvent& key);

    TBaseService* service = nullptr;               // not owned
    TUMotiveListener* cardListener = nullptr;      // not owned
    int groupNumber = 0;                           // the sentence's 1-4
    TButtonListener* selectionListener = nullptr;  // not owned

    [[no_unique_address]] TInstanceCounter<"TUMotiveSet"> m_instances;
};
