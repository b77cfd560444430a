#pragma once
// TMidiForm: the dialog in which the user picks the MIDI output device by its index.

#include "model/InstanceCounter.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class TMessageBundle;

class TMidiForm : public QDialog {
public:
    // Lists the devices and preselects currentDeviceIndex (the first device when
    // that index is not listed). With no devices it warns before it is shown.
    TMidiForm(QWidget* owner, const TMessageBundle* bundle, int currentDeviceIndex);

    // Refills the list from the device table and preselects as above.
    void fillDeviceList(int currentDeviceIndex);
    // The chosen entry, which is the device index; -1 when none is selected.
    int getDeviceIndex() const;

private:
    std::string text(const char* key) const;

    const TMessageBundle* m_bundle;  // not owned; may be null
    QLabel* m_label;
    QComboBox* m_deviceList;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;

    [[no_unique_address]] TInstanceCounter<"TMideDeviceForm"> m_instances;
};
