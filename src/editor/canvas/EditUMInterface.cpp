// TEditUMInterface: note entry through the popup, and the edit line.

#include "editor/canvas/UMotiveInterface.h"

#include "editor/services/BaseService.h"
#include "editor/drawing/Cursors.h"
#include "editor/drawing/DrawingHelpers.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/ViewCompanions.h"
#include "engine/Scheme.h"
#include "engine/TurnKinds.h"
#include "platform/qt/PointerConfinement.h"

#include <QPoint>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

constexpr COLORREF kEditLineColor = 0x808080;
constexpr COLORREF kFocusedEditLineColor = 0x202020;
// The edit line spans the staff, short of the raised frame at both ends.
constexpr int kEditLineTop = 3;
constexpr int kEditLineBottom = 128;  // the line stops short of it

constexpr int kRhythmFromMotive = 3;

}  // namespace

void TEditUMInterface::mouseUp()
{
    if (!active)
        return;
    active = false;
    int position = -1;
    // The model goes with the popup: its position is read first.
    if (TColorPanelListener* popup = canvas->getPopup())
        if (const TVariantModel* model = popup->getModel())
            position = model->getPosition();
    if (!closePopup())
        return;
    if (position != -1) {
        // The pointer jumps along the staff to where entry goes on; it keeps its height.
        const int x = canvas->mapToGlobal(QPoint(0, 0)).x() + canvas->xOfTime(position);
        platform::setCursorPos({x, platform::cursorPos().y});
        canvas->setEditTime(position);
    }
    playMotive();
}

bool TEditUMInterface::mouseDown(TShiftState shift, int, int)
{
    return openPopup(shift);
}

void TEditUMInterface::mouseMove(TShiftState shift, int x, int y)
{
    if (active) {
        trackPopup(shift, x, y);
        return;
    }
    int time = 0;
    int position = 0;
    canvas->pointToTimeAndPosition(x, y, time, position);
    snapToRhythmNote(time);
    // Setting the edit time repaints the canvas, edit line included.
    if (time != canvas->getEditTime())
        canvas->setEditTime(time);
    canvas->notifyCanvasActivated();
}

void TEditUMInterface::paint()
{
    canvas->drawMotive(*canvas->getMotive());
    drawEditLine();
    canvas->drawDropMarker();
    canvas->drawHistoryButtons(canvas->isBackEnabled(), canvas->isForwardEnabled());
    canvas->drawFocusMark();
    canvas->flushCanvas();
}

void TEditUMInterface::drawEditLine()
{
    const int editTime = canvas->getEditTime();
    if (editTime == -1)
        return;
    const int x = canvas->xOfTime(editTime);
    if (!canvas->hasFocus()) {
        drawLineTo(canvas->sharedCanvas(), x, kEditLineTop, x, kEditLineBottom, kEditLineColor);
        return;
    }
    // The keys move this line: with the focus it stands out, two pixels dark.
    drawLineTo(canvas->sharedCanvas(), x, kEditLineTop, x, kEditLineBottom, kFocusedEditLineColor);
    drawLineTo(canvas->sharedCanvas(), x + 1, kEditLineTop, x + 1, kEditLineBottom, kFocusedEditLineColor);
}

int TEditUMInterface::steppedEditTime(int direction)
{
    const TMotive& motive = *canvas->getMotive();
    const int start = motive.getStartTime();
    const int end = motive.getEndTime();
    const int time = canvas->getEditTime();
    if (time == -1)
        return start;
    std::vector<int> places;
    if (canvas->getRhythmMode() == kRhythmFromMotive) {
        TRhythmList rhythm;
        measureRhythmOfMotive(motive, rhythm);
        int at = start;
        for (short value : rhythm) {
            places.push_back(at);
            at += std::abs(value);
        }
    } else {
        // The step the popup's note half lengthens by, from the scheme the entry uses.
        applyRhythmMode();
        const int step = noteview::rhythmStep(canvas->getScheme()->getRhythmScheme());
        for (int at = start; at < end; at += step)
            places.push_back(at);
    }
    if (direction > 0) {
        const auto next = std::upper_bound(places.begin(), places.end(), time);
        return next == places.end() ? time : *next;
    }
    const auto before = std::lower_bound(places.begin(), places.end(), time);
    return before == places.begin() ? time : *std::prev(before);
}

int TEditUMInterface::getCursor() const
{
    return crINote;
}

std::unique_ptr<TVariantModel> TEditUMInterface::createModel()
{
    TMotive* motive = canvas->getMotive();
    TBaseService* service = canvas->getService();
    TScheme* scheme = canvas->getScheme();
    scheme->setContrastMotive(*motive);
    const TMotiveAndListenerPair context = service->getMotiveAndListenerPair(motive);
    const int editTime = canvas->getEditTime();
    const int position = editTime == -1 ? motive->getStartTime() : editTime;
    auto model = std::make_unique<TEditMotiveVariantModel>(service->getVariantModelAsistent(), motive,
                                                           context.chordSourceMotive, position,
                                                           context.contextKind, context.previousMotive);
    scheme->resetCursors();
    applyRhythmMode();
    applyNoteMode();
    return model;
}

void TEditUMInterface::applyRhythmMode()
{
    TScheme& scheme = *canvas->getScheme();
    scheme.rhythmCursor = 0;
    switch (canvas->getRhythmMode()) {
    case 0:
        scheme.setDefaultRhythmScheme();
        break;
    case 1:
        scheme.setRhythmScheme({60, 120, 180, 240}, false);
        break;
    case 2:
        scheme.setRhythmScheme({120, 240}, false);
        break;
    case kRhythmFromMotive: {
        // Entry follows the motive's own rhythm from the value under the edit line,
        // a rest as well as a note: over a rest the whole rest is offered.
        TRhythmList rhythm;
        measureRhythmOfMotive(*canvas->getMotive(), rhythm);
        int time = canvas->getEditTime();
        const int index = snapToRhythmNote(time);
        scheme.setRhythmScheme(rhythm, true);
        if (index != -1)
            scheme.rhythmCursor = index;
        break;
    }
    default:
        break;
    }
}

void TEditUMInterface::applyNoteMode()
{
    TScheme& scheme = *canvas->getScheme();
    switch (canvas->getNoteMode()) {
    case TNoteMode::InTheLine:
        scheme.setPitchScheme({TURN_PASSING}, false);
        scheme.mode = 0;
        break;
    case TNoteMode::Arpeggio:
        scheme.setPitchScheme({TURN_CHORD_REPEAT, TURN_CHORD_SKIP_1, TURN_CHORD_SKIP_2, TURN_CHORD_SKIP_3}, false);
        scheme.mode = 0;
        break;
    case TNoteMode::Classic:
        scheme.setDefaultPitchScheme();
        scheme.mode = 0;
        break;
    // Near and all pitches keep whatever pitch scheme an earlier mode left.
    case TNoteMode::NewWay:
        scheme.mode = 1;
        break;
    case TNoteMode::AllPitches:
        scheme.mode = 2;
        break;
    default:
        break;
    }
}

int TEditUMInterface::snapToRhythmNote(int& time) const
{
    if (canvas->getRhythmMode() != kRhythmFromMotive)
        return -1;
    const TMotive& motive = *canvas->getMotive();
    TRhythmList rhythm;
    measureRhythmOfMotive(motive, rhythm);
    int start = motive.getStartTime();
    for (std::size_t i = 0; i < rhythm.size(); ++i) {
        const int length = std::abs(rhythm[i]);
        // A rest catches the time as a note does: the line stands at its start.
        if (time >= start && time < start + length) {
            time = start;
            return static_cast<int>(i);
        }
        start += length;
    }
    return -1;
}
