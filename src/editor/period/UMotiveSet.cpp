#include "editor/period/UMotiveSet.h"

#include "editor/services/BaseService.h"
#include "editor/services/PlaybackEvents.h"
#include "platform/qt/QtColor.h"
#include "platform/qt/UiThreadCalls.h"

#include "model/Utilities.h"

#include <QKeyEvent>

#include <exception>


TUMotiveSet::TUMotiveSet(QWidget* owner, TMotive* motive, TBaseService* service)
    : QWidget(owner), service(service)
{
    playPanel = new TPlayPanel(this);
    selectionPanel = new TSelectionPanel(this);
    selectionPanel->setListener(this);
    canvas = new TUMotiveCanvas(this, motive, service);
    canvas->playerListener = this;
    canvas->addCanvasListener(this);
    dragGrip = new TDragged(this, canvas);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, platform::toQColor(kFaceColor));
    setPalette(palette);
    setAutoFillBackground(true);
    playPanel->setListener(this);
    canvas->installEventFilter(this);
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
    if (cardListener != nullptr && !service->isEditorVisible())
        cardListener->showCard(this);
}

void TUMotiveSet::showStopped()
{
    playPanel->setPlaying(false);
}

void TUMotiveSet::postPlayState(bool started)
{
    // Off the UI thread, possibly under the player's lock: post, never send.
    if (QWidget* panel = service->getPostMessagePanel())
        platform::postEventToUiThread(panel, std::make_unique<TMotivePlayingEvent>(started, canvas->getCanvasId()));
}

void TUMotiveSet::canvasSelected(TUMotiveCanvas*)
{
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
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const bool control = modifiers == Qt::ControlModifier;
    auto move = [this](TCardMove where) {
        if (cardListener != nullptr)
            cardListener->cardMoveAsked(this, where);
        return true;
    };
    auto askMenu = [this] {
        if (cardListener != nullptr)
            cardListener->cardMenuAsked(this);
        return true;
    };
    switch (key.key()) {
    case Qt::Key_Up:
        if (plain)
            return move(TCardMove::Previous);
        break;
    case Qt::Key_Down:
        if (plain)
            return move(TCardMove::Next);
        break;
    case Qt::Key_Left:
        if (control)
            return move(TCardMove::Previous);
        break;
    case Qt::Key_Right:
        if (control)
            return move(TCardMove::Next);
        break;
    case Qt::Key_Home:
        if (plain)
            return move(TCardMove::First);
        break;
    case Qt::Key_End:
        if (plain)
            return move(TCardMove::Last);
        break;
    case Qt::Key_Menu:
        return askMenu();
    case Qt::Key_F10:
        if (modifiers == Qt::ShiftModifier)
            return askMenu();
        break;
    default: break;
    }
    if (key.matches(QKeySequence::Copy)) {
        takeMotive();
        return true;
    }
    if (key.matches(QKeySequence::Paste)) {
        putBack();
        return true;
    }
    return false;
}
