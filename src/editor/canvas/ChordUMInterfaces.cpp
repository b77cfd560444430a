// TSGIBaseUMInterface and the four chord modes: TChordWithTransferUMInterface,
// TChordUMInterface, TNewChordUMInterface, TChordForEffectUMInterface.

#include "editor/canvas/UMotiveInterface.h"

#include "editor/services/BaseService.h"
#include "editor/drawing/Cursors.h"
#include "editor/canvas/UMotiveCanvas.h"

namespace {

// The chord models start at the motive's start, whatever the edit line says; a
// motive with an anacrusis continues its chord source's harmony at time 0.
template <typename Model, typename... Listener>
std::unique_ptr<TVariantModel> chordModel(TUMotiveCanvas& canvas, const TMotiveAndListenerPair& context,
                                          Listener*... listener)
{
    TMotive* motive = canvas.getMotive();
    auto model = std::make_unique<Model>(listener..., canvas.getService()->getVariantModelAsistent(), motive,
                                         context.chordSourceMotive, motive->getStartTime(), context.contextKind);
    model->prepareChords();
    return model;
}

}  // namespace

void TSGIBaseUMInterface::mouseUp()
{
    if (!active)
        return;
    active = false;
    if (closePopup())
        playMotive();
}

bool TSGIBaseUMInterface::mouseDown(TShiftState shift, int, int)
{
    return openPopup(shift);
}

// Without a gesture a chord mode shows no edit line: hover does nothing.
void TSGIBaseUMInterface::mouseMove(TShiftState shift, int x, int y)
{
    if (active)
        trackPopup(shift, x, y);
}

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
    const TMotiveAndListenerPair context = canvas->getService()->getMotiveAndListenerPair(canvas->getMotive());
    return chordModel<TWithTransparentVariantModel>(*canvas, context);
}

int TChordUMInterface::getCursor() const
{
    return crIChFNote;
}

std::unique_ptr<TVariantModel> TChordUMInterface::createModel()
{
    const TMotiveAndListenerPair context = canvas->getService()->getMotiveAndListenerPair(canvas->getMotive());
    return chordModel<TRawVariantModel>(*canvas, context);
}

int TNewChordUMInterface::getCursor() const
{
    return crIChord;
}

std::unique_ptr<TVariantModel> TNewChordUMInterface::createModel()
{
    TMotive* motive = canvas->getMotive();
    const TMotiveAndListenerPair context = canvas->getService()->getMotiveAndListenerPair(motive);
    // Chords come first here: the press's snapshot keeps the old content.
    motive->clearNotes();
    motive->clearChords();
    return chordModel<TForHarmEffectVariantModel>(*canvas, context,
                                                  static_cast<TForHarmEffectVariantModelListener*>(this));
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
    const TMotiveAndListenerPair context = canvas->getService()->getMotiveAndListenerPair(canvas->getMotive());
    return chordModel<TRawVariantModelForEffect>(*canvas, context);
}
