// TVariantView's keys: the standing editor worked from the keyboard. Each key runs
// what a button, an in-view menu item or a push of the pointer runs, with the
// pointer left where the hand put it.

#include "editor/variantview/VariantView.h"

#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/MenuControllers.h"
#include "editor/variantview/VariantStrategy.h"
#include "engine/VariantModels.h"

#include <QKeyEvent>

namespace {

bool isKeypadPlus(int key, Qt::KeyboardModifiers modifiers)
{
    return key == Qt::Key_Plus && modifiers.testFlag(Qt::KeypadModifier);
}

}  // namespace

bool TVariantView::keyAct(int key, Qt::KeyboardModifiers modifiers)
{
    if (!model || !getCurrentStrategy())
        return false;
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held.testFlag(Qt::ControlModifier))
        return historyKey(key, held);
    // No press of the pointer is under way in a standing editor's keys.
    if (pressing)
        return false;
    switch (key) {
    case Qt::Key_Escape:
        closeListener.buttonPressed(closeButton);
        return true;
    case Qt::Key_F1:
        getActionInterface()->showHelpChapter("keyboard");
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        TClipMaker::TWithoutConfinement keys(clipMaker);
        modeListener.buttonPressed(modeButton);
        return true;
    }
    default:
        break;
    }
    if (getCurrentStrategy()->getMenuController().keyMove(key))
        return true;

    TClipMaker::TWithoutConfinement keys(clipMaker);
    switch (key) {
    case Qt::Key_Up:
        return getCurrentStrategy()->keyChoose(1);
    case Qt::Key_Down:
        return getCurrentStrategy()->keyChoose(-1);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return keyEdit(&TVariantStrategy::keyEnter);
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return keyEdit(&TVariantStrategy::keyLengthen);
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return keyEdit(&TVariantStrategy::keyDelete);
    default:
        return isKeypadPlus(key, modifiers) && keyEdit(&TVariantStrategy::keyLengthen);
    }
}

bool TVariantView::keyEdit(bool (TVariantStrategy::*edit)())
{
    // A press takes one snapshot for all the pushes it makes; the keys take one
    // for all the edits since the editor opened or the versions were stepped.
    if (!keyEditSnapshotted) {
        keyEditSnapshotted = 1;
        model->notifyBeforeEdit();
    }
    return (getCurrentStrategy()->*edit)();
}

bool TVariantView::historyKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The staff of the motive keeps its versions: it is the motive's listener.
    TMotive* motive = model->getMotive();
    auto* canvas = motive != nullptr ? dynamic_cast<TUMotiveCanvas*>(motive->listener) : nullptr;
    if (canvas == nullptr || !canvas->stepHistoryByKey(key, modifiers))
        return false;
    // The halves showed the version left behind.
    keyEditSnapshotted = 0;
    TClipMaker::TWithoutConfinement keys(clipMaker);
    refreshHalves();
    return true;
}

bool TVariantView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || keysWindow.isNull())
        return false;
    if (static_cast<QWidget*>(watched)->window() != keysWindow.data())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return keyAct(key->key(), key->modifiers());
}

void TVariantView::keyPressEvent(QKeyEvent* event)
{
    if (!keyAct(event->key(), event->modifiers()))
        TDblBufferedPanel::keyPressEvent(event);
}
