// TMainWindow's construction and teardown: the members in their order, the MIDI
// device, the cursors and listeners, the run slot, and closing the window.

#include "app/window/MainWindow.h"

#include "app/dialogs/TheoryForm.h"
#include "app/window/AfterDialogs.h"
#include "app/window/AfterFirstPaint.h"
#include "editor/accessibility/Accessibility.h"
#include "editor/canvas/MotiveCanvas.h"
#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/BufferedPanels.h"
#include "editor/drawing/Cursors.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/VariantView.h"
#include "editor/ways/EffectMotivePanel.h"
#include "editor/widgets/MidiDeviceForm.h"
#include "model/Utilities.h"
#include "platform/qt/QtColor.h"
#include "platform/qt/ToolTipDuration.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <exception>
#include <memory>

namespace {

constexpr platform::COLORREF kFormColour = 0xC8D0D4;  // red 212, green 208, blue 200
constexpr int kHintHidePause = 10000;                 // ms
// The built-in synthesizer did not open after all (posted from its opening thread).
constexpr QEvent::Type kDeviceFailedEvent = static_cast<QEvent::Type>(QEvent::User + 211);

}  // namespace

TMainWindow::TMainWindow(QWidget* owner)
    : QMainWindow(owner), motivePlayer(&player, &instrumentConf), config(this)
{
    accessibility::install();  // before any widget: Qt keeps the first interface it makes
    createFormControls();
    trace("members");
    // Every motive canvas draws into one buffer, as wide as the widest meter.
    TMotiveCanvas::createSharedBuffer(TMeasure(3, 120));
    trace("shared buffer");
    motivePlayer.setPlayEnabler(this);
    trace("play enabler");
    config.ensureFile();
    config.load();
    trace("config");
    // Queued also when told on this thread: the failure is handled by itself, never
    // inside the open that found it. The window outlives the player's devices.
    player.setFailureListener(
        [this] { platform::postEventToUiThread(this, std::make_unique<QEvent>(kDeviceFailedEvent)); });
    openConfiguredMidiDevice();
    trace("midi device");
    loadConfiguredInstrumentSet();
    trace("instrument set");
    showCursorDelay();
    trace("cursor delay");
    // Hidden until a press on a staff: made once the window is painted, or before
    // when something asks for it.
    runAfterFirstPaint(*this, [this] { ensureEditor(); });
    periodData.listener = this;
    trace("period listener");
    createPostMessagePanel();
    trace("message panel");
    createWayPanels();
    createWayChoosers();
    createToolbar();
    createInstrumentSetButtons();
    createTempoPanel();
    createEditorToolPanel();
    createNavigationTree();
    trace("controls");
    applyInstrumentSet();
    trace("apply instruments");
    loadCustomCursors();
    trace("cursors");
    chooserGroup.selectIndex(1);
    trace("sequence down shown");
    collectWayResults();
    trace("way results numbered");
    connectListeners();
    trace("listeners");
    QPalette colours = palette();
    colours.setColor(QPalette::Window, platform::toQColor(kFormColour));
    setPalette(colours);
    platform::setToolTipDuration(kHintHidePause);
    trace("colour");
    generateFirstChords();
    documents.markSaved();
    trace("first chords");
}

TMainWindow::~TMainWindow()
{
    stopBackgroundRun();
    trace("teardown");
    motivePlayer.detachListenersAndStop();
    trace("player stopped");
    player.sendGmReset();
    trace("gm reset");
    if (editor)
        editor->getView()->stopViewTimer();
    trace("view timer");
    TResourceFactory::clearCache();
    TCommonBufferedPanel::freeSharedBuffer();
    TMotiveCanvas::freeSharedBuffer();
    trace("shared buffers");
    if (editor) {
        editor->getView()->releaseModel();
        editor.reset();
    }
    trace("editor deleted");
    deleteWayPanels();
    navigationTree.reset();
    deletePeriodPanel();
    messagePanel.reset();
    trace("panels deleted");
    deleteTheoryForm();
    // The members follow in reverse order, the MIDI device closing with the
    // player, then the window's own controls.
}

TWMotiveEditor& TMainWindow::ensureEditor()
{
    if (!editor) {
        // Parentless: a child window of a disabled main window would be disabled too.
        editor = std::make_unique<TWMotiveEditor>(nullptr, this, this);
        editor->followOwner(this);
        trace("editor");
    }
    return *editor;
}

void TMainWindow::trace(const char* step) const
{
    if (stepTrace != nullptr)
        stepTrace(step);
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    // Asked first: nothing stops unless the window really closes. A demonstration
    // holds still from the question until it is stopped.
    const TDemonstrationHold held(*this);
    if (!documents.keepChangesOrDrop()) {
        event->ignore();
        return;
    }
    stopBackgroundRun();
    // Saved or discarded, and the user's piece back: nothing is left to keep.
    recovery.end();
    motivePlayer.stopPlaying();
    QMainWindow::closeEvent(event);
    // Also while the motive editor, a window of its own, is shown.
    QCoreApplication::quit();
}

void TMainWindow::stopBackgroundRun()
{
    backgroundRun.stopAndJoin();
}

bool TMainWindow::isDemonstrationRunning() const
{
    return backgroundRun.isRunning() && backgroundRun.kind() == TRunSlot::TKind::Demonstration;
}

TMainWindow::TDemonstrationHold::TDemonstrationHold(TMainWindow& window)
    : demo(window.isDemonstrationRunning() ? window.backgroundRun.current<TDynamicHelpThread>() : nullptr)
{
    if (demo)
        demo->holdForQuestion();
}

TMainWindow::TDemonstrationHold::~TDemonstrationHold()
{
    if (demo)
        demo->releaseAfterQuestion();
}

void TMainWindow::cursorDelayTrackBarChange(int level)
{
    config.setCursorDelay(level);
}

bool TMainWindow::event(QEvent* event)
{
    if (event->type() != kDeviceFailedEvent)
        return QMainWindow::event(event);
    // Told once the dialog the user is answering has gone; what it throws is reported.
    runAfterDialogs(*this, [this] { backgroundDeviceFailed(); });
    return true;
}

bool TMainWindow::openMidiDevice(int device, TDeviceFailure then)
{
    deviceOpen = {device, then, config.midiDevice};
    try {
        player.open(device);
        return true;
    } catch (int) {
        midiDeviceFailed();
        return false;
    }
}

void TMainWindow::backgroundDeviceFailed()
{
    // Another device may have taken its place meanwhile.
    if (!player.hasFailed())
        return;
    motivePlayer.stopPlaying();
    player.close();
    midiDeviceFailed();
    // The set went to the device that failed; the one open now has not had it.
    applyInstrumentSet();
}

void TMainWindow::midiDeviceFailed()
{
    const TDeviceOpen failed = deviceOpen;
    config.setMidiDevice(failed.configured);
    if (failed.then == TDeviceFailure::Quiet)
        return;
    // What is missing and what to do in the musician's words; the technical
    // reason on a line of its own.
    const char* const key = failed.device == 0 ? "open synth error" : "open midi error";
    showMessage(bundle.getText(key) + "\n" + bundle.getText("technical reason") + player.getLastOpenError(),
                bundle.getText("error"));
    if (failed.then == TDeviceFailure::OfferChooser) {
        const int chosen = chooseMidiDevice(config.midiDevice);
        if (chosen != -1 && openMidiDevice(chosen, TDeviceFailure::Tell))
            config.setMidiDevice(chosen);
    } else if (failed.then == TDeviceFailure::TellAndReopen) {
        openMidiDevice(config.midiDevice, TDeviceFailure::Quiet);
    }
}

void TMainWindow::openConfiguredMidiDevice()
{
    openMidiDevice(config.midiDevice, TDeviceFailure::OfferChooser);
}

int TMainWindow::chooseMidiDevice(int currentDevice)
{
    TMidiForm dialog(this, &bundle, currentDevice);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.getDeviceIndex();
}

void TMainWindow::showCursorDelay()
{
    cursorDelayTrackBar->setValue(config.cursorDelay);
}

void TMainWindow::loadCustomCursors()
{
    for (const TCursorShape& shape : kCursorShapes)
        programCursor(shape.id);
}

void TMainWindow::connectListeners()
{
    tempoPanel->tempoListener = this;
    motivePlayer.setStopListener(this);
}

void TMainWindow::createPostMessagePanel()
{
    messagePanel = std::make_unique<TMessagePanel>(this, this);
}
