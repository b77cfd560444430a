/*
 * Builds a small window of fixed size around one text field and closes it as accepted only when
 * that field holds an integer in range. The constructor places the controls by pixel coordinates;
 * setVolume fills the field, and okButtonClick reads it back through validate. The field's text
 * and the stored volume are separate, and validate is where the text becomes the volume, so
 * getVolume gives the new number only after an accepted run.
 */
#include "app/instruments/VolumeForm.h"

#include "app/instruments/InstrumentDialogs.h"
#include "editor/services/BaseService.h"
#include "editor/widgets/FormFont.h"
#include "model/Utilities.h"
#include "platform/Convert.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr QSize kClientSize{167, 69};
constexpr QPoint kLabelPlace{29, 10};
constexpr QRect kEditPlace{72, 7, 66, 0};  // its own height
constexpr int kLabelGap = 4;  // the least room between the label's text and the field

}  // namespace

TVolumeForm::TVolumeForm(QWidget* owner, TBaseService* service)
    : QDialog(owner), service(service)
{
    setObjectName(QStringLiteral("VolumeForm"));
    setWindowTitle(QStringLiteral("Volume"));
    setFixedSize(kClientSize);
    setFont(formFont());
    Label1 = new QLabel(QStringLiteral("Volume:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The label ends before the field, moved left where the face is wider.
    Label1->adjustSize();
    // A label text up to 39 pixels wide stays at x 29; one of 45 pixels starts at 72 - 4 - 45 =
    // 23.
    Label1->move(std::min(kLabelPlace.x(), kEditPlace.left() - kLabelGap - Label1->width()), kLabelPlace.y());
    volumeEdit = new QLineEdit(QStringLiteral("100"), this);
    volumeEdit->setObjectName(QStringLiteral("volumeEdit"));
    volumeEdit->setGeometry(kEditPlace.left(), kEditPlace.top(), kEditPlace.width(), volumeEdit->sizeHint().height());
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
    // The range is not checked here: a value such as 200 is displayed as given and refused on OK.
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
    // Text that toInt rejects by throwing EConvertError and a number out of range, such as 128 or
    // -1, both fall through to the one message below, with volume left as it was.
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
    // Done at every showing, because the focus may have been left on a button the last time.
    volumeEdit->setFocus();
}
