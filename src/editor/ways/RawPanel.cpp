/*
 * Pairs a result motive with the staff canvas that edits it and the grip that drags it. The canvas
 * works on the panel's own motive through a pointer, so edits on the staff and calls on the panel
 * meet in one object. Playback calls go from the canvas to this listener, which only posts an
 * event; showPlaying and showStopped set the button later. Keys typed on the canvas pass through
 * eventFilter before the canvas sees them.
 */
#include "editor/ways/RawPanel.h"

#include "editor/services/BaseService.h"
#include "editor/services/PlaybackEvents.h"
#include "model/Composition.h"
#include "platform/qt/QtColor.h"
#include "platform/qt/UiThreadCalls.h"

#include <QKeyEvent>
#include <QPalette>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

TMotive emptyResultFor(TBaseService* service)
{
    const TPeriodData* period = service->getPeriodData();
    return period != nullptr ? TMotive(period->key, period->measure, 0) : TMotive();
}

}  // namespace

// The motive holder is the first base, so it is built before QWidget and the members.
// emptyResultFor therefore works from the constructor argument, and buildControls can give the
// canvas a pointer to a finished motive.
TRawPanel::TRawPanel(QWidget* owner, TBaseService* service)
    : raw_panel_detail::TResultMotiveHolder{emptyResultFor(service)}, QWidget(owner), service(service)
{
    buildControls();
    QPalette face = palette();
    face.setColor(QPalette::Window, platform::toQColor(kFaceColor));
    setPalette(face);
    setAutoFillBackground(true);
}

TRawPanel::~TRawPanel()
{
    // Qt deletes the canvas a moment later; it must not forward to a holder that is gone.
    canvas->playerListener = nullptr;
}

void TRawPanel::buildControls()
{
    canvas = new TUMotiveCanvas(this, &motive, service);
    canvas->setChordMode(kResultChordMode);
    canvas->playerListener = this;
    grip = new TDragged(this, canvas);
    grip->setGeometry(0, 0, TDragged::getWidth(), kGripHeight);
    // The canvas starts where the grip ends, which is why getPanelWidth is the sum of the two
    // widths.
    canvas->setGeometry(TDragged::getWidth(), 0, canvas->getPreferredWidth(), TMotiveCanvas::kCanvasHeight);
    canvas->setDropEnabled(false);
    canvas->installEventFilter(this);
}

bool TRawPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != canvas || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
        TDragged::take(grip);
        return true;
    }
    // Arrow keys of the numeric pad carry KeypadModifier, so it is masked out. With Shift or Ctrl
    // held the arrow is not plain, and returning false leaves it to the canvas.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) || parentWidget() == nullptr)
        return false;
    // The way's results, in their order, are the panel and its siblings of its type.
    std::vector<TRawPanel*> results;
    for (QWidget* sibling : parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* result = dynamic_cast<TRawPanel*>(sibling))
            results.push_back(result);
    const auto at = std::find(results.begin(), results.end(), this) - results.begin();
    // The signed type lets index 0 step to -1 before the clamp. With three results, Up at 0 stays
    // at 0 and Down at 2 gives 3, clamped to 2; the key is consumed either way.
    const auto next = std::clamp<std::ptrdiff_t>(at + (key->key() == Qt::Key_Up ? -1 : 1), 0,
                                                 static_cast<std::ptrdiff_t>(results.size()) - 1);
    results[static_cast<std::size_t>(next)]->canvas->setFocus(Qt::OtherFocusReason);
    return true;
}

int TRawPanel::getPanelWidth() const
{
    return canvas->getPreferredWidth() + TDragged::getWidth();
}

int TRawPanel::getPanelHeight() const
{
    return canvas->height();
}

void TRawPanel::postPlayState(bool started)
{
    // Off the UI thread, possibly under the player's lock: post, never send.
    if (QWidget* panel = service->getPostMessagePanel())
        platform::postEventToUiThread(panel, std::make_unique<TMotivePlayingEvent>(started, canvas->getCanvasId()));
}

void TRawPanel::showPlaying()
{
    if (playButton != nullptr)
        playButton->setDown(true);
}

void TRawPanel::showStopped()
{
    if (playButton != nullptr)
        playButton->setDown(false);
}

void TRawPanel::addCanvasListener(TUMotiveCanvasListener* listener)
{
    canvas->addCanvasListener(listener);
}

void TRawPanel::setMotive(const TMotive& m)
{
    canvas->setMotive(m);
}

void TRawPanel::clearNotes()
{
    // Changes the motive behind the canvas's pointer directly, without a call to the canvas as in
    // setMotive.
    motive.clearNotes();
}

void TRawPanel::setChords(const TChordList& chords)
{
    motive.setChords(chords);
}
