#include "app/dialogs/TheoryForm.h"

#include "editor/services/BaseService.h"
#include "editor/widgets/FormFont.h"
#include "model/MessageBundle.h"
#include "model/ProgramFolders.h"
#include "model/Utilities.h"

#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

struct ButtonPlace {
    const char* caption;
    int left;
    int width;
};
constexpr ButtonPlace kContents{"Table of Contents", 5, 105};
constexpr ButtonPlace kBack{"<< Back", 110, 75};
constexpr ButtonPlace kForward{"Forward >>", 185, 75};
constexpr int kButtonTop = 5;
constexpr int kButtonHeight = 25;

}  // namespace

QUrl manualPageUrl(const std::string& page)
{
    return QUrl::fromLocalFile(QString::fromStdString(dataFolder() + kManualFolder + page));
}

QUrl homePageUrl(const TMessageBundle* bundle)
{
    const QString address = QString::fromStdString(bundle->getText("site url"));
    const QUrl url(address);
    // A bare path is a page that ships with the program, under its data folder.
    if (url.isRelative())
        return QUrl::fromLocalFile(QString::fromStdString(dataFolder()) + address);
    return url;
}

TTheoryForm::TTheoryForm(QWidget* owner, TBaseService* service) : QWidget(owner, Qt::Window), service(service)
{
    setWindowTitle("Manual");
    resize(kClientWidth, kClientHeight);

    panel1 = new QWidget(this);
    // The buttons in the program's face; the pages keep the browser's own.
    panel1->setFont(formFont());
    panel1->setFixedHeight(kPanelHeight);
    auto makeButton = [this](const ButtonPlace& place) {
        auto* button = new QPushButton(QString::fromLatin1(place.caption), panel1);
        button->setGeometry(place.left, kButtonTop, place.width, kButtonHeight);
        return button;
    };
    contentsBtn = makeButton(kContents);
    backBtn = makeButton(kBack);
    forwardBtn = makeButton(kForward);
    connect(contentsBtn, &QPushButton::clicked, this, [this] { contentsBtnClick(); });
    connect(backBtn, &QPushButton::clicked, this, [this] { backBtnClick(); });
    connect(forwardBtn, &QPushButton::clicked, this, [this] { forwardBtnClick(); });

    webBrowser = new QTextBrowser(this);
    // The strip on top, the page below it filling the rest of the window at any size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel1);
    layout->addWidget(webBrowser);
    // Links between manual pages stay inside the window; none leads outside it.
    webBrowser->setOpenLinks(true);
    webBrowser->setOpenExternalLinks(false);
}

TTheoryForm::~TTheoryForm() = default;

const TMessageBundle* TTheoryForm::bundle() const
{
    return service ? service->getMessageBundle() : nullptr;
}

void TTheoryForm::showPage(const std::string& page)
{
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    webBrowser->setSource(manualPageUrl(page));
    // Hidden and shown again, so that a window behind others comes to the front.
    hide();
    show();
    raise();
    activateWindow();
}

void TTheoryForm::showChapter(const std::string& chapterKey)
{
    const TMessageBundle* texts = bundle();
    if (texts)
        showPage(texts->getText(chapterKey));
}

void TTheoryForm::contentsBtnClick()
{
    if (const TMessageBundle* texts = bundle())
        webBrowser->setSource(manualPageUrl(texts->getText("table_of_contents")));
}

void TTheoryForm::backBtnClick()
{
    webBrowser->backward();
}

void TTheoryForm::forwardBtnClick()
{
    webBrowser->forward();
}

QUrl TTheoryForm::currentPage() const
{
    return webBrowser->source();
}
