#pragma once
// Where a window of the program stands. Most window systems put a window where
// its program asks; Wayland places every window itself and lets a program place
// only a popup, beside the window it belongs to. A window that must stand at a
// given place (the motive editor beside its card, the demonstrations' caption
// over the main window) is therefore such a popup there, without a title bar of
// the window system's, and moves only by showing anew.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringView>
#include <Qt>

class QWidget;

namespace platform {

// Whether windows are placed only as popups beside their owner.
bool windowsPlacedBesideOwner();

// Such a popup: of a tool tip's kind, which takes no grab and no focus.
inline constexpr Qt::WindowFlags kPopupBesideOwnerFlags = Qt::ToolTip | Qt::FramelessWindowHint;

// The window flags of a window that stands at a given place above its owner
// (AboveOwner.h), from those of a managed window of its kind: the popup's where
// windows are placed beside their owner; on X11 the managed ones bypassing the
// window manager, which would move the window by its frame once it is placed;
// elsewhere (no window system) the managed ones.
Qt::WindowFlags placedWindowFlags(Qt::WindowFlags managed);
// The same on the named window system (as QGuiApplication::platformName names it).
Qt::WindowFlags placedWindowFlags(Qt::WindowFlags managed, QStringView platform);

// Puts the top-level `window` at the global point (and shows it when `show`); where
// windows are placed beside their owner it becomes a popup of `owner` there, kept
// inside the owner (placementArea).
void placeWindow(QWidget& window, QWidget* owner, QPoint at, bool show);

// The rectangle (global) a window placed beside `owner` keeps inside, given the
// screen's: where windows are placed beside their owner, the owner's own. The
// compositor moves a popup that would leave its screen and tells the program
// nothing of it, and the owner is the only place the program knows to be on
// the screen (the pointer's place on the popup would be reckoned from where it
// was asked to stand). Elsewhere the screen's.
QRect placementArea(const QWidget& owner, const QRect& screen);
// The same on the named window system.
QRect placementArea(const QWidget& owner, const QRect& screen, QStringView platform);

// The top left corner of a window of that size at `at`, moved as little as keeps it
// inside the area; one larger than the area keeps to the area's top left corner.
QPoint keptInside(QPoint at, QSize size, const QRect& area);

// How many times the window has been placed (or hidden by hidePlacedWindow): a
// window shown again with the same count comes back to the place it had.
int placementsOf(const QWidget& window);

// Hides a window placed so. Where it is a popup, it goes once the events being
// handled are done, unless it was placed anew meanwhile: a compositor may end a
// hold of the pointer when a popup goes, before the program has let the pointer
// go where the handlers put it.
void hidePlacedWindow(QWidget& window);

}  // namespace platform
