/*
 * Builds the strip's widgets from the period data and then answers requests by walking the view
 * that points at them. The constructor places everything with one running x, so the order of
 * creation is the order on screen and the order of the cards in the view. Playback finds a group
 * by its header's node and queues the cards below it. Scrolling goes through the scroll bar, whose
 * signal moves the strip and tells the scroller listener. The selected card and the card last
 * focused are kept separately: the first feeds the chord context, and both help choose where the
 * keyboard focus goes.
 */
#include "editor/period/PeriodPanel.h"

#include "editor/services/BaseService.h"
#include "editor/period/ColoredBoxes.h"
#include "editor/services/PeriodPanelScrollerListener.h"
#include "editor/services/PlaybackEvents.h"
#include "model/Composition.h"
#include "model/Utilities.h"
#include "platform/qt/QtColor.h"
#include "sound/MotivePlayer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace {

// The palette alone is not enough: a plain child widget shows its window colour only with
// automatic filling switched on.
void setFaceBackground(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, platform::toQColor(kFaceColor));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Queues the cards below a node; `inside` once the walk passed the header's node.
void queueGroup(const TBaseViewNode& node, const TColoredBoxSet* header, bool inside, TMotivePlayer& player)
{
    // The flag travels down the recursion: it turns true at the child whose item is the header and
    // stays true for everything below. Asking for the second sentence therefore walks the first
    // one too, but reaches its leaves with false and queues nothing there.
    if (inside && node.isLeaf()) {
        for (TUMotiveSet* card : *node.getCards())
            player.playMotive(*card->getMotive(), card->canvas);
        return;
    }
    for (const TBaseViewNode* child : node.getChildren())
        queueGroup(*child, header, inside || child->getItem() == header, player);
}

}  // namespace

TPeriodPanel::TPeriodPanel(QWidget* owner, TPeriodData* period, TBaseService* service, int width)
    : QWidget(owner), service(service), panelWidth(width)
{
    setFaceBackground(this);
    // The period is read without a null check, so it must exist.
    buildFromPeriod(period);
    resize(width, getPanelHeight());
}

// The children go with QWidget; the view only points at them.
TPeriodPanel::~TPeriodPanel() = default;

// Moves x past the new column, so the caller can place the next widget at x directly.
TColoredBoxSet* TPeriodPanel::addHeader(std::uint8_t kind, std::uint8_t labelCode, int& x)
{
    auto* header = new TColoredBoxSet(strip, kind, labelCode);
    header->setListener(this);
    header->setGeometry(x, 0, TColoredBoxSet::getColumnWidth(), TColoredBoxSet::getColumnHeight());
    x += TColoredBoxSet::getColumnWidth();
    return header;
}

void TPeriodPanel::buildFromPeriod(TPeriodData* period)
{
    strip = new QWidget(this);
    setFaceBackground(strip);
    strip->move(0, 0);

    scrollBar = new QScrollBar(Qt::Horizontal, this);
    scrollBar->setSingleStep(kScrollStep);
    scrollBar->setPageStep(kScrollPage);
    connect(scrollBar, &QScrollBar::valueChanged, this, &TPeriodPanel::onScrollChange);

    // The left edge of the next widget. With a key box of width w, the period header starts at w,
    // the first sentence header at w + 23, its first phrase header at w + 46 and that phrase's
    // first card at w + 69.
    int x = 0;
    auto* keyBox = new TKeyBox(strip, period->measure, period->key);
    const int keyWidth = keyBox->getBoxWidth();
    keyBox->setGeometry(x, TUMotiveSet::kGripTop, keyWidth, TKeyBox::getBoxHeight());
    view.keyBox = keyBox;
    x += keyWidth;

    view.header = addHeader(GROUP_PERIOD, 0, x);
    // Runs on across phrases and sentences, so no two cards of the panel share a canvas id.
    int canvasId = kFirstCardCanvasId;
    view.sentences.reserve(period->sentences.size());
    for (std::size_t k = 0; k < period->sentences.size(); ++k) {
        TSentenceData& sentenceData = period->sentences[k];
        // Sentences next to each other never get the same number (1, 2, 3, 4, 1, ...).
        // getMotiveContext compares these numbers to notice a sentence boundary between
        // neighbouring cards.
        const int group = 1 + static_cast<int>(k % 4);
        TSentenceView sentence;
        sentence.header = addHeader(GROUP_SENTENCE, static_cast<std::uint8_t>(group), x);
        sentence.phrases.reserve(sentenceData.phrases.size());
        for (TPhraseData& phraseData : sentenceData.phrases) {
            TPhraseView phrase;
            phrase.header = addHeader(GROUP_PHRASE, phraseData.letter, x);
            phrase.cards.reserve(phraseData.motives.size());
            // Must be a reference: the card is given the motive's address, and getMotiveContext
            // later finds the card by that address.
            for (TMotive& motive : phraseData.motives) {
                auto* card = new TUMotiveSet(strip, &motive, service);
                card->canvas->setCanvasId(canvasId++);
                card->setSelectionListener(this);
                card->setCardListener(this);
                card->setGroupNumber(group);
                phrase.cards.push_back(card);
                const int cardWidth = card->getCardWidth();
                card->setGeometry(x, 0, cardWidth, TUMotiveSet::getCardHeight());
                x += cardWidth;
            }
            sentence.phrases.push_back(std::move(phrase));
        }
        view.sentences.push_back(std::move(sentence));
    }

    // In pixels, like the scroll value. A strip of 1000 in a panel of 600 gets the range 0 to 400;
    // at 400 the strip lies at -400 and its right edge at 600.
    stripWidth = x;
    strip->resize(x, kStripHeight);
    scrollBar->setGeometry(0, kStripHeight + kScrollGap, panelWidth, kScrollBarHeight);
    // The strip ends at the panel's right edge at the end of the range; a strip
    // that fits does not scroll.
    scrollBar->setRange(0, std::max(0, stripWidth - panelWidth));
    // Filled now, so that later walks (also playGroup from a self-test's thread) only read it.
    view.motiveSets();
}

// ---------------------------------------------------------------------------
// Motive context

TMotiveAndListenerPair TPeriodPanel::getMotiveContext(const TMotive* motive) const
{
    // Cards are matched by the motive's address, so an equal copy of a motive counts as being on
    // no card. The result holds the motive whose chords are continued, that card's canvas, the
    // kind of context and the preceding motive. The preceding motive is filled in even where its
    // chords are not continued.
    const std::vector<TUMotiveSet*>& cards = view.motiveSets();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (cards[i]->getMotive() != motive)
            continue;
        // The first card has no predecessor; only its number of measures decides the kind of
        // context.
        if (i == 0)
            return {nullptr, nullptr,
                    static_cast<std::uint8_t>(motive->getMeasureCount() == 1 ? CONTEXT_FIRST_ONE_MEASURE
                                                                              : CONTEXT_FIRST_WITH_ANACRUSIS),
                    nullptr};
        const TUMotiveSet* previous = cards[i - 1];
        TMotive* previousMotive = previous->getMotive();
        // A predecessor with chords still missing cannot be continued, but it is still reported as
        // the preceding motive.
        const bool complete = previousMotive->hasAllChords();
        if (previous->getGroupNumber() == cards[i]->getGroupNumber()) {
            if (complete)
                return {previousMotive, previous->canvas, CONTEXT_SAME_SENTENCE, previousMotive};
            return {nullptr, nullptr, CONTEXT_NONE, previousMotive};
        }
        // Across a sentence boundary two conditions must hold. After a complete motive of group 1,
        // a two-measure motive of group 2 gets CONTEXT_NEW_SENTENCE, while a one-measure motive
        // there gets CONTEXT_NONE.
        if (motive->getMeasureCount() == 1 || !complete)
            return {nullptr, nullptr, CONTEXT_NONE, previousMotive};
        return {previousMotive, previous->canvas, CONTEXT_NEW_SENTENCE, previousMotive};
    }

    // A motive on no card continues the selected card, if any.
    if (selectedCard == nullptr)
        return {};
    TMotive* selectedMotive = selectedCard->getMotive();
    if (!selectedMotive->hasAllChords())
        return {};
    // Looks at the card after the selected one to learn whether a sentence ends there. The last
    // card has no successor, so it is not visited and the result is CONTEXT_SAME_SENTENCE. Writing
    // the bound as i + 1 also avoids an unsigned underflow.
    for (std::size_t i = 0; i + 1 < cards.size(); ++i) {
        if (cards[i]->getMotive() != selectedMotive)
            continue;
        if (cards[i + 1]->getGroupNumber() != cards[i]->getGroupNumber()) {
            if (selectedMotive->getMeasureCount() == 1)
                return {};
            return {selectedMotive, selectedCard->canvas, CONTEXT_NEW_SENTENCE, nullptr};
        }
        break;
    }
    return {selectedMotive, selectedCard->canvas, CONTEXT_SAME_SENTENCE, nullptr};
}

// ---------------------------------------------------------------------------
// Playback

void TPeriodPanel::playMotiveSet(unsigned index)
{
    const std::vector<TUMotiveSet*>& cards = view.motiveSets();
    TMotivePlayer* player = service->getMotivePlayer();
    // A service without a player makes the request do nothing, as in playGroup.
    if (index >= cards.size() || player == nullptr)
        return;
    player->playMotive(*cards[index]->getMotive(), cards[index]->canvas);
}

void TPeriodPanel::playPhrase(int n)
{
    if (const TColoredBoxSet* header = view.getPhraseHeader(n))
        playGroup(header);
}

void TPeriodPanel::playSentence(int n)
{
    if (const TColoredBoxSet* header = view.getSentenceHeader(n))
        playGroup(header);
}

void TPeriodPanel::playPeriod()
{
    playGroup(view.header);
}

void TPeriodPanel::playGroup(const TColoredBoxSet* header)
{
    TMotivePlayer* player = service->getMotivePlayer();
    if (header == nullptr || player == nullptr)
        return;
    // The root is never compared as a child in the walk, so the period's own header has to start
    // with the flag already true.
    queueGroup(view, header, header == view.header, *player);
}

// ---------------------------------------------------------------------------
// Scrolling

int TPeriodPanel::getScrollPosition() const
{
    return scrollBar->value();
}

// The bar limits the value to its range, and its signal then moves the strip in onScrollChange. An
// unchanged value sends no signal, so the listener is not told either.
void TPeriodPanel::setScrollPosition(int position)
{
    scrollBar->setValue(position);
}

void TPeriodPanel::onScrollChange(int position)
{
    // The strip moves against the scroll value: position 120 puts it at -120. An offset larger
    // than the strip's width falls back to its start.
    int left = -position;
    if (std::abs(left) > strip->width())
        left = 0;
    strip->move(left, 0);
    if (scrollerListener == nullptr)
        return;
    // A slot of the scroll bar's signal: nothing may escape into the event loop.
    try {
        scrollerListener->periodPanelScrolled();
    } catch (const std::exception& error) {
        showMessage(error.what(), "Error");
    }
}

// The comparison uses the limited value. With a range of 0 to 400, a request for 700 scrolls to
// 400 and returns true; repeating it returns false.
bool TPeriodPanel::treeItemSelected(int value)
{
    // An item beyond the range's end is shown as far as the range goes.
    const int position = std::clamp(value, scrollBar->minimum(), scrollBar->maximum());
    if (position == scrollBar->value())
        return false;
    scrollBar->setValue(position);
    return true;
}

void TPeriodPanel::scrollToItem(int n)
{
    treeItemSelected(view.getItemLeft(n));
}

void TPeriodPanel::alignMotiveSet(const TUMotiveSet* card, int screenX)
{
    if (card == nullptr)
        return;
    // The canvas appears at panel x + card x + canvas x - position, solved here for the position.
    // With the panel at screen x 100, the card at 500, the canvas at 10 inside it and 300 wanted,
    // the position is 310.
    setScrollPosition(card->x() + card->canvas->x() + mapToGlobal(QPoint(0, 0)).x() - screenX);
}

void TPeriodPanel::showCard(TUMotiveSet* card)
{
    reveal(card);
}

// The child must not be null and must lie inside the strip, at any depth. If either edge is
// outside the panel, its left edge is scrolled to the panel's left as far as the range allows. In
// a panel of 600 with the strip at -100, a child at 650 of width 80 spans 550 to 630, so position
// 650 is requested; a fully visible child causes no scrolling.
void TPeriodPanel::reveal(const QWidget* child)
{
    const int x = child->mapTo(strip, QPoint(0, 0)).x();
    const int left = x + strip->x();
    if (left < 0 || left + child->width() > width())
        setScrollPosition(x);
}

// ---------------------------------------------------------------------------
// The keyboard

void TPeriodPanel::focusCard(TUMotiveSet* card)
{
    if (card == nullptr)
        return;
    reveal(card);
    // Recorded here directly, so currentCard names this card even if its canvas does not get the
    // focus.
    focusedCard = card;
    card->canvas->setFocus(Qt::OtherFocusReason);
}

TUMotiveSet* TPeriodPanel::currentCard() const
{
    if (focusedCard != nullptr)
        return focusedCard;
    if (selectedCard != nullptr)
        return selectedCard;
    const std::vector<TUMotiveSet*>& cards = view.motiveSets();
    return cards.empty() ? nullptr : cards.front();
}

void TPeriodPanel::focusCurrentCard()
{
    focusCard(currentCard());
}

// Asks the canvases themselves, unlike focusedCard, which keeps its card after the focus has gone
// elsewhere.
TUMotiveSet* TPeriodPanel::cardWithFocus() const
{
    for (TUMotiveSet* card : view.motiveSets())
        if (card->canvas->hasFocus())
            return card;
    return nullptr;
}

void TPeriodPanel::cardMoveAsked(TUMotiveSet* card, TCardMove move)
{
    const std::vector<TUMotiveSet*>& cards = view.motiveSets();
    const auto at = std::find(cards.begin(), cards.end(), card);
    if (at == cards.end())
        return;
    // A found card means the list is not empty, so last is at least 0. The moves stop at the ends:
    // Previous on the first card targets that same card, which is then scrolled into view and
    // focused again.
    const int index = static_cast<int>(at - cards.begin());
    const int last = static_cast<int>(cards.size()) - 1;
    int target = index;
    switch (move) {
    case TCardMove::Previous: target = std::max(0, index - 1); break;
    case TCardMove::Next: target = std::min(last, index + 1); break;
    case TCardMove::First: target = 0; break;
    case TCardMove::Last: target = last; break;
    }
    focusCard(cards[static_cast<std::size_t>(target)]);
}

void TPeriodPanel::cardMenuAsked(TUMotiveSet* card)
{
    if (cardMenuListener != nullptr && card != nullptr)
        cardMenuListener->cardMenuAsked(*card);
}

// The search goes through all levels below the strip, so it finds the buttons in header columns
// and in cards alike.
std::vector<TPlayPanel*> TPeriodPanel::playButtons() const
{
    std::vector<TPlayPanel*> buttons;
    for (QWidget* child : strip->findChildren<QWidget*>())
        if (auto* button = dynamic_cast<TPlayPanel*>(child))
            buttons.push_back(button);
    // A button's own x counts from its column or card, so positions must be mapped to the strip
    // before they can be compared.
    std::sort(buttons.begin(), buttons.end(), [this](const TPlayPanel* a, const TPlayPanel* b) {
        return a->mapTo(strip, QPoint(0, 0)).x() < b->mapTo(strip, QPoint(0, 0)).x();
    });
    return buttons;
}

void TPeriodPanel::focusPlayButton()
{
    // The period's button is the fallback for a strip without cards.
    QWidget* button = view.header->playPanel;
    if (TUMotiveSet* card = currentCard())
        button = card->playPanel;
    reveal(button);
    button->setFocus(Qt::TabFocusReason);
}

bool TPeriodPanel::playButtonHasFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    // Without a focused widget the cast gives null and the second test is skipped. The ancestor
    // test rules out play panels outside this strip.
    return dynamic_cast<const TPlayPanel*>(focus) != nullptr && strip->isAncestorOf(focus);
}

void TPeriodPanel::keyPressEvent(QKeyEvent* event)
{
    const int step = arrowStep(event);
    const std::vector<TPlayPanel*> buttons = playButtons();
    const auto at = std::find_if(buttons.begin(), buttons.end(), [](const TPlayPanel* b) { return b->hasFocus(); });
    // Ignoring the event lets Qt offer the key to the parent widget. Passing this test also means
    // that the list is not empty, which the clamp below needs.
    if (step == 0 || at == buttons.end()) {
        event->ignore();
        return;
    }
    // The focus stops at the ends and does not wrap: with 12 buttons, a step of 1 from index 11
    // stays at 11.
    const int index = std::clamp(static_cast<int>(at - buttons.begin()) + step, 0, static_cast<int>(buttons.size()) - 1);
    TPlayPanel* target = buttons[static_cast<std::size_t>(index)];
    reveal(target);
    target->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Selection, activation and modes

void TPeriodPanel::buttonPressed(QWidget* sender)
{
    // The sender's type decides what happens, and a widget of another type is ignored. For a card,
    // the panel only records it and deselects the others; it does not mark the card itself.
    if (sender == nullptr) {
        selectedCard = nullptr;
        deselectOthers(nullptr);
    } else if (auto* header = dynamic_cast<TColoredBoxSet*>(sender)) {
        playGroup(header);
    } else if (auto* card = dynamic_cast<TUMotiveSet*>(sender)) {
        selectedCard = card;
        deselectOthers(card);
    }
}

void TPeriodPanel::deselectOthers(const TUMotiveSet* keep)
{
    for (TUMotiveSet* card : view.motiveSets())
        if (card != keep)
            card->setSelected(false);
}

// Compares canvases, since the caller passes the canvas and not its card. The active canvas keeps
// its edit time while the others lose theirs.
void TPeriodPanel::cardActivated(TUMotiveCanvas* canvas)
{
    for (TUMotiveSet* card : view.motiveSets())
        if (card->canvas != canvas)
            card->canvas->clearEditTime();
}

// The number is cast without a range check, so it must be a value of TNoteMode. The panel stores
// no mode; its canvases get one only when a mode change is reported.
void TPeriodPanel::noteModeChanged(std::uint8_t mode)
{
    for (TUMotiveSet* card : view.motiveSets())
        card->canvas->switchNoteMode(static_cast<TNoteMode>(mode));
}

void TPeriodPanel::rhythmModeChanged(std::uint8_t mode)
{
    for (TUMotiveSet* card : view.motiveSets())
        card->canvas->setRhythmMode(mode);
}

void TPeriodPanel::chordModeChanged(std::uint8_t mode)
{
    for (TUMotiveSet* card : view.motiveSets())
        card->canvas->switchChordMode(mode);
}
