/*
 * A fixed-size modal-style dialog that offers the MIDI output devices in a drop-down list. The
 * constructor builds and places the widgets, centres the window and finally fills the list, so any
 * message about devices appears during construction. OK and Cancel only end the dialog with accept
 * or reject; the caller reads the choice through getDeviceIndex afterwards. The position in the
 * list is itself the device index, so entries must be neither sorted nor filtered.
 */
#include "editor/widgets/MidiDeviceForm.h"

#include "editor/widgets/FormFont.h"
#include "model/MessageBundle.h"
#include "model/Utilities.h"
#include "platform/MidiOut.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// Client-area layout in pixels.
constexpr QSize kClientSize{167, 81};
constexpr QPoint kLabelPos{5, 5};
// The margin is 5 pixels all round: the list and the Cancel button end at x = 162 of 167, the
// buttons at y = 76 of 81.
constexpr QRect kDeviceListRect{5, 24, 157, 21};
constexpr QRect kOkButtonRect{5, 51, 75, 25};
constexpr QRect kCancelButtonRect{87, 51, 75, 25};

}  // namespace

TMidiForm::TMidiForm(QWidget* owner, const TMessageBundle* bundle, int currentDeviceIndex)
    : QDialog(owner),
      m_bundle(bundle),
      m_label(new QLabel(QStringLiteral("Select output port:"), this)),
      m_deviceList(new QComboBox(this)),
      m_okButton(new QPushButton(QStringLiteral("OK"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("MidiForm"));
    setWindowTitle(QStringLiteral("MIDI Devices"));
    setFixedSize(kClientSize);
    setFont(formFont());

    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->move(kLabelPos);
    m_label->adjustSize();

    // Not editable: a drop-down list only.
    m_deviceList->setObjectName(QStringLiteral("deviceList"));
    m_deviceList->setGeometry(kDeviceListRect);

    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setGeometry(kOkButtonRect);
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    // Escape and closing the window reject as well.
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setGeometry(kCancelButtonRect);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Centred on the desktop rather than over the owner; placing it now keeps Qt
    // from placing it again when it is shown.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Without a screen the position is left to Qt.
    if (screen) {
        QRect client(QPoint(), kClientSize);
        client.moveCenter(screen->availableGeometry().center());
        setGeometry(client);
    }

    fillDeviceList(currentDeviceIndex);
}

void TMidiForm::fillDeviceList(int currentDeviceIndex)
{
    m_deviceList->clear();
    std::vector<std::string> names;
    // A failed query does not end the method. If it also leaves the names empty, the second
    // message follows.
    if (!platform::midiOutDriver().listDevices(names))
        showMessage(text("midi device list error"), text("error"));
    if (names.empty()) {
        showMessage(text("there are no devices"), text("warning"));
        m_deviceList->setCurrentIndex(-1);
        return;
    }
    // Entry i is device i, so the chosen entry is the index the player opens.
    for (const std::string& name : names)
        m_deviceList->addItem(QString::fromStdString(name));
    const int count = static_cast<int>(names.size());
    // The index may come from a device that is gone; with two devices, 2 or -1 falls back to entry
    // 0.
    const bool listed = currentDeviceIndex >= 0 && currentDeviceIndex < count;
    m_deviceList->setCurrentIndex(listed ? currentDeviceIndex : 0);
}

int TMidiForm::getDeviceIndex() const
{
    return m_deviceList->currentIndex();
}

// Without a bundle the messages are shown with empty texts.
std::string TMidiForm::text(const char* key) const
{
    return m_bundle ? m_bundle->getText(key) : std::string();
}
