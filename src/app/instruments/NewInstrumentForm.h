#pragma once
// TNewInstrForm: the dialog that asks for the name of a new instrument set and
// holds it to the rules for set names.

#include "model/InstanceCounter.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TBaseService;

class TNewInstrForm : public QDialog {
public:
    // Lists the saved sets, as they are now, for information.
    TNewInstrForm(QWidget* owner, TBaseService* service);

    // OK: checks, in order, a blank name, a name that is no valid file name, and a
    // name that a saved set has (asking whether to replace it); the first refusal
    // keeps the dialog open. Accepted, the text is taken as typed.
    void okButtonClick();
    bool validate();

    std::string name;  // empty until accepted

    QLabel* Label1 = nullptr;
    QLineEdit* newName = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* existList = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    // The replace question, OK or Cancel.
    bool confirmReplace(const std::string& text, const std::string& caption);

    TBaseService* service = nullptr;  // for the message bundle; not owned

    [[no_unique_address]] TInstanceCounter<"TNewInstrForm"> m_instances;
};
