// TUMotiveCanvas's keys and focus mark: the staff worked from the keyboard as the
// pointer works it, through the same modes and buttons.

#include "editor/canvas/UMotiveCanvas.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPalette>

namespace {

constexpr int kFocusFrameWidth = 2;

}  // namespace

bool TUMotiveCanvas::keyAct(int key, Qt::KeyboardModifiers modifiers)
{
    // A gesture of the pointer owns the staff until its release.
    if (gestureRunning || historyButtonHeld)
        return false;
    if (modifiers.testFlag(Qt::ControlModifier))
        return stepHistoryByKey(key, modifiers);
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (noteRowMode != &editModeObject)
            return false;
        const int time = editModeObject.steppedEditTime(key == Qt::Key_Right ? 1 : -1);
        if (time != editTime)
            setEditTime(time);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openEditorByKey(modifiers.testFlag(Qt::ShiftModifier));
        return true;
    default:
        return false;
    }
}

void TUMotiveCanvas::openEditorByKey(bool chordRow)
{
    TUMotiveInterface* mode = chordRow ? chordRowMode : noteRowMode;
    // Deleting works on the staff itself: it has no editor to open.
    if (mode == nullptr || mode == &deleteModeObject)
        return;
    // As a press does before its mode takes it.
    clearSoundingFlags(motive->notes);
    motive->notifyChanged();
    mode->openStanding();
}

bool TUMotiveCanvas::stepHistory(bool back)
{
    if (!historyButtonsShown)
        return false;
    TRealButton& button = back ? *backButton : *forwardButton;
    if (!button.isEnabled())
        return false;
    buttonPressed(&button);
    return true;
}

bool TUMotiveCanvas::stepHistoryByKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!modifiers.testFlag(Qt::ControlModifier))
        return false;
    if (key == Qt::Key_Z)
        return stepHistory(!modifiers.testFlag(Qt::ShiftModifier));
    if (key == Qt::Key_Y)
        return stepHistory(false);
    return false;
}

void TUMotiveCanvas::drawFocusMark()
{
    if (!hasFocus())
        return;
    QPainter& canvas = sharedCanvas();
    canvas.save();
    QPen pen(palette().color(QPalette::Highlight));
    pen.setWidth(kFocusFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(QRect(0, 0, width(), height()).adjusted(1, 1, -1, -1));
    canvas.restore();
}

void TUMotiveCanvas::focusInEvent(QFocusEvent* event)
{
    TMotiveCanvas::focusInEvent(event);
    paintToBuffer();
}

void TUMotiveCanvas::focusOutEvent(QFocusEvent* event)
{
    TMotiveCanvas::focusOutEvent(event);
    paintToBuffer();
}
