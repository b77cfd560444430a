/*
 * Turns posted Qt events into direct calls on the playback routes. TMessagePanel is a hidden child
 * widget whose event override checks the event's type, casts it to the matching class and looks up
 * the target only on delivery, when its canvas may already be gone. The note, motive and timer
 * events end here, while other types go on to QWidget::event.
 */
#include "app/window/MessagePanel.h"

#include "editor/services/PlaybackEvents.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/VariantView.h"
#include "model/Utilities.h"

#include <exception>

TMessagePanel::TMessagePanel(QWidget* owner, TPlaybackRoutes* routes) : QWidget(owner), m_routes(routes)
{
    setObjectName(kName);
    // Both axes cover -5 to -2, so the rectangle ends before the owner's origin.
    setGeometry(-5, -5, 4, 4);
    hide();
}

bool TMessagePanel::event(QEvent* event)
{
    // Handlers run inside the event loop: nothing may escape them.
    try {
        if (event->type() == TNotePlayingEvent::kType) {
            const auto* note = static_cast<const TNotePlayingEvent*>(event);
            TProcessPlayingInterface* target = m_routes->noteTarget(note->canvasId);
            if (target == nullptr)
                return true;
            if (!note->on)
                target->noteStoppedPlaying(note->motiveId, note->noteIndex);
            else if (m_routes->isPlayEnabled())
                target->noteStartedPlaying(note->motiveId, note->noteIndex);
            return true;
        }
        if (event->type() == TMotivePlayingEvent::kType) {
            const auto* motive = static_cast<const TMotivePlayingEvent*>(event);
            if (!motive->started || m_routes->isPlayEnabled())
                m_routes->showMotivePlaying(motive->canvasId, motive->started);
            return true;
        }
        if (event->type() == TVariantView::kTimerTickEvent) {
            m_routes->viewTimerTick();
            return true;
        }
    } catch (const std::exception& error) {
        // The failed event still counts as handled, so the base class does not see it.
        showMessage(error.what(), "Error");
        return true;
    }
    return QWidget::event(event);
}
