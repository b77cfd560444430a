/*
 * Builds a small fixed-size box with a name, a version, a link and an Ok button. A left click on
 * the link goes from LinkLabel through its stored callback to Label5Click and on to the action
 * interface, while Ok closes the dialog through accept. The address is read once from the
 * service's message bundle and serves for display; openHomePage is called without it.
 */
#include "app/dialogs/AboutForm.h"

#include "app/dialogs/TheoryForm.h"
#include "editor/services/BaseActionInterface.h"
#include "editor/services/BaseService.h"
#include "editor/widgets/FormFont.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>
#include <utility>

namespace {

constexpr const char* kVersionLine = "Version 1.0";
constexpr QRect kLinkPlace{8, 72, 121, 13};
// Centred by hand: 48 + 75 + 48 makes the client width of 171.
constexpr QRect kOkPlace{48, 110, 75, 25};

// Clicks on the link label run the link; the label itself has no click signal.
class LinkLabel : public QLabel {
public:
    LinkLabel(QWidget* parent, std::function<void()> clicked) : QLabel(parent), clicked(std::move(clicked)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the label that took the press, even when the pointer has left
        // it, so dragging off the link before letting go cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && clicked)
            clicked();
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> clicked;
};

}  // namespace

// service is dereferenced in the initialiser list and must not be null; actions may be null, and
// the link then does nothing.
TAbout::TAbout(QWidget* owner, TBaseService* service, TBaseActionInterface* actions)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), homePage(homePageUrl(service->getMessageBundle())),
      actions(actions)
{
    setWindowTitle("About");
    setFixedSize(kClientWidth, kClientHeight);
    setFont(formFont());

    label1 = new QLabel("The Motivo.", this);
    label1->move(8, 8);
    label2 = new QLabel(kVersionLine, this);
    label2->move(8, 24);

    label5 = new LinkLabel(this, [this] { Label5Click(); });
    label5->setGeometry(kLinkPlace);
    // The whole address does not fit the link's width: the middle gives way, the
    // hint shows it whole.
    QFont linkFont = label5->font();
    linkFont.setUnderline(true);
    label5->setFont(linkFont);
    const QString address = homePage.toString();
    // Measured with the underlined font the label draws with, so the shortened text fits its 121
    // pixels.
    label5->setText(QFontMetrics(linkFont).elidedText(address, Qt::ElideMiddle, kLinkPlace.width()));
    label5->setToolTip(address);
    QPalette linkColours = label5->palette();
    linkColours.setColor(QPalette::WindowText, Qt::blue);
    label5->setPalette(linkColours);
    label5->setCursor(Qt::PointingHandCursor);

    button1 = new QPushButton("Ok", this);
    button1->setGeometry(kOkPlace);
    button1->setDefault(true);
    connect(button1, &QPushButton::clicked, this, &QDialog::accept);
}

TAbout::~TAbout() = default;

void TAbout::Label5Click()
{
    if (actions)
        actions->openHomePage();
}
