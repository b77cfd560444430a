#include "editor/ways/RawPanel.h"

#include "editor/services/BaseService.h"
#include "editor/services/PlaybackEvents.h"
#include "model/Composition.h"
#include "platform/qt/QtColor.h"
#include "platform/qt/UiThreadCalls.h"

#include <QKeyEvent>
#include <QPalette>

namespace {

TMotive emptyResultFor(TBaseService* service)
{
    const TPeriodData* period = service->getPeriodData();
    return period != nullptr ? TMotive(period->key, period->measure, 0) : TMotive();
}

}  // namespace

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
    canvas->setGeometry(TDragged::getWidth(), 0, canvas->getPreferredWidth(), TMotiveCanvas::kCanvasHeight);
    canvas->setDropEnabled(false);
    canvas->installEventFilter(this);
}

bool TRawPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != canvas || event->type() != QEvent::KeyPress
        || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
        return false;
    TDragged::take(grip);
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
    motive.clearNotes();
}

void TRawPanel::setChords(const TChordList& chords)
{
    motive.setChords(chords);
}
