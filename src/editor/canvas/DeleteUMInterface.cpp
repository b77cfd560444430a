// TDeleteUMInterface: a press and a sweep delete the notes whose start they pass.

#include "editor/canvas/UMotiveInterface.h"

#include "editor/drawing/Cursors.h"
#include "editor/canvas/UMotiveCanvas.h"

#include <algorithm>

void TDeleteUMInterface::mouseUp()
{
    active = false;
}

// The canvas already ignores right presses; a plain click deletes too.
bool TDeleteUMInterface::mouseDown(TShiftState shift, int x, int y)
{
    active = true;
    stopPlayer();
    canvas->takeSnapshot();
    mouseMove(shift, x, y);
    return true;
}

void TDeleteUMInterface::mouseMove(TShiftState, int x, int y)
{
    if (!active)
        return;
    int time = 0;
    int position = 0;
    canvas->pointToTimeAndPosition(x, y, time, position);
    // Only a note's start deletes it, one note a move; the canvas repaints itself
    // rather than telling the motive's listener.
    TNoteList& notes = canvas->getMotive()->notes;
    const auto hit = std::find_if(notes.begin(), notes.end(), [time](const TNote& note) { return note.time == time; });
    if (hit == notes.end())
        return;
    notes.erase(hit);
    paint();
}

void TDeleteUMInterface::paint()
{
    canvas->paintStandard();
}

int TDeleteUMInterface::getCursor() const
{
    return crDelete;
}

std::unique_ptr<TVariantModel> TDeleteUMInterface::createModel()
{
    return nullptr;
}
