/*
 * Lets the user pick a saved instrument set from a drop-down list and hands its name to the
 * caller. The constructor fits the window to its prompt, fills the list and leaves it without a
 * choice. OK goes through okButtonClick to validate, which copies the chosen text into name before
 * the dialog accepts; without a choice it shows a message and the dialog stays open.
 */
#include "app/instruments/OpenInstrumentForm.h"

#include "app/instruments/InstrumentDialogs.h"
#include "editor/widgets/FormFont.h"
#include "editor/widgets/InstrumentConfListControls.h"
#include "model/Utilities.h"
#include "sound/InstrumentConf.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr QSize kClientSize{167, 85};  // wider where the prompt needs it
constexpr int kMargin = 5;
constexpr int kListTop = 23;
constexpr int kButtonTop = 55;

}  // namespace

TOpenInstrumentForm::TOpenInstrumentForm(QWidget* owner, const TMessageBundle* bundle)
    : QDialog(owner), bundle(bundle)
{
    setObjectName(QStringLiteral("OpenInstrumentForm"));
    setWindowTitle(QStringLiteral("Open the Set of Instruments"));
    setFont(formFont());
    Label1 = new QLabel(QStringLiteral("Select the Set of Instruments:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(kMargin, kMargin);
    // Sizes the label to its text in the font set above; the window width is computed from the
    // result.
    Label1->adjustSize();
    // As wide as the prompt needs in the installed face; the list and the Cancel
    // button keep to the right edge.
    const int width = std::max(kClientSize.width(), Label1->width() + 2 * kMargin);
    // A prompt of 150 pixels keeps the width at 167, since 150 + 10 is less; one of 180 widens it
    // to 190.
    setFixedSize(width, kClientSize.height());
    // Not editable: a drop-down list only.
    existsList = new QComboBox(this);
    existsList->setObjectName(QStringLiteral("existsList"));
    existsList->setGeometry(kMargin, kListTop, width - 2 * kMargin, existsList->sizeHint().height());
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(kMargin, kButtonTop, kDialogButtonWidth, kDialogButtonHeight);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { okButtonClick(); });
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(width - kMargin - kDialogButtonWidth, kButtonTop, kDialogButtonWidth,
                              kDialogButtonHeight);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    fillComboBox(TInstrConfList(), *existsList);
    // Must follow the filling: a combo box makes the first item added current, and OK would then
    // accept a set the user never picked.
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
    // The index is also -1 when no sets are saved, so Cancel is then the way out.
    if (existsList->currentIndex() < 0) {
        showMessage(bundleText(bundle, "select instr name"), bundleText(bundle, "error"));
        return false;
    }
    name = existsList->currentText().toStdString();
    return true;
}
