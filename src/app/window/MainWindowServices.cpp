// TMainWindow's service faces: the listener of the piece and the tempo panel, the
// base service of the components, the variant models' assistant, the message
// panel's routes by canvas id and the help service of the background runs, over
// the lookups of cards, canvases and way results they share.

#include "app/window/MainWindow.h"

#include "app/dialogs/TheoryForm.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/UMotiveSet.h"
#include "editor/services/PlaybackEvents.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/VariantView.h"
#include "editor/ways/EffectMotivePanel.h"
#include "editor/ways/RawPanel.h"
#include "engine/VariantModels.h"
#include "model/Utilities.h"

#include "platform/qt/WindowPlacement.h"

// The piece's listener and the tempo panel

void TMainWindow::periodChanged()
{
    // Brings everything derived from periodData in line with the piece as it now stands. The steps
    // below read periodData directly, so it must already hold the new content when this is called.
    rebuildPeriodPanel();
    updateWayPanelsContext();
    scheme.resetScheme();
    tempoPanel->setTempo(periodData.getTempo());
    // Called by hand, so that the title follows too. It only sets the title, which is why recovery
    // is told separately.
    nameChanged(periodData.name);
    recovery.pieceChanged();
}

void TMainWindow::tempoChanged(int tempo)
{
    motivePlayer.setTempo(tempo);
    recovery.pieceChanged();
}

// The name is appended directly to the bundle's program name, so any separator between the two has
// to be part of that text.
void TMainWindow::nameChanged(std::string name)
{
    setWindowTitle(QString::fromStdString(bundle.getText("program name") + name));
}

// Playback ends before the piece takes the new tempo. The player's own tempo is not set here but
// in tempoChanged.
void TMainWindow::tempoChosen(int tempo)
{
    motivePlayer.stopPlaying();
    periodData.setTempo(tempo);
}

// Motives, canvases and cards

TUMotiveSet* TMainWindow::cardOf(const TMotive* motive) const
{
    // Without a period panel there are no cards, so callers must expect null.
    return periodPanel ? periodPanel->getView().findMotiveSet(motive) : nullptr;
}

TUMotiveSet* TMainWindow::cardAt(int index) const
{
    return periodPanel ? periodPanel->getView().getMotiveSet(index) : nullptr;
}

// The registered canvas is tried first, because its motive need not have a card. Motives are
// matched by address, so an equal copy of a motive is not found.
TUMotiveCanvas* TMainWindow::canvasOf(const TMotive* motive)
{
    if (currentCanvas != nullptr && currentCanvas->motive == motive)
        return currentCanvas;
    TUMotiveSet* card = cardOf(motive);
    return card != nullptr ? card->canvas : nullptr;
}

TUMotiveCanvas* TMainWindow::firstCardCanvas()
{
    TUMotiveSet* card = cardAt(0);
    return card != nullptr ? card->canvas : nullptr;
}

// Does nothing when there is no first card, so the piece's panel has to be built before the call.
void TMainWindow::generateFirstChords()
{
    if (TUMotiveCanvas* canvas = firstCardCanvas())
        canvas->generateChords();
}

TMotiveAndListenerPair TMainWindow::getMotiveAndListenerPair(const TMotive* motive)
{
    // The background runs use this same interface, so a call must already have been brought to the
    // UI thread when it gets here.
    platform::assertUiThread();
    // The registered canvas's motive belongs to no piece.
    if ((currentCanvas != nullptr && currentCanvas->motive == motive) || !periodPanel)
        return {};
    return periodPanel->getMotiveContext(motive);
}

TColorPanelListener* TMainWindow::getEditorColorPanelListener()
{
    platform::assertUiThread();
    return ensureEditor().getView();
}

// When the piece supplies a chord source for the motive, that one is handed to the player first,
// with its own listener, and then the motive with the caller's. For a motive on the registered
// canvas, or without a period panel, the context is empty. The motive itself must not be null.
void TMainWindow::playMotive(const TMotive* motive, TMotivePlayerListener* listener)
{
    platform::assertUiThread();
    const TMotiveAndListenerPair context = getMotiveAndListenerPair(motive);
    if (context.chordSourceMotive != nullptr)
        motivePlayer.playMotive(*context.chordSourceMotive, context.listener);
    motivePlayer.playMotive(*motive, listener);
}

void TMainWindow::motiveGoes(const TMotive& motive)
{
    platform::assertUiThread();
    // Torn down first, the editor is no longer there for the canvases that follow it.
    if (editor)
        editor->getView()->letGoOf(motive);
}

bool TMainWindow::isEditorVisible()
{
    platform::assertUiThread();
    // Looks at the editor directly instead of through ensureEditor: having no editor simply counts
    // as not visible.
    return editor && editor->isVisible();
}

// Null clears the registration. A control that is not a motive canvas also returns null but leaves
// the earlier registration in place, so a null result alone does not tell that nothing is
// registered.
TUMotiveCanvas* TMainWindow::setCurrentCanvas(QWidget* control)
{
    platform::assertUiThread();
    if (control == nullptr) {
        currentCanvas = nullptr;
        return nullptr;
    }
    auto* canvas = dynamic_cast<TUMotiveCanvas*>(control);
    if (canvas != nullptr)
        currentCanvas = canvas;
    return canvas;
}

int TMainWindow::getMotiveCardCount()
{
    platform::assertUiThread();
    return periodPanel ? periodPanel->getView().getMotiveSetCount() : 0;
}

int TMainWindow::getEditorWidth()
{
    platform::assertUiThread();
    return ensureEditor().frameGeometry().width();
}

int TMainWindow::getCursorDelay()
{
    platform::assertUiThread();
    // The demonstrations' drags were recorded at one level and must replay alike.
    if (editor && editor->getView()->isDemoMode())
        return cursorDelayFromLevel(kDemoCursorDelayLevel);
    // Outside demo mode the user's track bar decides, read afresh on each call.
    return cursorDelayFromLevel(cursorDelayTrackBar->value());
}

void TMainWindow::setEditorCaption(const std::string& hintKey)
{
    platform::assertUiThread();
    ensureEditor().setWindowTitle(QString::fromStdString(bundle.getText(hintKey)));
}

void TMainWindow::setMainWindowEnabled(bool enabled)
{
    platform::assertUiThread();
    setEnabled(enabled);
}

// Moves only when the editor exists and both motives have cards; otherwise the panel stays where
// it is.
void TMainWindow::scrollCardBesideEditor(const TMotive* motive, const TMotive* reference)
{
    platform::assertUiThread();
    TUMotiveSet* card = cardOf(motive);
    TUMotiveSet* referenceCard = cardOf(reference);
    if (!editor || card == nullptr || referenceCard == nullptr)
        return;
    // The card lands beside the editor, on the side where the reference card stands.
    const int referenceX = referenceCard->canvas->mapToGlobal(QPoint(0, 0)).x();
    // The frame geometry is in screen coordinates and includes the window's border, so it can be
    // compared with the reference card's global x.
    const QRect editorFrame = editor->frameGeometry();
    // With the editor at 400 and 300 wide, a reference card at 200 gives a card 150 wide the
    // target 250, so its right edge meets the editor's left. A reference at 400 or beyond gives
    // 700, just past the editor. The sum is used because QRect::right() is one pixel less.
    const int target = referenceX < editorFrame.left() ? editorFrame.left() - card->canvas->width()
                                                       : editorFrame.left() + editorFrame.width();
    periodPanel->alignMotiveSet(card, target);
}

// Cards come first, then way results, then the registered canvas; null means that nobody shows the
// motive. Unlike canvasOf, this lookup also covers the way results.
TMotivePlayerListener* TMainWindow::getPlayerListenerOf(const TMotive* motive)
{
    platform::assertUiThread();
    if (TUMotiveSet* card = cardOf(motive))
        return card->canvas;
    if (TRawPanel* result = wayResultShowing(motive))
        return result->getCanvas();
    if (currentCanvas != nullptr && currentCanvas->motive == motive)
        return currentCanvas;
    return nullptr;
}

TMotive* TMainWindow::getNextMotive(const TMotive* motive)
{
    platform::assertUiThread();
    return neighbourMotive(motive, 1);
}

TMotive* TMainWindow::getPreviousMotive(const TMotive* motive)
{
    platform::assertUiThread();
    return neighbourMotive(motive, -1);
}

// Finds the motive's card by address and steps from its position in the panel's card order. A
// motive without a card has no neighbour and gives null.
TMotive* TMainWindow::neighbourMotive(const TMotive* motive, int step) const
{
    if (!periodPanel)
        return nullptr;
    const std::vector<TUMotiveSet*>& cards = periodPanel->getView().motiveSets();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (cards[i]->getMotive() == motive) {
            // The index is made signed before the step is added: from card 0 a step of -1 asks for
            // -1, not for a wrapped size_t. At either end a null card is passed on as a null
            // motive.
            TUMotiveSet* neighbour = cardAt(static_cast<int>(i) + step);
            return neighbour != nullptr ? neighbour->getMotive() : nullptr;
        }
    }
    return nullptr;
}

void TMainWindow::setCursorToMotiveStart(const TMotive* motive)
{
    platform::assertUiThread();
    // The motive is dereferenced before any card is looked up, so it must not be null here.
    setCursorTime(motive, motive->getStartTime());
}

void TMainWindow::setCursorTime(const TMotive* motive, int tick)
{
    platform::assertUiThread();
    TUMotiveSet* card = cardOf(motive);
    if (card == nullptr)
        return;
    // The canvas gets its edit time before the panel is told of the activation, so whatever reacts
    // to the activation finds the new time.
    card->canvas->setEditTime(tick);
    periodPanel->cardActivated(card->canvas);
}

// The caller owns the model. Null comes back both when no canvas shows the motive and when the
// canvas creates no model, so the result has to be checked.
std::unique_ptr<TVariantModel> TMainWindow::getNoteVariantModel(TMotive* motive)
{
    platform::assertUiThread();
    TUMotiveCanvas* canvas = canvasOf(motive);
    if (canvas == nullptr)
        return nullptr;
    std::unique_ptr<TVariantModel> model = canvas->createNoteModeModel();
    // A note model starts at the motive's start time; the chord model below is handed over as the
    // canvas created it.
    if (model)
        model->setPosition(motive->getStartTime());
    return model;
}

std::unique_ptr<TVariantModel> TMainWindow::getChordVariantModel(TMotive* motive)
{
    platform::assertUiThread();
    TUMotiveCanvas* canvas = canvasOf(motive);
    return canvas != nullptr ? canvas->createChordModeModel() : nullptr;
}

// The result tells whether there was a control to switch, not whether its state changed.
bool TMainWindow::enableActiveControl(bool enabled)
{
    platform::assertUiThread();
    if (!activeControl)
        return false;
    activeControl->setEnabled(enabled);
    return true;
}

bool TMainWindow::isTheoryFormVisible()
{
    platform::assertUiThread();
    return theoryForm && theoryForm->isVisible();
}

void TMainWindow::closeTheoryForm()
{
    platform::assertUiThread();
    if (isTheoryFormVisible())
        theoryForm->close();
}

// The variant models' assistant

void TMainWindow::setContrastMotive(const TMotive* motive)
{
    platform::assertUiThread();
    // The scheme takes a reference, so the motive must not be null.
    scheme.setContrastMotive(*motive);
}

void TMainWindow::rhythmSchemeFromMotive(const TMotive* motive, int position, int start)
{
    platform::assertUiThread();
    scheme.rhythmSchemeFromMotive(*motive, position, start);
}

// The message panel's addressees

TProcessPlayingInterface* TMainWindow::noteTarget(int canvasId)
{
    // The ids fall into separate ranges: one for the registered canvas, 0 up to the number of way
    // results for those, and kFirstCardCanvasId upwards for the cards. The result is null when the
    // addressee is gone, also when no canvas is registered.
    if (canvasId == kCurrentCanvasId)
        return currentCanvas;
    if (TRawPanel* result = wayResultWithId(canvasId))
        return result->getCanvas();
    TUMotiveSet* card = cardForCanvasId(canvasId);
    return card != nullptr ? card->canvas : nullptr;
}

void TMainWindow::showMotivePlaying(int canvasId, bool started)
{
    // Way results are asked before cards, as in noteTarget. An id that names neither is ignored,
    // so a late message for a vanished card has no effect.
    if (TRawPanel* result = wayResultWithId(canvasId)) {
        if (started)
            result->showPlaying();
        else
            result->showStopped();
        return;
    }
    TUMotiveSet* card = cardForCanvasId(canvasId);
    if (card == nullptr)
        return;
    if (started)
        card->showPlaying();
    else
        card->showStopped();
}

// Cards are looked up in the panel of the moment: after a rebuild an old id
// names the card that has it now, or nobody.
TUMotiveSet* TMainWindow::cardForCanvasId(int canvasId) const
{
    // Ids below the first card's belong to the other canvases and are turned away before the panel
    // is searched.
    if (canvasId < kFirstCardCanvasId || !periodPanel)
        return nullptr;
    return periodPanel->getView().findMotiveSetByCanvasId(canvasId);
}

void TMainWindow::viewTimerTick()
{
    // Ticks that come while there is no editor are dropped; a tick does not create one.
    if (editor)
        editor->getView()->timerTick();
}

// Way results and tabs

TRawPanel* TMainWindow::wayResultWithId(int canvasId) const
{
    // The id is the position in wayResults. The negative test comes before the cast, which would
    // turn -1 into a huge index.
    if (canvasId < 0 || canvasId >= static_cast<int>(wayResults.size()))
        return nullptr;
    return wayResults[static_cast<std::size_t>(canvasId)];
}

TRawPanel* TMainWindow::wayResultShowing(const TMotive* motive) const
{
    // Compares addresses, so only the result that holds this very motive object matches.
    for (TRawPanel* result : wayResults)
        if (&result->getMotive() == motive)
            return result;
    return nullptr;
}

void TMainWindow::selectWayTab(int index)
{
    platform::assertUiThread();
    chooserGroup.selectIndex(index);
}

// What the demonstrations and self-tests ask

std::vector<TUMotiveSet*> TMainWindow::getMotiveCards()
{
    platform::assertUiThread();
    // Without a period panel the list is empty, so callers can loop over it without a check of
    // their own.
    return periodPanel ? periodPanel->getView().getMotiveSets() : std::vector<TUMotiveSet*>{};
}

TVariantView* TMainWindow::getEditorView()
{
    platform::assertUiThread();
    return ensureEditor().getView();
}

// Switches the main window and the editor together, where setMainWindowEnabled leaves the editor
// alone. On enabling, the main window is also brought back to the front as the active one.
void TMainWindow::enableWindows(bool enabled)
{
    platform::assertUiThread();
    setEnabled(enabled);
    ensureEditor().setEnabled(enabled);
    if (enabled)
        activateWindow();
}

void TMainWindow::setDemoMode(bool on)
{
    platform::assertUiThread();
    ensureEditor().getView()->setDemoMode(on);
}

TPlayPanel* TMainWindow::getPhrasePlayPanel(int n)
{
    platform::assertUiThread();
    return periodPanel ? periodPanel->getView().getPhrasePlayPanel(n) : nullptr;
}

void TMainWindow::placeAtMainWindowLeft(QWidget* control)
{
    platform::assertUiThread();
    platform::placeWindow(*control, this, frameGeometry().topLeft(), false);
}

void TMainWindow::placeAtMainWindowRight(QWidget* control)
{
    platform::assertUiThread();
    const QRect main = frameGeometry();
    // Lines up the right edges: a main window at 100 and 1000 wide puts a control 300 wide at 800,
    // so both end at 1100. The control's frame width is used, so its border is counted in.
    platform::placeWindow(*control, this, {main.left() + main.width() - control->frameGeometry().width(), main.top()},
                          false);
}

void TMainWindow::scrollToPeriodItem(int n)
{
    platform::assertUiThread();
    if (periodPanel)
        periodPanel->scrollToItem(n);
}

void TMainWindow::playPeriod()
{
    platform::assertUiThread();
    if (periodPanel)
        periodPanel->playPeriod();
}

void TMainWindow::playMotiveCard(int index)
{
    platform::assertUiThread();
    // A negative index is stopped before the cast to unsigned, which would turn -1 into the
    // largest value.
    if (periodPanel && index >= 0)
        periodPanel->playMotiveSet(static_cast<unsigned>(index));
}

void TMainWindow::playSentence(int n)
{
    platform::assertUiThread();
    if (periodPanel)
        periodPanel->playSentence(n);
}

void TMainWindow::playPhrase(int n)
{
    platform::assertUiThread();
    if (periodPanel)
        periodPanel->playPhrase(n);
}

void TMainWindow::resetEditorView()
{
    platform::assertUiThread();
    ensureEditor().getView()->resetHalfMemory();
}

void TMainWindow::markPlaying()
{
    platform::assertUiThread();
    // Set first, then looked at: a stop after the set clears it through the stop
    // listener, and a player already silent (or never started) clears it here.
    playing = true;
    if (!motivePlayer.isPlaying())
        playing = false;
}

TPanelChooser* TMainWindow::getWayPanel(int index)
{
    platform::assertUiThread();
    // The index counts tabs, not panels in creation order as in wayPanels; the two orders differ.
    return chooserGroup.getChooser(index);
}

void TMainWindow::showWayWithMotive(int index, TMotive* motive)
{
    platform::assertUiThread();
    chooserGroup.selectIndex(index);
    // The tab is selected in any case; the motive is set only if the panel behind it is an effect
    // motive panel. The motive is dereferenced then and must not be null.
    if (auto* panel = dynamic_cast<TEffectMotivePanel*>(chooserGroup.getPanel(index)))
        panel->setFirstResultMotive(*motive);
}

TFlatButtonWithID* TMainWindow::getSimpleWayDemoTarget()
{
    platform::assertUiThread();
    // The demonstration targets index wayPanels directly, so the panels must exist when they are
    // asked for.
    return wayPanels[0]->getPlayButton(0);
}

TUMotiveCanvas* TMainWindow::getSimpleWayResultTargetA()
{
    platform::assertUiThread();
    return wayPanels[0]->getResult(0)->getCanvas();
}

TUMotiveCanvas* TMainWindow::getRelWayResultTargetA()
{
    platform::assertUiThread();
    return wayPanels[7]->getResult(0)->getCanvas();
}

TDragged* TMainWindow::getSimpleWayResultTargetB()
{
    platform::assertUiThread();
    return wayPanels[0]->getResult(0)->getGrip();
}

TDragged* TMainWindow::getRelWayResultTargetB()
{
    platform::assertUiThread();
    return wayPanels[7]->getResult(0)->getGrip();
}
