#include "editor/UMotiveInterface.h"

#include "editor/Cursors.h"
#include "editor/DrawingHelpers.h"
#include "editor/UMotiveCanvas.h"

namespace {

constexpr COLORREF kEditLineColor = 0x808080;
// The edit line spans the staff, short of the raised frame at both ends.
constexpr int kEditLineTop = 3;
constexpr int kEditLineBottom = 128;  // the line stops short of it

}  // namespace

// The gestures (popups, deletion sweeps) and the popup models are not built yet:
// every mode ignores a press, a drag and a release, and makes no model.

// Note entry

void TEditUMInterface::mouseUp() {}

bool TEditUMInterface::mouseDown(TShiftState, int, int)
{
    return false;
}

void TEditUMInterface::mouseMove(TShiftState, int, int) {}

void TEditUMInterface::paint()
{
    canvas->drawMotive(*canvas->getMotive());
    drawEditLine();
    canvas->drawDropMarker();
    canvas->drawHistoryButtons(canvas->isBackEnabled(), canvas->isForwardEnabled());
    canvas->flushCanvas();
}

void TEditUMInterface::drawEditLine()
{
    const int editTime = canvas->getEditTime();
    if (editTime == -1)
        return;
    const int x = canvas->xOfTime(editTime);
    drawLineTo(canvas->sharedCanvas(), x, kEditLineTop, x, kEditLineBottom, kEditLineColor);
}

int TEditUMInterface::getCursor() const
{
    return crINote;
}

std::unique_ptr<TVariantModel> TEditUMInterface::createModel()
{
    return nullptr;
}

// Deletion

void TDeleteUMInterface::mouseUp() {}

bool TDeleteUMInterface::mouseDown(TShiftState, int, int)
{
    return false;
}

void TDeleteUMInterface::mouseMove(TShiftState, int, int) {}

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

// Chord modes

void TSGIBaseUMInterface::mouseUp() {}

bool TSGIBaseUMInterface::mouseDown(TShiftState, int, int)
{
    return false;
}

void TSGIBaseUMInterface::mouseMove(TShiftState, int, int) {}

void TSGIBaseUMInterface::paint()
{
    canvas->paintStandard();
}

int TChordWithTransferUMInterface::getCursor() const
{
    return crIChord;
}

std::unique_ptr<TVariantModel> TChordWithTransferUMInterface::createModel()
{
    return nullptr;
}

int TChordUMInterface::getCursor() const
{
    return crIChFNote;
}

std::unique_ptr<TVariantModel> TChordUMInterface::createModel()
{
    return nullptr;
}

int TNewChordUMInterface::getCursor() const
{
    return crIChord;
}

std::unique_ptr<TVariantModel> TNewChordUMInterface::createModel()
{
    return nullptr;
}

void TNewChordUMInterface::chordsChanged()
{
    canvas->notifyChordsChanged();
}

int TChordForEffectUMInterface::getCursor() const
{
    return crIChFNote;
}

std::unique_ptr<TVariantModel> TChordForEffectUMInterface::createModel()
{
    return nullptr;
}
