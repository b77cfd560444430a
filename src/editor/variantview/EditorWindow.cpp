#include "editor/variantview/EditorWindow.h"

#include "editor/services/BaseService.h"
#include "editor/drawing/Glyphs.h"
#include "editor/variantview/VariantView.h"
#include "editor/widgets/CaptionStrip.h"
#include "model/MessageBundle.h"
#include "model/Player.h"
#include "platform/qt/AboveOwner.h"
#include "platform/qt/QtColor.h"
#include "platform/qt/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QPalette>
#include <QWindow>

#include <utility>

namespace {

constexpr int kWideButton = 27;
constexpr int kNarrowButton = 26;

Qt::WindowFlags editorWindowFlags()
{
    // Above its owner only (AboveOwner), not above every window of the desktop.
    return platform::placedWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                       | Qt::WindowCloseButtonHint);
}

}  // namespace

TWMotiveEditor::TWMotiveEditor(QWidget* parent, TBaseActionInterface* actions, TBaseService* service)
    : QWidget(parent, editorWindowFlags()), baseService(service), actionInterface(actions)
{
    // The owner keeps the keyboard while the pointer works the editor, so it is
    // rarely the active window, where alone hints show unless asked for; a
    // standing editor opened by a key takes the keyboard (TVariantView::showStanding).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    move(212, 0);
    createCaptionStrip();
    createView();
    createButtons();
    followProgram();
}

TWMotiveEditor::~TWMotiveEditor()
{
    releaseStream();
}

void TWMotiveEditor::holdStream()
{
    if (streamHolder)
        return;
    streamHolder = baseService->getPlayer();
    if (streamHolder)
        streamHolder->holdStream();
}

void TWMotiveEditor::releaseStream()
{
    if (streamHolder)
        std::exchange(streamHolder, nullptr)->releaseStream();
}

void TWMotiveEditor::createCaptionStrip()
{
    captionStrip = new TCaptionStrip(this, TVariantView::kViewWidth + 2 * kMargin);
    const TMessageBundle* bundle = baseService->getMessageBundle();
    captionStrip->addCloseBox([this] { formClose(); },
                              QString::fromStdString(bundle ? bundle->getText("close window") : std::string()));
    captionStrip->moveWindowOnDrag([this](QPoint at, bool ended) { stripDragged(at, ended); });
}

void TWMotiveEditor::stripDragged(QPoint at, bool ended)
{
    // A popup placed beside its owner moves only by showing anew, which would end
    // the drag: it goes where the drag ends.
    if (ended || !platform::windowsPlacedBesideOwner())
        platform::placeWindow(*this, owner, at, false);
}

int TWMotiveEditor::captionHeight() const
{
    return captionStrip->stripHeight();
}

void TWMotiveEditor::createView()
{
    view = new TVariantView(this, actionInterface, baseService, this);
    view->setGeometry(kMargin, captionHeight() + kMargin, TVariantView::kViewWidth, TVariantView::kViewHeight);
}

TFlatButton* TWMotiveEditor::createButton(const TRect& image, int left, int width, const char* hintKey)
{
    auto* button = new TFlatButton(this, image);
    button->joinGroup(flatGroup);
    button->setGeometry(left, captionHeight() + kButtonRowTop, width, kButtonHeight);
    if (hintKey) {
        const TMessageBundle* bundle = baseService->getMessageBundle();
        button->setToolTip(QString::fromStdString(bundle ? bundle->getText(hintKey) : std::string()));
    }
    return button;
}

void TWMotiveEditor::createButtons()
{
    const TButtonGlyphs& glyphs = glyphRects.buttonGlyphs;
    helpButton = createButton(glyphs.editorHelp, 2, kWideButton, "help");
    playButton = createButton(glyphs.editorPlay, 407, kWideButton, "play motive");
    // The view sets the mode button's picture and hint for the model it shows.
    modeButton = createButton(glyphs.toNoteEditor, 434, kWideButton, nullptr);
    closeButton = createButton(glyphs.editorClose, 461, kNarrowButton, "close window");

    setFixedSize(TVariantView::kViewWidth + 2 * kMargin, captionHeight() + kContentHeight);

    view->setCloseButton(closeButton);
    view->setModeButton(modeButton);
    view->setPlayButton(playButton);
    view->setHelpButton(helpButton);

    QPalette face = palette();
    face.setColor(QPalette::Window, platform::toQColor(kFaceColor));
    setPalette(face);
    setAutoFillBackground(true);
}

void TWMotiveEditor::formClose()
{
    view->closeEditor();
}

void TWMotiveEditor::hideEvent(QHideEvent* event)
{
    // A hidden window must not keep the pointer confined to where it was.
    view->releasePointer();
    releaseStream();
    QWidget::hideEvent(event);
}

void TWMotiveEditor::showEvent(QShowEvent* event)
{
    steppedAside = false;
    holdStream();
    QWidget::showEvent(event);
}

void TWMotiveEditor::followOwner(QWidget* ownerWindow)
{
    owner = ownerWindow;
    owner->installEventFilter(this);
    aboveOwner = std::make_unique<platform::AboveOwner>(*this, *owner,
                                                        [this](bool isCovered) { coveredChanged(isCovered); });
}

QWidget* TWMotiveEditor::standOverCurrentWindow()
{
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* over = modal != nullptr && modal != this ? modal : owner.data();
    if (aboveOwner && over)
        aboveOwner->setOwner(*over);
    return over;
}

void TWMotiveEditor::followProgram()
{
    // The user switched to another program (mid-press, the release may never come):
    // the editor steps aside, which gives the pointer back, until the program is back.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        programAway = state != Qt::ApplicationActive;
        if (programAway)
            stepAside();
        else
            comeBack();
    });
}

bool TWMotiveEditor::ownerPresent() const
{
    return !owner || (owner->isVisible() && !owner->isMinimized());
}

void TWMotiveEditor::stepAside()
{
    if (!isVisible())
        return;
    // A press in the editor itself ends as its release would: the release goes to
    // whatever took the focus (a press on a card ends with the card's window).
    if (view->isOwnPressing())
        view->viewMouseUp();
    hide();
    steppedAside = true;
}

void TWMotiveEditor::coveredChanged(bool isCovered)
{
    covered = isCovered;
    if (covered && !view->isPressing())
        stepAside();
    else if (!covered)
        comeBack();
}

void TWMotiveEditor::pressEnded()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (covered && !view->isPressing())
                stepAside();
        },
        Qt::QueuedConnection);
}

void TWMotiveEditor::comeBack()
{
    if (!steppedAside || programAway || covered || !ownerPresent())
        return;
    steppedAside = false;
    // Closed meanwhile (the release after a pass): nothing to come back to.
    if (view->getModel() == nullptr)
        return;
    show();
}

bool TWMotiveEditor::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowBlocked:
        // A modal window over the owner while the standing editor is aside (a focus
        // change ended the press first): the editor, which keeps the owner disabled
        // and would come back only with the focus, closes. A shown one stays under
        // the dialog (a question may be cancelled), a press still going ends with its
        // canvas, and a demonstration's editor stays.
        if (watched == owner && steppedAside && view->getModel() && !view->isPressing() && !view->isDemoMode())
            formClose();
        break;
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched->isWidgetType()) {
            if (ownerPresent())
                comeBack();
            else
                stepAside();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TWMotiveEditor::closeEvent(QCloseEvent* event)
{
    // The view hides the window itself; the window is kept for the whole run.
    formClose();
    event->ignore();
}

void TWMotiveEditor::keyPressEvent(QKeyEvent* event)
{
    // What the focused view left came here after the view had its go.
    if (view->hasFocus() || !view->keyAct(event->key(), event->modifiers()))
        QWidget::keyPressEvent(event);
}

void TWMotiveEditor::mouseDoubleClickEvent(QMouseEvent*)
{
    formDblClick();
}
