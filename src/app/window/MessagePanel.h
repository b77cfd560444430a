#pragma once
// TMessagePanel: the hidden control that the motive player's timer thread and the
// variant view's timer post their events to. It hands each event, on the
// user-interface thread, to the canvas, card or way result named by its canvas
// id, and drops the note-on and play-start events that arrive after playback was
// stopped (the note-off and play-finished events that the stop produces still
// clear the marks).

#include "model/InstanceCounter.h"

#include <QWidget>

class TProcessPlayingInterface;

// Where the panel's events go; the main window answers.
class TPlaybackRoutes {
public:
    virtual ~TPlaybackRoutes() = default;
    // The canvas with that id, or null when none has it now.
    virtual TProcessPlayingInterface* noteTarget(int canvasId) = 0;
    // The card or way result with that id shows that its motive plays or stopped.
    virtual void showMotivePlaying(int canvasId, bool started) = 0;
    // False from a stop of the player to its next play.
    virtual bool isPlayEnabled() = 0;
    virtual void viewTimerTick() = 0;
};

class TMessagePanel : public QWidget {
public:
    static constexpr const char* kName = "post_message_panel";

    // Hidden, outside the owner's client area; no real mouse event reaches it.
    TMessagePanel(QWidget* owner, TPlaybackRoutes* routes);

protected:
    bool event(QEvent* event) override;

private:
    TPlaybackRoutes* m_routes;  // not owned
    [[no_unique_address]] TInstanceCounter<"TMessagePanel"> m_instances;
};
