/*
 * Draws captioned chooser buttons and lets a group keep one pressed and its panel shown. Mouse and
 * keyboard presses go through panelMouseDown, which presses the chooser and notifies its group;
 * choose then releases the others and swaps the visible panel. The motive group also registers as
 * drop handler, so a dropped or pasted motive reaches the chooser's panel through acceptMotive
 * before that panel is shown.
 */
#include "editor/ways/PanelChooser.h"

#include "editor/drawing/DrawingHelpers.h"
#include "editor/ways/MotivePanelBase.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "model/Motives.h"
#include "platform/MessageBox.h"

#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <exception>

// ---------------------------------------------------------------------------
// TPanelChooser

TPanelChooser::TPanelChooser(QWidget* owner, QWidget* panel, const std::string& caption)
    : TFocusButtonPanel(owner), panel(panel), caption(caption)
{
}

// Changes and repaints the state only; the group is not told, which lets choose release the other
// choosers without causing further notifications.
void TPanelChooser::setPressed(bool value)
{
    pressed = value;
    paintToBuffer();
}

// Measures with the buffer painter's font, the one paintToBuffer draws with, so the width fits the
// painted caption.
int TPanelChooser::getNaturalWidth()
{
    return bufferCanvas().fontMetrics().horizontalAdvance(QString::fromStdString(caption)) + kCaptionMargin;
}

void TPanelChooser::paintToBuffer()
{
    QPainter& canvas = bufferCanvas();
    if (pressed)
        drawSunkenBox(canvas, kFaceColor, width(), height());
    else
        drawRaisedBox(canvas, kFaceColor, width(), height());
    const QString text = QString::fromStdString(caption);
    const QFontMetrics metrics = canvas.fontMetrics();
    // A pressed caption moves one pixel right and down. In a width of 100, a caption 60 wide
    // starts at 20, or at 21 when pressed.
    const int shift = pressed ? 1 : 0;
    const int x = (width() - metrics.horizontalAdvance(text)) / 2 + shift;
    const int y = (height() - metrics.height()) / 2 + shift;
    canvas.setPen(Qt::black);
    // drawText takes the baseline, so the ascent is added to the top of the text.
    canvas.drawText(x, y + metrics.ascent(), text);
    drawFocusMark(canvas);
    flushBuffer();
}

// Pressing a chooser that is already pressed does nothing, so its panel is not hidden and shown
// again.
void TPanelChooser::panelMouseDown()
{
    if (pressed)
        return;
    setPressed(true);
    notifyGroup();
}

void TPanelChooser::notifyGroup()
{
    if (group != nullptr)
        group->buttonPressed(this);
}

void TPanelChooser::mousePressEvent(QMouseEvent* event)
{
    // Qt does not support exceptions leaving an event handler, so errors end here in a message
    // box.
    try {
        panelMouseDown();
    } catch (const std::exception& error) {
        platform::showMessageBox(error.what(), "Motivo");
    }
    event->accept();
}

// Paste is tried first, then the arrow keys within the group; other keys, and these two without a
// handler or group, go to the base class.
void TPanelChooser::keyPressEvent(QKeyEvent* event)
{
    const int step = arrowStep(event);
    try {
        if (event->matches(QKeySequence::Paste) && dropHandler != nullptr)
            dropHandler->chooserPaste(this);
        else if (step != 0 && keyGroup != nullptr)
            keyGroup->stepFocus(this, step);
        else
            TFocusButtonPanel::keyPressEvent(event);
    } catch (const std::exception& error) {
        platform::showMessageBox(error.what(), "Motivo");
    }
}

void TPanelChooser::pressByKey()
{
    panelMouseDown();
}

// Qt sends the later move and drop events only if the enter event is accepted, so the handler's
// test decides here already.
void TPanelChooser::dragEnterEvent(QDragEnterEvent* event)
{
    if (dropHandler != nullptr && dropHandler->chooserDragOver(this, TDragged::sourceOf(event)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TPanelChooser::dragMoveEvent(QDragMoveEvent* event)
{
    if (dropHandler != nullptr && dropHandler->chooserDragOver(this, TDragged::sourceOf(event)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TPanelChooser::dropEvent(QDropEvent* event)
{
    if (dropHandler == nullptr) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    try {
        dropHandler->chooserDragDrop(this, TDragged::sourceOf(event), at.x(), at.y());
    } catch (const std::exception& error) {
        platform::showMessageBox(error.what(), "Motivo");
    }
    // Reached after an error too: the drop counts as handled once its message has been shown.
    event->acceptProposedAction();
}

// ---------------------------------------------------------------------------
// TPanelChooserGroup

void TPanelChooserGroup::addChooser(TPanelChooser* chooser)
{
    // The group stores plain pointers and does not delete the choosers. The order of adding is the
    // index order used by stepFocus, selectIndex and getPanel.
    choosers.push_back(chooser);
    chooser->group = this;
    chooser->keyGroup = this;
}

// Focus goes to the pressed chooser, or to the first one when none is pressed; an empty group does
// nothing.
void TPanelChooserGroup::focusPressed()
{
    const auto pressed = std::find_if(choosers.begin(), choosers.end(), [](const TPanelChooser* c) { return c->isPressed(); });
    if (pressed != choosers.end())
        (*pressed)->setFocus(Qt::TabFocusReason);
    else if (!choosers.empty())
        choosers.front()->setFocus(Qt::TabFocusReason);
}

void TPanelChooserGroup::stepFocus(const TPanelChooser* from, int step)
{
    const auto at = std::find(choosers.begin(), choosers.end(), from);
    if (at == choosers.end())
        return;
    // Stops at the ends instead of wrapping: among 13 choosers, a step of 1 from index 12 stays at
    // 12. The range is never empty, because the chooser was found in the list.
    const int index = std::clamp(static_cast<int>(at - choosers.begin()) + step, 0, getChooserCount() - 1);
    TPanelChooser* target = choosers[static_cast<std::size_t>(index)];
    target->setFocus(Qt::OtherFocusReason);
    // Moving the focus also chooses the target, unless it is already pressed, as at either end of
    // the list.
    target->panelMouseDown();
}

// The sender's own pressed state is left alone, so callers press it first.
void TPanelChooserGroup::choose(QWidget* sender)
{
    for (TPanelChooser* chooser : choosers)
        if (chooser != sender)
            chooser->setPressed(false);
    // The old panel is hidden before the new one is shown, so the two are not visible together in
    // their shared area.
    if (shownPanel != nullptr)
        shownPanel->hide();
    if (auto* chooser = dynamic_cast<TPanelChooser*>(sender)) {
        shownPanel = chooser->panel;
        if (shownPanel != nullptr)
            shownPanel->show();
    }
}

// Selects from code without notifying through the chooser. An index out of range or a chooser
// already pressed changes nothing.
void TPanelChooserGroup::selectIndex(int index)
{
    TPanelChooser* chooser = getChooser(index);
    if (chooser == nullptr || chooser->isPressed())
        return;
    chooser->setPressed(true);
    choose(chooser);
}

TPanelChooser* TPanelChooserGroup::getChooser(int index) const
{
    if (index < 0 || index >= static_cast<int>(choosers.size()))
        return nullptr;
    return choosers[static_cast<std::size_t>(index)];
}

// Returns null for a bad index and also for a chooser whose panel is not a motive panel.
TMotivePanelBase* TPanelChooserGroup::getPanel(int index) const
{
    const TPanelChooser* chooser = getChooser(index);
    return chooser != nullptr ? dynamic_cast<TMotivePanelBase*>(chooser->panel) : nullptr;
}

// ---------------------------------------------------------------------------
// TMotivePanelChooserGroup

TMotivePanelBase* TMotivePanelChooserGroup::getMotivePanel(const TPanelChooser* chooser)
{
    return chooser != nullptr ? dynamic_cast<TMotivePanelBase*>(chooser->panel) : nullptr;
}

void TMotivePanelChooserGroup::addChooser(TPanelChooser* chooser)
{
    // The base call sets the group links; what follows turns on dropping and pasting, which
    // choosers in a plain group do not handle.
    TPanelChooserGroup::addChooser(chooser);
    chooser->dropHandler = this;
    chooser->setAcceptDrops(true);
}

// Dragging and pasting share this test: the source must be a motive canvas, and the chooser's
// panel a motive panel that accepts one now.
bool TMotivePanelChooserGroup::chooserDragOver(TPanelChooser* sender, const TDragged* source) const
{
    if (source == nullptr || dynamic_cast<const TMotiveCanvas*>(source->draggedControl) == nullptr)
        return false;
    TMotivePanelBase* panel = getMotivePanel(sender);
    return panel != nullptr && panel->canAcceptMotive();
}

void TMotivePanelChooserGroup::chooserDragDrop(TPanelChooser* sender, TDragged* source, int, int)
{
    const auto* from = source != nullptr ? dynamic_cast<const TUMotiveCanvas*>(source->draggedControl) : nullptr;
    if (from == nullptr || sender == nullptr)
        return;
    // Pressed directly rather than through panelMouseDown, which would notify the group before the
    // motive is taken.
    sender->setPressed(true);
    TMotivePanelBase* panel = getMotivePanel(sender);
    if (panel == nullptr || !panel->canAcceptMotive())
        return;
    // The source may be one of the way's own results: acceptMotive copies it
    // before anything changes.
    panel->acceptMotive(*from->getMotive());
    // Shown only after the results are computed. The chooser may have been pressed before; choose
    // then hides its panel and shows it again.
    TPanelChooserGroup::choose(sender);
}

// A paste is treated as a drop of the taken object at position 0, 0, which chooserDragDrop
// ignores. With nothing suitable taken, the test fails and nothing changes.
void TMotivePanelChooserGroup::chooserPaste(TPanelChooser* sender)
{
    TDragged* taken = TDragged::taken();
    if (chooserDragOver(sender, taken))
        chooserDragDrop(sender, taken, 0, 0);
}
