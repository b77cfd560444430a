#pragma once
// TVolumeForm: the dialog that asks for one volume, 0 to 127.

#include "model/InstanceCounter.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class TBaseService;

class TVolumeForm : public QDialog {
public:
    static constexpr int kMaxVolume = 127;

    TVolumeForm(QWidget* owner, TBaseService* service);

    // Shows the value in the field; the stored volume changes only by an accepted OK.
    void setVolume(int value);
    int getVolume() const { return volume; }
    // OK: a value 0..127 is stored and closes the dialog; anything else is refused
    // with a message and the dialog stays open.
    void okButtonClick();
    bool validate();

    QLabel* Label1 = nullptr;
    QLineEdit* volumeEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TBaseService* service = nullptr;  // for the message bundle; not owned
    int volume = 100;                 // the last accepted value

    [[no_unique_address]] TInstanceCounter<"TVolumeForm"> m_instances;
};
