#include "app/StandingEditor.h"

#include "platform/qt/PointerConfinement.h"

#include "editor/Bitmaps.h"
#include "editor/BufferedPanels.h"
#include "editor/EditorWindow.h"
#include "editor/MotiveCanvas.h"
#include "editor/NoteVariantStrategy.h"
#include "editor/VariantView.h"
#include "engine/VariantModels.h"
#include "model/Utilities.h"

#include <QCoreApplication>
#include <QEvent>

#include <string>

namespace {

// The hidden panel the view's timer posts to: it hands each tick to the view on
// the user-interface thread, as the main window's message panel will.
class TPostMessagePanel : public QWidget {
public:
    explicit TPostMessagePanel(TStandingEditorHost* host) : host(host) { setObjectName("post_message_panel"); }

    bool event(QEvent* event) override
    {
        if (event->type() != TVariantView::kTimerTickEvent)
            return QWidget::event(event);
        if (TWMotiveEditor* editor = host->getEditor())
            editor->getView()->timerTick();
        return true;
    }

private:
    TStandingEditorHost* host;
};

constexpr short kAnacrusis = 120;
constexpr int kStaffTop = 40;
constexpr int kGap = 10;

}  // namespace

TStandingEditorHost::TStandingEditorHost(int midiDevice)
    : cursorDelay(TXPNoteVariantStrategy::getDefaultCursorDelay()),
      motive(TKey(0, false), TMeasure(2, 120), kAnacrusis)
{
    motivePlayer = std::make_unique<TMotivePlayer>(&player, &instruments);
    openMidiDevice(midiDevice);
    postMessagePanel = std::make_unique<TPostMessagePanel>(this);

    TMotiveCanvas::createSharedBuffer(TMeasure(3, 120));
    staffWindow = std::make_unique<QWidget>();
    staffWindow->setWindowTitle(QString::fromStdString(bundle.getText("program name")));
    canvas = new TMotiveCanvas(staffWindow.get(), &motive, motivePlayer.get());
    canvas->move(kGap, kGap);
    staffWindow->setFixedSize(canvas->width() + 2 * kGap, canvas->height() + 2 * kGap);
    staffWindow->installEventFilter(this);

    editor = std::make_unique<TWMotiveEditor>(nullptr, this, this);
    editor->installEventFilter(this);
}

TStandingEditorHost::~TStandingEditorHost()
{
    editor->removeEventFilter(this);
    staffWindow->removeEventFilter(this);
    editor->getView()->stopViewTimer();
    editor->getView()->releaseModel();
    motivePlayer->detachListenersAndStop();
    player.sendGmReset();
    editor.reset();
    staffWindow.reset();
    postMessagePanel.reset();
    TCommonBufferedPanel::freeSharedBuffer();
    TMotiveCanvas::freeSharedBuffer();
    TResourceFactory::clearCache();
}

void TStandingEditorHost::openMidiDevice(int device)
{
    try {
        player.open(device);
        instruments.applyToPlayer(player);
    } catch (int) {
        // The program runs silent.
        showMessage(bundle.getText("open midi error") + "\n" + player.getLastOpenError(), bundle.getText("error"));
    }
}

void TStandingEditorHost::open()
{
    staffWindow->move(kGap, kStaffTop);
    staffWindow->show();
    // The popup's top edge lies one window height above the point it is given.
    const int left = staffWindow->frameGeometry().right() + kGap;
    const int bottom = kStaffTop + editor->frameGeometry().height();
    TVariantView* view = editor->getView();
    // Opening goes through a press released at once, which places the pointer in
    // the view; a program that just started leaves the user's pointer where it was.
    const platform::ScreenPoint pointer = platform::cursorPos();
    view->showPopup(&scheme, getNoteVariantModel(&motive), left, bottom);
    // Released before any pass: the window stays as the standing editor.
    view->hidePopup();
    platform::setCursorPos(pointer);
}

void TStandingEditorHost::setEditorCaption(const std::string& hintKey)
{
    editor->setWindowTitle(QString::fromStdString(bundle.getText(hintKey)));
}

void TStandingEditorHost::playMotive(const TMotive* played, TMotivePlayerListener* listener)
{
    motivePlayer->playMotive(*played, listener);
}

TMotivePlayerListener* TStandingEditorHost::getPlayerListenerOf(const TMotive* shown)
{
    return shown == &motive ? canvas : nullptr;
}

// As the canvas's note mode prepares it: the default rhythm and pitch schemes.
std::unique_ptr<TVariantModel> TStandingEditorHost::getNoteVariantModel(TMotive* edited)
{
    scheme.setContrastMotive(*edited);
    auto model = std::make_unique<TEditMotiveVariantModel>(this, edited, nullptr, edited->getStartTime(),
                                                           CONTEXT_FIRST_WITH_ANACRUSIS, nullptr);
    scheme.resetCursors();
    scheme.setDefaultRhythmScheme();
    scheme.setDefaultPitchScheme();
    scheme.mode = 0;
    return model;
}

std::unique_ptr<TVariantModel> TStandingEditorHost::getChordVariantModel(TMotive* edited)
{
    auto model =
        std::make_unique<TRawVariantModel>(this, edited, nullptr, edited->getStartTime(), CONTEXT_FIRST_WITH_ANACRUSIS);
    model->prepareChords();
    return model;
}

TColorPanelListener* TStandingEditorHost::getEditorColorPanelListener()
{
    return editor ? editor->getView() : nullptr;
}

void TStandingEditorHost::setContrastMotive(const TMotive* contrast)
{
    scheme.setContrastMotive(*contrast);
}

void TStandingEditorHost::rhythmSchemeFromMotive(const TMotive* source, int position, int start)
{
    scheme.rhythmSchemeFromMotive(*source, position, start);
}

bool TStandingEditorHost::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the editor or the staff ends the program; a hidden editor would
    // leave nothing to edit with. Minimising or a workspace switch hides it
    // spontaneously and ends nothing.
    if ((watched == editor.get() && event->type() == QEvent::Hide && !event->spontaneous())
        || (watched == staffWindow.get() && event->type() == QEvent::Close))
        QCoreApplication::quit();
    return QObject::eventFilter(watched, event);
}
