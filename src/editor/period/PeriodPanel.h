#pragma once
// TPeriodPanel: the whole piece as one horizontal strip over a scroll bar: the key
// box, the period's header column, then in period order each sentence's and each
// phrase's header column and one card per motive. It decides every motive's
// chord context, hands the chosen edit modes to every canvas, keeps the selected
// card, plays cards and groups, and scrolls on request. Built once from the period
// data; a new structure gets a new panel.
//
// The cards point into the period data's motives, and their canvases are the
// motive player's listeners: the owner stops the player and detaches its listeners
// (TMotivePlayer::detachListenersAndStop) before deleting the panel, and deletes the
// panel before the period's sentences are cleared or replaced.

#include "editor/widgets/Buttons.h"
#include "editor/services/PeriodPanelListeners.h"
#include "editor/period/PeriodView.h"
#include "editor/period/UMotiveSet.h"
#include "engine/VariantModelAssistant.h"
#include "model/InstanceCounter.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class QScrollBar;
class TBaseService;
class TColoredBoxSet;
class TMotive;
class TPeriodData;
class TPeriodPanelScrollerListener;
class TUMotiveCanvas;

// Told when the Menu key or Shift+F10 asks for a card's menu.
class TCardMenuListener {
public:
    virtual ~TCardMenuListener() = default;
    virtual void cardMenuAsked(TUMotiveSet& card) = 0;
};

class TPeriodPanel : public QWidget,
                     public TNavigationTreeListener,
                     public TButtonListener,
                     public TUMotiveListener,
                     public TNotesBtnGroupListener,
                     public TRythmBtnGroupListener,
                     public TChordBtnGroupListener {
public:
    static constexpr int kStripHeight = 229;  // canvas 180 + play panel 28 + strip 21
    static constexpr int kScrollGap = 10;
    static constexpr int kScrollBarHeight = 16;
    static constexpr int kScrollStep = 5;
    static constexpr int kScrollPage = 50;

    // The period must outlive the panel. The owner then places it (width as given,
    // height getPanelHeight()), sets the scroller listener, makes it the listener of
    // the navigation tree and of the three mode rows, and presses their first
    // buttons (note mode 3, rhythm mode 0, chord mode 0).
    TPeriodPanel(QWidget* owner, TPeriodData* period, TBaseService* service, int width);
    ~TPeriodPanel() override;

    static int getPanelHeight() { return kStripHeight + kScrollGap + kScrollBarHeight; }

    // Whose chords the motive continues and which motive precedes it.
    TMotiveAndListenerPair getMotiveContext(const TMotive* motive) const;

    // Playback; an index that does not exist plays nothing.
    void playMotiveSet(unsigned index);
    void playPhrase(int n);
    void playSentence(int n);
    void playPeriod();
    // Queues every card below the header's node in period order; touches no control.
    void playGroup(const TColoredBoxSet* header);

    // Scrolls so that item n (item order of the view) starts at the left edge.
    void scrollToItem(int n);
    // Scrolls so that the card's canvas starts at that screen x, as far as the range allows.
    void alignMotiveSet(const TUMotiveSet* card, int screenX);
    // The strip's scroll offset: 0 .. (strip width - panel width), or 0 when the
    // strip fits, so that the last card ends at the right edge at the range's end.
    int getScrollPosition() const;
    void setScrollPosition(int position);

    // TNavigationTreeListener: the value is a control's Left in the strip. False when
    // the strip is there already.
    bool treeItemSelected(int value) override;
    // TButtonListener: header columns play their group; cards (or null) change the selection.
    void buttonPressed(QWidget* sender) override;
    // TUMotiveListener
    void showCard(TUMotiveSet* card) override;
    void cardActivated(TUMotiveCanvas* canvas) override;
    void cardFocused(TUMotiveSet* card) override { focusedCard = card; }
    void cardMoveAsked(TUMotiveSet* card, TCardMove move) override;
    void cardMenuAsked(TUMotiveSet* card) override;

    // The card's staff takes the keyboard focus; the card comes into view.
    void focusCard(TUMotiveSet* card);
    // The card that had the focus last, else the selected one, else the first
    // (null without a card), takes it.
    void focusCurrentCard();
    // The card whose staff has the focus; null when none has.
    TUMotiveSet* cardWithFocus() const;
    // The play button of the current card (or the period's when there is none) takes the focus.
    void focusPlayButton();
    // Whether a play button of the strip has the focus.
    bool playButtonHasFocus() const;
    // The mode rows: every canvas takes the mode.
    void noteModeChanged(std::uint8_t mode) override;
    void rhythmModeChanged(std::uint8_t mode) override;
    void chordModeChanged(std::uint8_t mode) override;

    void setScrollerListener(TPeriodPanelScrollerListener* listener) { scrollerListener = listener; }
    void setCardMenuListener(TCardMenuListener* listener) { cardMenuListener = listener; }
    const TPeriodView& getView() const { return view; }
    TUMotiveSet* getSelectedCard() const { return selectedCard; }
    QWidget* getStrip() const { return strip; }
    QScrollBar* getScrollBar() const { return scrollBar; }
    int getStripWidth() const { return stripWidth; }

protected:
    // Left and Right (also Up and Down) along the play buttons.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildFromPeriod(TPeriodData* period);
    // Scrolls as little as brings the strip's child into view, left edge first.
    void reveal(const QWidget* child);
    TUMotiveSet* currentCard() const;
    // The play buttons from the left.
    std::vector<TPlayPanel*> playButtons() const;
    TColoredBoxSet* addHeader(std::uint8_t kind, std::uint8_t labelCode, int& x);
    void onScrollChange(int position);
    // Every card but the given one (may be null) loses its selection.
    void deselectOthers(const TUMotiveSet* keep);

    TPeriodView view;
    TBaseService* service = nullptr;  // not owned
    QWidget* strip = nullptr;         // child: key box, columns and cards
    QScrollBar* scrollBar = nullptr;  // child
    TUMotiveSet* selectedCard = nullptr;
    TUMotiveSet* focusedCard = nullptr;  // the card whose staff had the focus last
    int stripWidth = 0;
    int panelWidth = 0;
    TPeriodPanelScrollerListener* scrollerListener = nullptr;  // not owned
    TCardMenuListener* cardMenuListener = nullptr;             // not owned

    [[no_unique_address]] TInstanceCounter<"TPeriodPanel"> m_instances;
};
