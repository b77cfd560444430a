#include "app/instruments/OpenInstrumentForm.h"

#include "app/instruments/InstrumentDialogs.h"
#include "editor/widgets/InstrumentConfListControls.h"
#include "model/Utilities.h"
#include "sound/InstrumentConf.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr QSize kClientSize{167, 85};

}  // namespace

TOpenInstrumentForm::TOpenInstrumentForm(QWidget* owner, const TMessageBundle* bundle)
    : QDialog(owner), bundle(bundle)
{
    setObjectName(QStringLiteral("OpenInstrumentForm"));
    setWindowTitle(QStringLiteral("Open the Set of Instruments"));
    setFixedSize(kClientSize);
    Label1 = new QLabel(QStringLiteral("Select the Set of Instruments:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(5, 5);
    // Not editable: a drop-down list only.
    existsList = new QComboBox(this);
    existsList->setObjectName(QStringLiteral("existsList"));
    existsList->setGeometry(5, 23, 157, existsList->sizeHint().height());
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(5, 55, kDialogButtonWidth, kDialogButtonHeight);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { okButtonClick(); });
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(87, 55, kDialogButtonWidth, kDialogButtonHeight);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    fillComboBox(TInstrConfList(), *existsList);
    existsList->setCurrentIndex(-1);
    paintFormFace(*this);
}

void TOpenInstrumentForm::okButtonClick()
{
    if (validate())
        accept();
}

bool TOpenInstrumentForm::validate()
{
    if (existsList->currentIndex() < 0) {
        showMessage(bundleText(bundle, "select instr name"), bundleText(bundle, "error"));
        return false;
    }
    name = existsList->currentText().toStdString();
    return true;
}
