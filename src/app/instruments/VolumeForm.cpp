#include "app/instruments/VolumeForm.h"

#include "app/instruments/InstrumentDialogs.h"
#include "editor/services/BaseService.h"
#include "model/Utilities.h"
#include "platform/Convert.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr QSize kClientSize{167, 69};

}  // namespace

TVolumeForm::TVolumeForm(QWidget* owner, TBaseService* service)
    : QDialog(owner), service(service)
{
    setObjectName(QStringLiteral("VolumeForm"));
    setWindowTitle(QStringLiteral("Volume"));
    setFixedSize(kClientSize);
    Label1 = new QLabel(QStringLiteral("Volume:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(29, 10);
    volumeEdit = new QLineEdit(QStringLiteral("100"), this);
    volumeEdit->setObjectName(QStringLiteral("volumeEdit"));
    volumeEdit->setGeometry(72, 7, 66, volumeEdit->sizeHint().height());
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(5, 39, kDialogButtonWidth, kDialogButtonHeight);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { okButtonClick(); });
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(87, 39, kDialogButtonWidth, kDialogButtonHeight);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    paintFormFace(*this);
}

void TVolumeForm::setVolume(int value)
{
    volumeEdit->setText(QString::fromStdString(intToString(value)));
}

void TVolumeForm::okButtonClick()
{
    if (validate())
        accept();
}

bool TVolumeForm::validate()
{
    const TMessageBundle* bundle = service ? service->getMessageBundle() : nullptr;
    // Decimal digits with an optional sign; blanks around them are forgiven.
    const std::string text = volumeEdit->text().trimmed().toStdString();
    try {
        const int value = toInt(text);
        if (value >= 0 && value <= kMaxVolume) {
            volume = value;
            return true;
        }
    } catch (const platform::EConvertError&) {
    }
    showMessage(bundleText(bundle, "wrong integer"), bundleText(bundle, "error"));
    return false;
}

void TVolumeForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    volumeEdit->setFocus();
}
