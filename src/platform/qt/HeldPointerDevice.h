#pragma once
// The pointer where the window system lets no program move it (Wayland), but can
// hold it still and report the hand's raw motion. The program keeps a pointer of
// its own: warps move it, and while the program confines the pointer during a
// press, the real one is held and hidden, the hand's motion moves the program's
// pointer, and each step reaches the pressed window as a move, judged against the
// confinement like any other. The program draws its pointer wherever it is not
// the real one. On letting go the real pointer reappears where the program's is,
// where the window system allows.
//
// A hold the window system refuses goes on the same way where it can put the
// pointer back by other means; otherwise, and at once when it takes back a hold
// it granted, the real pointer shows again and is the pointer for the rest of the
// press (its moves judged against the confinement, as where nothing holds). The
// first refusal of a press on a window of the program's own (not a popup) is told
// to the user, once, when the press is over.

#include "platform/qt/DrawnPointer.h"
#include "platform/qt/PointerConfinement.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWindow;

namespace platform {

// Holding the window system's pointer (Wayland's: platform/wayland/WaylandPointerHold.h).
class PointerHold {
public:
    // What became of a hold asked for: the window system answers later, and may
    // take back a hold it granted (the user asked it to).
    enum class State { Asked, Granted, Refused, Revoked };
    using Motion = std::function<void(double dx, double dy)>;
    using Answer = std::function<void(State)>;
    virtual ~PointerHold() = default;
    // Asks to hold the pointer still over the window and reports the hand's motion
    // from then on; each answer of the window system comes to `answer` as it comes.
    // False when it cannot ask.
    virtual bool hold(QWindow& window, Motion motion, Answer answer) = 0;
    // Where the pointer should reappear (global) when the hold ends, and where the
    // window system last reported the real one; told as soon as it is known, for a
    // window system may end the hold itself before it is let go.
    virtual void placeOnLettingGo(QPoint at, QPoint realAt) = 0;
    // Ends the hold; a pointer that was not held comes back at its place where the
    // window system has another way to put it there.
    virtual void letGo() = 0;
    // Whether the window system has such another way.
    virtual bool canPutPointer() const { return false; }
    // What the user is told of a refused hold: what the window system lacks, and how
    // to enable it.
    virtual std::string refusalAdvice() const = 0;
};

class HeldPointerDevice final : public QObject, public PointerDevice {
public:
    explicit HeldPointerDevice(std::unique_ptr<PointerHold> hold);
    ~HeldPointerDevice() override;

    ScreenPoint position() override { return m_at; }
    void warpTo(ScreenPoint point) override;
    TRect screenRect() override;
    bool warpsEcho() const override { return false; }
    void confinementChanged(bool confined) override;
    void handBack() override;

    // The hand's raw motion, in pixels, while the pointer is held.
    void handMoved(double dx, double dy);
    bool isHolding() const { return m_holding; }
    // The hand's motion moves the program's pointer (the real one is hidden).
    bool isDrivenByMotion() const;
    const DrawnPointer& drawnPointer() const { return m_drawn; }
    const PointerHold& pointerHold() const { return *m_hold; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startHold();
    void holdAnswered(PointerHold::State state);
    void endHold();
    void hideRealPointer(bool hidden);
    void tellRefusal();
    void letGoLater();
    void deliverMotion();
    void showDrawnPointer();
    // Qt keeps its own record of the pointer; ours follows the real one.
    void followRealPointer(QPointF global);

    std::unique_ptr<PointerHold> m_hold;
    ScreenPoint m_at;
    QPoint m_realAt;  // where the window system last reported the real pointer
    bool m_detached = false;  // the program's pointer is not where the real one is
    bool m_holding = false;
    PointerHold::State m_holdState = PointerHold::State::Asked;
    bool m_refusalToTell = false;  // told once the press is over
    bool m_refusalTold = false;
    bool m_sending = false;  // a move of ours is on its way
    bool m_deliveryPosted = false;
    bool m_cursorHidden = false;
    bool m_letGoPending = false;  // the hold ended; the window system not yet told
    Qt::MouseButtons m_buttons;
    QPointer<QWindow> m_pressWindow;
    QPointer<QWindow> m_heldWindow;
    double m_restX = 0;  // motion below a pixel, kept for the next step
    double m_restY = 0;
    std::vector<QPointF> m_motion;  // reported, not yet delivered
    DrawnPointer m_drawn;
};

}  // namespace platform
