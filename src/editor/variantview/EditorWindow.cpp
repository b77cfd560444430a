#include "editor/variantview/EditorWindow.h"

#include "editor/services/BaseService.h"
#include "editor/drawing/Glyphs.h"
#include "editor/variantview/VariantView.h"
#include "model/MessageBundle.h"
#include "platform/qt/QtColor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QPalette>

namespace {

constexpr int kWideButton = 27;
constexpr int kNarrowButton = 26;

}  // namespace

TWMotiveEditor::TWMotiveEditor(QWidget* owner, TBaseActionInterface* actions, TBaseService* service)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint),
      baseService(service), actionInterface(actions)
{
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    move(212, 0);
    createView();
    createButtons();
}

TWMotiveEditor::~TWMotiveEditor() = default;

void TWMotiveEditor::createView()
{
    view = new TVariantView(this, actionInterface, baseService, this);
    view->setGeometry(kMargin, kMargin, TVariantView::kViewWidth, TVariantView::kViewHeight);
}

TFlatButton* TWMotiveEditor::createButton(const TRect& image, int left, int width, const char* hintKey)
{
    auto* button = new TFlatButton(this, image);
    button->joinGroup(flatGroup);
    button->setGeometry(left, kButtonRowTop, width, kButtonHeight);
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

    setFixedSize(TVariantView::kViewWidth + 2 * kMargin, TVariantView::kViewHeight + 35 + 2 * kMargin);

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
    QWidget::hideEvent(event);
}

void TWMotiveEditor::changeEvent(QEvent* event)
{
    // The user switched to another program mid-press (the release may never come):
    // give the pointer back.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !QApplication::activeWindow())
        view->releasePointer();
    QWidget::changeEvent(event);
}

void TWMotiveEditor::closeEvent(QCloseEvent* event)
{
    // The view hides the window itself; the window is kept for the whole run.
    formClose();
    event->ignore();
}

void TWMotiveEditor::mouseDoubleClickEvent(QMouseEvent*)
{
    formDblClick();
}
