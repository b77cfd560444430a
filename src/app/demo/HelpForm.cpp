#include "app/demo/HelpForm.h"

#include "editor/widgets/CaptionStrip.h"
#include "model/MessageBundle.h"
#include "model/ProgramFolders.h"
#include "model/Utilities.h"
#include "platform/qt/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

namespace {

// One caption window at a time holds the hook, as the demonstration engine deletes
// the old one before it makes the next.
const THelpForm* s_hookOwner = nullptr;

constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint;

// A popup over the main window where windows are placed beside their owner
// (placeAtMainWindowLeft); it takes no focus, so the keys still reach the hook.
Qt::WindowFlags captionFlags(bool popup)
{
    return popup ? platform::kPopupBesideOwnerFlags : kWindowFlags;
}

}  // namespace

bool THelpForm::shownAsPopup()
{
    return platform::windowsPlacedBesideOwner();
}

THelpForm::THelpForm(QWidget* owner, const TMessageBundle* bundle, bool popup)
    : QWidget(owner, captionFlags(popup)), bundle(bundle)
{
    setWindowTitle("PRESS ANY KEY TO CANCEL");
    move(0, 0);
    if (popup)
        captionStrip = new TCaptionStrip(this, kClientWidth);
    const int top = captionStrip ? captionStrip->stripHeight() : 0;
    browser = new QTextBrowser(this);
    browser->setGeometry(0, top, kClientWidth, kClientHeight);
    setFixedSize(kClientWidth, top + kClientHeight);
    qApp->installEventFilter(&keyHook);
    s_hookOwner = this;
}

THelpForm::~THelpForm()
{
    qApp->removeEventFilter(&keyHook);
    if (s_hookOwner == this)
        s_hookOwner = nullptr;
}

const THelpForm* THelpForm::keyHookOwner()
{
    return s_hookOwner;
}

void THelpForm::showPage(const std::string& page)
{
    browser->setSource(QUrl::fromLocalFile(QString::fromStdString(dataFolder() + kDynamicHelpFolder + page)));
    // The page's background is drawn only where a repaint reaches its text; below
    // it a part repainted alone (where the program's drawn pointer passed) took
    // the view's own colour.
    QPalette colours = browser->palette();
    const QBrush pageBackground = browser->document()->rootFrame()->frameFormat().background();
    colours.setBrush(QPalette::Base, pageBackground.style() == Qt::NoBrush ? QApplication::palette().base() : pageBackground);
    browser->setPalette(colours);
}

void THelpForm::cancelOnKey()
{
    if (!keysCancel)
        return;
    if (bundle)
        setWindowTitle(QString::fromStdString(bundle->getText("dynamic help canceled")));
    cancelled = true;
}

bool THelpForm::KeyHook::eventFilter(QObject* watched, QEvent* event)
{
    // A key bound to a shortcut arrives as ShortcutOverride and may never become a
    // KeyPress, so both count.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        form->cancelOnKey();
    return QObject::eventFilter(watched, event);
}
