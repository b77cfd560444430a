/*
 * Turns a cursor id into a QCursor, trying the shape table first and Qt's standard shapes second.
 * A picture from the table is loaded on first request and kept in a map until clearProgramCursors
 * empties it.
 */
#include "editor/drawing/Cursors.h"

#include "model/ProgramFolders.h"
#include "model/Utilities.h"

#include <QPixmap>

#include <map>
#include <string>

namespace {

std::map<int, QCursor>& loadedCursors()
{
    static std::map<int, QCursor> cursors;
    return cursors;
}

// The standard cursor ids (0 and below) that the program uses, as Qt's shapes.
QCursor standardCursor(int id)
{
    switch (id) {
    case -21:
        return QCursor(Qt::PointingHandCursor);
    case -11:
        return QCursor(Qt::WaitCursor);
    case -12:
        return QCursor(Qt::DragMoveCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

// A linear search where the first entry with the id wins; null sends programCursor to the standard
// shapes.
const TCursorShape* shapeOf(int id)
{
    for (const TCursorShape& shape : kCursorShapes)
        if (shape.id == id)
            return &shape;
    return nullptr;
}

}  // namespace

QCursor programCursor(int id)
{
    const TCursorShape* shape = shapeOf(id);
    if (!shape)
        return standardCursor(id);
    auto& cursors = loadedCursors();
    if (auto found = cursors.find(id); found != cursors.end())
        return found->second;
    QPixmap picture;
    const std::string path = dataFolder() + kCursorFolder + shape->file;
    // A failed load yields the arrow, as id 0 takes the default case, and caches nothing, so the
    // next request tries the file again.
    if (!picture.load(QString::fromStdString(path)))
        return standardCursor(0);
    return cursors.emplace(id, QCursor(picture, shape->hotX, shape->hotY)).first->second;
}

void clearProgramCursors()
{
    loadedCursors().clear();
}
