/*
 * Builds a motive card from its four child widgets and passes what happens on them to the card's
 * listeners. A press on the play panel hands the motive to the player with the canvas as listener;
 * start and finish come back through the canvas to postPlayState, which posts an event, and the
 * flag on the play panel changes only in showPlaying and showStopped on the user-interface thread.
 * Keys reach the card through an event filter on the canvas, so the card sees them first. The
 * service must outlive the card's use of it, and both listeners may be null.
 */
#include "editor/period/UMotiveSet.h"

#include "editor/services/BaseService.h"
#include "editor/services/PlaybackEvents.h"
#include "platform/qt/QtColor.h"
#include "platform/qt/UiThreadCalls.h"

#include "model/Utilities.h"

#include <QKeyEvent>

#include <exception>

namespace {

// The keys that move the focus among the cards.
struct TCardKey {
    Qt::Key key;
    Qt::KeyboardModifier modifier;
    TCardMove move;
};
constexpr TCardKey kCardMoves[] = {
    {Qt::Key_Up, Qt::NoModifier, TCardMove::Previous},     {Qt::Key_Down, Qt::NoModifier, TCardMove::Next},
    {Qt::Key_Left, Qt::ControlModifier, TCardMove::Previous}, {Qt::Key_Right, Qt::ControlModifier, TCardMove::Next},
    {Qt::Key_Home, Qt::NoModifier, TCardMove::First},      {Qt::Key_End, Qt::NoModifier, TCardMove::Last},
};

}  // namespace


TUMotiveSet::TUMotiveSet(QWidget* owner, TMotive* motive, TBaseService* service)
    : QWidget(owner), service(service)
{
    playPanel = new TPlayPanel(this);
    selectionPanel = new TSelectionPanel(this);
    selectionPanel->setListener(this);
    canvas = new TUMotiveCanvas(this, motive, service);
    canvas->playerListener = this;
    canvas->addCanvasListener(this);
    // The grip is given the canvas, so it has to be made after it.
    dragGrip = new TDragged(this, canvas);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, platform::toQColor(kFaceColor));
    setPalette(palette);
    setAutoFillBackground(true);
    playPanel->setListener(this);
    canvas->installEventFilter(this);
    // Comes last because it places all four children and asks the canvas for its width.
    layoutParts();
}

TUMotiveSet::~TUMotiveSet()
{
    // The canvas outlives this part of the card by a moment (Qt deletes children
    // later): it must not forward to a card that is gone.
    canvas->playerListener = nullptr;
}

int TUMotiveSet::getCardWidth() const
{
    return TDragged::getWidth() + canvas->getPreferredWidth();
}

void TUMotiveSet::layoutParts()
{
    const int w = canvas->getPreferredWidth();
    const int g = TDragged::getWidth();
    // The two panels span grip and canvas together and stack from 0 to 28 and from 28 to 49; the
    // grip and the canvas stand side by side below, from 49.
    playPanel->setGeometry(0, 0, w + g, TPlayPanel::kHeight);
    selectionPanel->setGeometry(0, TPlayPanel::kHeight, w + g, TSelectionPanel::kHeight);
    dragGrip->setGeometry(0, kGripTop, g, kGripHeight);
    canvas->setGeometry(g, kGripTop, w, TMotiveCanvas::kCanvasHeight);
}

void TUMotiveSet::buttonPressed(QWidget* sender)
{
    if (sender == playPanel) {
        if (TMotivePlayer* player = service->getMotivePlayer())
            player->playMotive(*canvas->getMotive(), canvas);
    } else if (sender == selectionPanel) {
        // The strip is toggled before the notice, so the listener gets this card when it is now
        // selected and null when it was just deselected.
        selectionPanel->setSelected(!selectionPanel->isSelected());
        notifySelection(selectionPanel->isSelected() ? this : nullptr);
    }
}

void TUMotiveSet::notifySelection(TUMotiveSet* card)
{
    if (selectionListener != nullptr)
        selectionListener->buttonPressed(card);
}

void TUMotiveSet::showPlaying()
{
    playPanel->setPlaying(true);
    // While the editor is visible the play panel still lights up, but the owner is not asked to
    // bring the card into view.
    if (cardListener != nullptr && !service->isEditorVisible())
        cardListener->showCard(this);
}

void TUMotiveSet::showStopped()
{
    playPanel->setPlaying(false);
}

// The event carries the canvas id instead of a card pointer; TPeriodView::findMotiveSetByCanvasId
// turns it back into a card, or null. Without a panel to post to, the state change is dropped.
void TUMotiveSet::postPlayState(bool started)
{
    // Off the UI thread, possibly under the player's lock: post, never send.
    if (QWidget* panel = service->getPostMessagePanel())
        platform::postEventToUiThread(panel, std::make_unique<TMotivePlayingEvent>(started, canvas->getCanvasId()));
}

void TUMotiveSet::canvasSelected(TUMotiveCanvas*)
{
    // Sets the flag instead of toggling it, so a repeated selection keeps the card selected, and
    // the listener is told again each time.
    selectionPanel->setSelected(true);
    notifySelection(this);
}

void TUMotiveSet::canvasActivated(TUMotiveCanvas* activated)
{
    if (cardListener != nullptr)
        cardListener->cardActivated(activated);
}

void TUMotiveSet::takeMotive()
{
    TDragged::take(dragGrip);
}

bool TUMotiveSet::canPutBack() const
{
    TDragged* taken = TDragged::taken();
    // The null test has to come first, because canvasDragOver is handed the taken grip.
    return taken != nullptr && canvas->isDropEnabled() && canvas->canvasDragOver(taken);
}

void TUMotiveSet::putBack()
{
    if (canPutBack())
        canvas->canvasDragDrop(TDragged::taken(), 0, 0);
}

bool TUMotiveSet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != canvas)
        return false;
    if (event->type() == QEvent::FocusIn && cardListener != nullptr)
        cardListener->cardFocused(this);
    else if (event->type() == QEvent::KeyPress) {
        // Inside the event loop: nothing may escape.
        try {
            // True keeps the key from the canvas, false lets the canvas handle it. A key whose
            // handling failed also counts as used.
            return cardKey(*static_cast<QKeyEvent*>(event));
        } catch (const std::exception& error) {
            showMessage(error.what(), "Error");
            return true;
        }
    }
    return false;
}

bool TUMotiveSet::cardKey(const QKeyEvent& key)
{
    // Arrow keys on the numeric pad carry KeypadModifier, which would fail the exact comparison
    // below. That comparison also leaves Ctrl+Shift+Left to the canvas, as its modifiers are not
    // Ctrl alone.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    for (const TCardKey& move : kCardMoves) {
        if (key.key() == move.key && modifiers == move.modifier) {
            if (cardListener != nullptr)
                cardListener->cardMoveAsked(this, move.move);
            return true;
        }
    }
    if (key.key() == Qt::Key_Menu || (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        if (cardListener != nullptr)
            cardListener->cardMenuAsked(this);
        return true;
    }
    if (key.matches(QKeySequence::Copy)) {
        takeMotive();
        return true;
    }
    // The key is used up even when putBack finds nothing to drop, so the canvas never sees a paste
    // key.
    if (key.matches(QKeySequence::Paste)) {
        putBack();
        return true;
    }
    return false;
}
