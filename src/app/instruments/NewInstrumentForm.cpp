#include "app/instruments/NewInstrumentForm.h"

#include "app/instruments/InstrumentDialogs.h"
#include "editor/services/BaseService.h"
#include "editor/widgets/InstrumentConfListControls.h"
#include "model/Utilities.h"
#include "sound/InstrumentConf.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr QSize kClientSize{214, 366};

}  // namespace

TNewInstrForm::TNewInstrForm(QWidget* owner, TBaseService* service) : QDialog(owner), service(service)
{
    setObjectName(QStringLiteral("NewInstrForm"));
    setWindowTitle(QStringLiteral("New Set of Instruments."));
    setFixedSize(kClientSize);
    Label1 = new QLabel(QStringLiteral("Enter the name for  the Set of Instruments:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(5, 5);
    newName = new QLineEdit(this);
    newName->setObjectName(QStringLiteral("newName"));
    newName->setGeometry(5, 23, 204, newName->sizeHint().height());
    Label2 = new QLabel(QStringLiteral("Existing Sets of Instruments:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(5, 49);
    existList = new QListWidget(this);
    existList->setObjectName(QStringLiteral("existList"));
    existList->setGeometry(5, 67, 204, 254);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(29, 332, kDialogButtonWidth, kDialogButtonHeight);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { okButtonClick(); });
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(111, 332, kDialogButtonWidth, kDialogButtonHeight);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    fillListBox(TInstrConfList(), *existList);
    paintFormFace(*this);
}

void TNewInstrForm::okButtonClick()
{
    if (validate())
        accept();
}

bool TNewInstrForm::validate()
{
    const TMessageBundle* bundle = service ? service->getMessageBundle() : nullptr;
    const std::string text = newName->text().toStdString();
    const std::string error = bundleText(bundle, "error");
    if (isBlank(text)) {
        showMessage(bundleText(bundle, "instr name empty"), error);
        return false;
    }
    // The name becomes a file name: its characters, and its bytes with the
    // extension, must suit the file system.
    if (!isValidFileName(text) || !fitsFileNameBytes(text, bundleText(bundle, "instr file extension"))) {
        showMessage(bundleText(bundle, "wrong file name"), error);
        return false;
    }
    if (TInstrConfList().contains(text)
        && !confirmReplace(bundleText(bundle, "instr set exists"), bundleText(bundle, "warning")))
        return false;
    name = text;
    return true;
}

bool TNewInstrForm::confirmReplace(const std::string& text, const std::string& caption)
{
    QMessageBox question(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                         QMessageBox::Ok | QMessageBox::Cancel, this);
    return question.exec() == QMessageBox::Ok;
}
