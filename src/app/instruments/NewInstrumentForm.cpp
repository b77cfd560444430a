/*
 * Asks for the name of a new instrument set and lets the dialog close with OK only when the name
 * passes every check. The constructor lays out the controls from fixed positions, shifted where
 * the prompt wraps, and lists the saved sets for reference. OK runs okButtonClick, which asks
 * validate and accepts only on true. The set list is built anew for the duplicate check, not
 * reused from the constructor, and the name is stored as the last step, so a refusal leaves the
 * earlier value.
 */
#include "app/instruments/NewInstrumentForm.h"

#include "app/instruments/InstrumentDialogs.h"
#include "editor/services/BaseService.h"
#include "editor/widgets/FormFont.h"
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
constexpr int kMargin = 5;
constexpr int kPromptTop = 5;
constexpr int kNameTop = 23;
constexpr int kListLabelTop = 49;
constexpr int kListTop = 67;
constexpr int kListBottom = 321;

}  // namespace

TNewInstrForm::TNewInstrForm(QWidget* owner, TBaseService* service) : QDialog(owner), service(service)
{
    setObjectName(QStringLiteral("NewInstrForm"));
    setWindowTitle(QStringLiteral("New Set of Instruments."));
    setFixedSize(kClientSize);
    // Set before the children are made, because the heights computed below depend on this face.
    setFont(formFont());
    const int width = kClientSize.width() - 2 * kMargin;
    Label1 = new QLabel(QStringLiteral("Enter the name for  the Set of Instruments:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The prompt wraps where the face is too wide for one line; what follows moves
    // down by the lines it adds, the list giving up that height.
    Label1->setWordWrap(true);
    Label1->setGeometry(kMargin, kPromptTop, width, Label1->heightForWidth(width));
    // Zero when the prompt takes one line. If a 14 pixel line wraps to two, this is 28 - 14 = 14:
    // the name field moves from 23 to 37 and the list from 67 to 81, while the list shrinks from
    // 254 to 240 and still ends at 321, above the buttons at 332.
    const int added = Label1->height() - Label1->fontMetrics().height();
    newName = new QLineEdit(this);
    newName->setObjectName(QStringLiteral("newName"));
    newName->setGeometry(kMargin, kNameTop + added, width, newName->sizeHint().height());
    Label2 = new QLabel(QStringLiteral("Existing Sets of Instruments:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(kMargin, kListLabelTop + added);
    existList = new QListWidget(this);
    existList->setObjectName(QStringLiteral("existList"));
    existList->setGeometry(kMargin, kListTop + added, width, kListBottom - kListTop - added);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(29, 332, kDialogButtonWidth, kDialogButtonHeight);
    // Enter in the name field presses this button.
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
    // A dialog without a service goes on with a null bundle, which every text lookup below
    // receives.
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
    // The question is asked only for a name already in the list. Cancel there returns to this
    // dialog with the typed text still in the field, ready to be changed.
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
    // Escape or closing the box counts as Cancel, so only a press of OK permits the replacement.
    return question.exec() == QMessageBox::Ok;
}
