#pragma once
// The mouse pointer as the editor needs it: read, moved and confined to a
// rectangle. X11 confines no pointer by itself, so confinement is emulated here:
// every move reported outside the rectangle is clamped and the pointer warped
// back, and the moves that our own warps cause never reach the program, so a warp
// is never taken for the user pushing against an edge. Where no program may warp
// the pointer (Wayland), the device is one that holds it (HeldPointerDevice.h):
// the same clamping then applies to the program's own pointer.
//
// A press from a device whose position is absolute (a pen, a touch screen) is
// never confined, held or warped: such a device puts the pointer where the hand
// is, whatever the program asks. Qt names most of them; on X11 a pen may pass for
// a mouse, and is known by the pointer not staying where the program warped it.

#include "platform/Types.h"

#include <chrono>
#include <memory>

class QCoreApplication;
class QPointingDevice;

namespace platform {

struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// The window system's pointer. Rectangles here have right and bottom exclusive.
class PointerDevice {
public:
    virtual ~PointerDevice() = default;
    // Where the pointer is now, in screen pixels.
    virtual ScreenPoint position() = 0;
    // Moves the pointer; the window system may report a move for it later.
    virtual void warpTo(ScreenPoint point) = 0;
    // The bounding rectangle of all screens; empty when there is no screen.
    virtual TRect screenRect() = 0;
    // Whether the window system reports a move for every warp (X11 does). A pointer
    // that the program moves itself reports none, so no warp awaits an echo.
    virtual bool warpsEcho() const { return true; }
    // The program confines the pointer (true) or lets it go; a device that can hold
    // the pointer itself takes or gives up its hold here.
    virtual void confinementChanged(bool /*confined*/) {}
    // The program is done moving the pointer by itself (a demonstration ended): a
    // pointer it drew in place of the real one goes.
    virtual void handBack() {}
};

// The pointer of the running Qt application (QCursor and the application's screens).
class QtPointerDevice final : public PointerDevice {
public:
    ScreenPoint position() override;
    void warpTo(ScreenPoint point) override;
    TRect screenRect() override;
};

// The process's pointer: Qt's unless a test has put another in place.
PointerDevice& pointerDevice();
// Puts a device in place of the current one and returns the old one; the clip is
// released and warps still awaiting their echo are forgotten.
std::unique_ptr<PointerDevice> replacePointerDevice(std::unique_ptr<PointerDevice> device);

// Confinement. The rectangle we keep is the only record of it: X11 cannot be asked.

// Confines the pointer to the rectangle (right and bottom exclusive); a pointer
// outside is brought to the nearest point inside at once.
void clipCursor(const TRect& rect);
// Confines the pointer to the whole virtual desktop, which ends the confinement
// in effect while keeping the pointer on the screens.
void releaseCursorClip();
// The rectangle the pointer is confined to; the whole desktop when released.
TRect clipCursorRect();
// The pointer's position, always inside the clip: a pointer found outside (the
// window system let it go there between two moves) is warped back first.
ScreenPoint cursorPos();
// What the last cursorPos() returned, without asking the window system again: for
// a caller that runs right after a reading of its own thread.
ScreenPoint lastCursorPos();
// Moves the pointer to the point clamped into the clip.
void setCursorPos(ScreenPoint point);
// The program is done moving the pointer by itself: the user's hand has it again.
void handPointerBack();

// What becomes of one pointer move the window system reported.
enum class MoveVerdict {
    Deliver,         // a move of the user's hand inside the clip
    DeliverClamped,  // it went outside: the pointer is warped back, deliver `at` instead
    Drop,            // the echo of a warp of ours
};
struct MoveJudgement {
    MoveVerdict verdict = MoveVerdict::Deliver;
    ScreenPoint at;  // where the program sees the move
};
MoveJudgement judgePointerMove(ScreenPoint reported);

// How long a warp waits for its echo. A warp onto the pointer's own position, or
// one the window system reports nowhere, has none; its entry then lapses.
inline constexpr std::chrono::milliseconds kWarpEchoTimeout{500};

// Absolute presses. While one lasts, clipCursor and setCursorPos do nothing, the
// pointer is read where the device put it and every move is delivered as it came.
// Whether the press under way (until its last button is up and its handlers ran)
// comes from a device whose position is absolute.
bool pressIsAbsolute();
// A pen, an airbrush, a puck or a touch screen; false for none.
bool isAbsoluteDevice(const QPointingDevice* device);
// The press filter's entries (installPointerConfinement), and the tests'. A press
// starts: absolute when its device is. The press ends: after its handlers, the
// next one is judged afresh.
void pressStarted(bool absolute);
void pressEnded();
// Only the move right after a warp's echo is judged: a pointer reported back
// within this many pixels (either way) of where it was warped from, and not as
// close to the warp's target, did not follow the warp.
inline constexpr int kJudgedWarpDistance = 16;

// Start-up. Pushes are counted per move, so the window system must not merge
// moves: compression of high-frequency and tablet events is turned off.
void disablePointerMoveCompression();
// Disables the compression and routes every pointer move that reaches one of the
// application's windows through judgePointerMove. Called once after the
// application object exists; a second call does nothing.
void installPointerConfinement(QCoreApplication& application);

}  // namespace platform
