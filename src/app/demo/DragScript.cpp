/*
 * Turns pointer movement into plain lists of points, touching no widget and keeping no state
 * between calls. One part interpolates a glide between two positions; the other reads a recorded
 * drag from XML and shifts its points into screen and target coordinates. Reading comes first,
 * because its range check keeps the later additions small.
 */
#include "app/demo/DragScript.h"

#include "model/Utilities.h"
#include "platform/XmlDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace {

constexpr const char* kScriptRoot = "DYNAMIC_HELP";
constexpr const char* kMoveElement = "MOVE";
// A script's points lie in or near the candidate view; beyond this they would lie
// off any screen (and overflow once turned into screen points).
constexpr int kMaxCoordinate = 16383;

bool onAScreen(int coordinate)
{
    return coordinate >= -kMaxCoordinate - 1 && coordinate <= kMaxCoordinate;
}

}  // namespace

std::vector<QPoint> glidePath(QPoint from, QPoint to)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    int nx = std::min(std::abs(dx), kMaxGlideSteps);
    int ny = std::min(std::abs(dy), kMaxGlideSteps);
    // The zero test avoids dividing by zero on an axis that does not move. From (0, 0) to (60,
    // -10), nx is 30 and ny is 10, so sx is 2.0 and sy is -1.0: thirty points, with y at -10 from
    // the tenth on.
    const double sx = nx > 0 ? static_cast<double>(dx) / nx : 0.0;
    const double sy = ny > 0 ? static_cast<double>(dy) / ny : 0.0;
    double fx = from.x();
    double fy = from.y();
    QPoint at = from;
    std::vector<QPoint> path;
    path.reserve(static_cast<std::size_t>(std::max(nx, ny)));
    while (nx > 0 || ny > 0) {
        if (nx > 0) {
            fx += sx;
            // Fractions carry over between ticks because only the output is cut. The cut goes
            // toward zero, so rounding in the sum can leave the last point a pixel short.
            at.setX(static_cast<int>(std::trunc(fx)));
            --nx;
        }
        if (ny > 0) {
            fy += sy;
            at.setY(static_cast<int>(std::trunc(fy)));
            --ny;
        }
        path.push_back(at);
    }
    return path;
}

bool readDragScript(const std::string& path, std::vector<QPoint>& points, std::string& reason)
{
    points.clear();
    auto document = platform::XmlDocument::loadFile(path, reason);
    if (!document)
        return false;
    const platform::XmlNode root = document->documentElement();
    if (root.name() != kScriptRoot) {
        reason = "the root element is not " + std::string(kScriptRoot);
        return false;
    }
    for (int i = 0; i < root.childCount(); ++i) {
        const platform::XmlNode move = root.child(i);
        if (!move.isElement() || move.name() != kMoveElement)
            continue;
        const auto x = move.attributeValue("X");
        const auto y = move.attributeValue("Y");
        if (!x || !y) {
            reason = "a MOVE without X or Y";
            // Points accepted before the bad one are dropped too, so a failed read never hands
            // back half a path.
            points.clear();
            return false;
        }
        QPoint point;
        try {
            point = QPoint(toInt(*x), toInt(*y));
        } catch (const std::exception&) {
            reason = "a MOVE whose X or Y is not a number";
            points.clear();
            return false;
        }
        if (!onAScreen(point.x()) || !onAScreen(point.y())) {
            reason = "a MOVE whose X or Y lies off any screen";
            points.clear();
            return false;
        }
        points.push_back(point);
    }
    if (points.empty()) {
        reason = "no MOVE";
        return false;
    }
    return true;
}

TDragScriptPoints convertDragScript(const std::vector<QPoint>& viewPoints, QPoint viewOrigin, QPoint targetOrigin)
{
    TDragScriptPoints result;
    result.screen.reserve(viewPoints.size());
    result.target.reserve(viewPoints.size());
    for (const QPoint& point : viewPoints) {
        // With the view at (100, 50) and the target at (90, 40), point (10, 20) becomes screen
        // (110, 70) and target (20, 30).
        const QPoint screen = viewOrigin + point;
        result.screen.push_back(screen);
        result.target.push_back(screen - targetOrigin);
    }
    return result;
}
