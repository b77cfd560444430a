#pragma once
// TOpenInstrumentForm: the dialog in which the user picks one of the saved
// instrument sets.

#include "model/InstanceCounter.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class TMessageBundle;

class TOpenInstrumentForm : public QDialog {
public:
    // Lists the saved sets, as they are now, with none selected.
    TOpenInstrumentForm(QWidget* owner, const TMessageBundle* bundle);

    // OK without a chosen set is refused with a message.
    void okButtonClick();
    bool validate();

    std::string name;  // empty until accepted

    QLabel* Label1 = nullptr;
    QComboBox* existsList = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    const TMessageBundle* bundle = nullptr;  // not owned

    [[no_unique_address]] TInstanceCounter<"TOpenInstrumentForm"> m_instances;
};
