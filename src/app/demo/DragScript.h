#pragma once
// The arithmetic of the demonstrations' pointer: glidePath (a smooth move in
// ticks), readDragScript (a DYNAMIC_HELP script) and convertDragScript with
// TDragScriptPoints (its view points for the pointer and for the drag target).

#include <QPoint>

#include <string>
#include <vector>

// Pointer steps per axis of one glide.
inline constexpr int kMaxGlideSteps = 30;

// The pointer positions a glide from `from` to `to` passes through, one per tick:
// each axis moves in at most 30 equal steps (one pixel a step when shorter) and
// rests once done. Empty when from == to. The caller sets `to` exactly at the end.
std::vector<QPoint> glidePath(QPoint from, QPoint to);

// Reads a DYNAMIC_HELP script: the MOVE points in the candidate view's client
// coordinates, in path order. False, with the reason, for a file that does not
// load, a root of another name, no MOVE at all, or a MOVE whose X or Y is missing,
// not a decimal integer, or off any screen (beyond -16384..16383).
bool readDragScript(const std::string& path, std::vector<QPoint>& points, std::string& reason);

// A script's view points as screen points (for the pointer) and as points
// relative to the drag target's client origin (for its move handler).
struct TDragScriptPoints {
    std::vector<QPoint> screen;
    std::vector<QPoint> target;
};
TDragScriptPoints convertDragScript(const std::vector<QPoint>& viewPoints, QPoint viewOrigin, QPoint targetOrigin);
