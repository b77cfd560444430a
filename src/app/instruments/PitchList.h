#pragma once
// TPitchList: the dialog in which the user picks one instrument or percussion key
// of a catalogue, hearing each entry while the button is held on it;
// TPitchSelectionListener, told to start and stop those previews.

#include "model/InstanceCounter.h"

#include <QDialog>
#include <QListWidget>

#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;
class TBaseActionInterface;
class TPitchCategory;
class TPitchList;

class TPitchSelectionListener {
public:
    virtual ~TPitchSelectionListener() = default;
    virtual void startPreview(int number) = 0;
    virtual void stopPreview() = 0;
};

// The entry list: the list box moves its selection under the pointer first, then
// the dialog's preview logic runs on the moved selection.
class TPitchEntryList : public QListWidget {
public:
    TPitchEntryList(TPitchList* dialog, QWidget* owner);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TPitchList* dialog;  // the owner
};

class TPitchList : public QDialog {
public:
    // The catalogue and the actions are borrowed; manualWasShown: the creator closed
    // the manual window, which this dialog shows again when it opens.
    TPitchList(QWidget* owner, const std::vector<TPitchCategory>* catalogue, TBaseActionInterface* actions,
               bool manualWasShown);

    // Shows and selects the entry of the number; no selection and OK disabled when
    // no category holds it.
    void selectNumber(int number);
    void setSelectionListener(TPitchSelectionListener* listener) { selectionListener = listener; }
    // The selected entry's number (its category's first number + its position); -1 for none.
    int getSelectedNumber() const;

    // The handlers of the form's controls. The category handler runs for every
    // change of the current category, by mouse or by keyboard, and for every click.
    void categoryListClick();
    void instrumentListClick();
    // rightOrMiddle: that mouse button is held, which previews nothing.
    void instrumentListMouseDown(bool rightOrMiddle);
    void instrumentListMouseMove();
    void instrumentListMouseUp();
    void helpBtnClick();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* categoryList = nullptr;
    TPitchEntryList* instrumentList = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* helpBtn = nullptr;

    // Closing while the button is held on an entry counts as its release.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;  // FormShow

private:
    void fillCategories();
    void fillInstruments(int categoryIndex);
    void updateOkButton();
    void clearSelection();
    void previewSelected();
    void endPreview();
    // The selected row of a list; -1 without a selection.
    static int selectedRow(const QListWidget& list);
    void selectRow(QListWidget& list, int row);

    const std::vector<TPitchCategory>* catalogue = nullptr;  // not owned
    TPitchSelectionListener* selectionListener = nullptr;    // not owned
    int filling = 0;  // above 0 while the dialog itself sets rows: no handler runs
    bool pressed = false;
    std::int32_t previewNumber = -1;  // the number whose preview started last
    TBaseActionInterface* actions = nullptr;  // not owned
    bool manualWasShown = false;

    [[no_unique_address]] TInstanceCounter<"TPitchList"> m_instances;
};
