/*
 * Lets the user choose an instrument by category and hear it while the mouse is held on it.
 * Choosing a category refills the instrument list and selects its first entry; the two selected
 * rows together give the instrument number, and OK is enabled only while both exist. The dialog's
 * own changes to the lists raise the same signals as the user's, so they run under a guard that
 * keeps the handlers quiet, and the code then calls the follow-up steps itself. Press, drag and
 * release in the instrument list start, switch and stop the preview through the selection
 * listener.
 */
#include "app/instruments/PitchList.h"

#include "app/instruments/InstrumentDialogs.h"
#include "editor/services/BaseActionInterface.h"
#include "editor/widgets/FormFont.h"
#include "sound/InstrumentCatalogue.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

constexpr QSize kClientSize{413, 379};
constexpr const char* kHelpChapter = "select_instr";

// Counts the dialog's own changes of the lists while it lives.
class FillingGuard {
public:
    // A count rather than a flag, so that if guards nest, the end of the inner one does not let
    // the handlers run early.
    explicit FillingGuard(int& filling) : filling(filling) { ++filling; }
    ~FillingGuard() { --filling; }
    // A copy would lower the count a second time without having raised it.
    FillingGuard(const FillingGuard&) = delete;
    FillingGuard& operator=(const FillingGuard&) = delete;

private:
    int& filling;
};

}  // namespace

TPitchEntryList::TPitchEntryList(TPitchList* dialog, QWidget* owner) : QListWidget(owner), dialog(dialog) {}

void TPitchEntryList::mousePressEvent(QMouseEvent* event)
{
    // The list handles the press first, so the dialog reads the selection after it has moved to
    // the pressed row.
    QListWidget::mousePressEvent(event);
    // buttons() holds every button that is down, so a left press made while the right one is held
    // also starts no preview.
    dialog->instrumentListMouseDown((event->buttons() & (Qt::RightButton | Qt::MiddleButton)) != 0);
}

void TPitchEntryList::mouseMoveEvent(QMouseEvent* event)
{
    QListWidget::mouseMoveEvent(event);
    dialog->instrumentListMouseMove();
}

void TPitchEntryList::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    dialog->instrumentListMouseUp();
    // A click: the list box's own click handler.
    dialog->instrumentListClick();
}

TPitchList::TPitchList(QWidget* owner, const std::vector<TPitchCategory>* catalogue, TBaseActionInterface* actions,
                       bool manualWasShown)
    : QDialog(owner), catalogue(catalogue), actions(actions), manualWasShown(manualWasShown)
{
    setObjectName(QStringLiteral("PitchList"));
    setWindowTitle(QStringLiteral("Instruments"));
    setFixedSize(kClientSize);
    setFont(formFont());
    Label1 = new QLabel(QStringLiteral("Category:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(4, 5);
    Label2 = new QLabel(QStringLiteral("Instruments:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(184, 5);
    categoryList = new QListWidget(this);
    categoryList->setObjectName(QStringLiteral("categoryList"));
    categoryList->setGeometry(5, 25, 172, 309);
    // A click on the category that is already current changes no row; this signal still refills
    // the instruments and returns to the first.
    connect(categoryList, &QListWidget::itemClicked, this, [this] { categoryListClick(); });
    // The arrow keys and typing a name move the current category too.
    connect(categoryList, &QListWidget::currentRowChanged, this, [this] {
        if (filling == 0)
            categoryListClick();
    });
    instrumentList = new TPitchEntryList(this, this);
    instrumentList->setObjectName(QStringLiteral("instrumentList"));
    instrumentList->setGeometry(185, 25, 223, 309);
    connect(instrumentList, &QListWidget::currentRowChanged, this, [this] {
        if (filling == 0)
            instrumentListClick();
    });
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(128, 345, kDialogButtonWidth, kDialogButtonHeight);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(210, 345, kDialogButtonWidth, kDialogButtonHeight);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    helpBtn = new QPushButton(QStringLiteral("Help"), this);
    helpBtn->setObjectName(QStringLiteral("helpBtn"));
    helpBtn->setGeometry(333, 345, kDialogButtonWidth, kDialogButtonHeight);
    // Keeps Help from becoming the default button when it takes the focus, which would draw Enter
    // away from OK.
    helpBtn->setAutoDefault(false);
    connect(helpBtn, &QPushButton::clicked, this, [this] { helpBtnClick(); });
    paintFormFace(*this);

    fillCategories();
    if (categoryList->count() > 0) {
        // selectRow silences the change handler, so the instruments have to be filled by an
        // explicit call.
        selectRow(*categoryList, 0);
        fillInstruments(0);
        if (instrumentList->count() > 0)
            selectRow(*instrumentList, 0);
    }
    updateOkButton();
}

int TPitchList::selectedRow(const QListWidget& list)
{
    // Reads the selection, not the current row: a list can have a current row with nothing
    // selected.
    const QModelIndexList selected = list.selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void TPitchList::selectRow(QListWidget& list, int row)
{
    const FillingGuard guard(filling);
    list.setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    if (QListWidgetItem* item = list.item(row))
        list.scrollToItem(item);
}

void TPitchList::fillCategories()
{
    if (catalogue == nullptr)
        return;
    const FillingGuard guard(filling);
    for (const TPitchCategory& category : *catalogue)
        categoryList->addItem(QString::fromStdString(category.name));
}

void TPitchList::fillInstruments(int categoryIndex)
{
    // An index outside the catalogue leaves the instrument list as it was.
    if (catalogue == nullptr || categoryIndex < 0 || categoryIndex >= static_cast<int>(catalogue->size()))
        return;
    const FillingGuard guard(filling);
    instrumentList->clear();
    for (const TPitch& entry : (*catalogue)[static_cast<std::size_t>(categoryIndex)].entries)
        instrumentList->addItem(QString::fromStdString(entry.name));
}

void TPitchList::updateOkButton()
{
    okButton->setEnabled(selectedRow(*categoryList) >= 0 && selectedRow(*instrumentList) >= 0);
}

void TPitchList::clearSelection()
{
    const FillingGuard guard(filling);
    categoryList->clearSelection();
    categoryList->setCurrentRow(-1);
    instrumentList->clear();
    updateOkButton();
}

void TPitchList::selectNumber(int number)
{
    int found = -1;
    if (catalogue != nullptr) {
        for (std::size_t i = 0; i < catalogue->size(); ++i) {
            const TPitchCategory& category = (*catalogue)[i];
            // Each category covers firstNumber up to, but not including, firstNumber plus its
            // size. With firstNumber 8 and 8 entries, number 10 lies in 8 to 15 and becomes row 2.
            // If ranges overlap, the earlier category wins.
            if (number >= category.firstNumber
                && number < category.firstNumber + static_cast<int>(category.entries.size())) {
                found = static_cast<int>(i);
                break;
            }
        }
    }
    // A number in no category empties the choice and disables OK instead of keeping the previous
    // instrument.
    if (found < 0 || found >= categoryList->count()) {
        clearSelection();
        return;
    }
    selectRow(*categoryList, found);
    fillInstruments(found);
    const int entry = number - (*catalogue)[static_cast<std::size_t>(found)].firstNumber;
    if (entry < instrumentList->count()) {
        selectRow(*instrumentList, entry);
        updateOkButton();
    } else {
        clearSelection();
    }
}

int TPitchList::getSelectedNumber() const
{
    const int category = selectedRow(*categoryList);
    const int entry = selectedRow(*instrumentList);
    if (catalogue == nullptr || category < 0 || entry < 0 || category >= static_cast<int>(catalogue->size()))
        return -1;
    const TPitchCategory& chosen = (*catalogue)[static_cast<std::size_t>(category)];
    if (entry >= static_cast<int>(chosen.entries.size()))
        return -1;
    // The reverse of selectNumber: row 2 of a category that starts at 8 gives 10.
    return chosen.firstNumber + entry;
}

void TPitchList::categoryListClick()
{
    // A press makes its row current before it selects it: the current row is the
    // one chosen, and none while nothing is selected.
    const int category = selectedRow(*categoryList) < 0 ? -1 : categoryList->currentRow();
    if (category < 0) {
        const FillingGuard guard(filling);
        // Cleared under the guard, because losing the current row would otherwise call
        // instrumentListClick.
        instrumentList->clear();
    } else {
        fillInstruments(category);
        if (instrumentList->count() > 0)
            selectRow(*instrumentList, 0);
    }
    updateOkButton();
}

void TPitchList::instrumentListClick()
{
    updateOkButton();
}

void TPitchList::instrumentListMouseDown(bool rightOrMiddle)
{
    if (rightOrMiddle)
        return;
    // Set even when no entry is selected, so that dragging onto one can still begin a preview.
    pressed = true;
    const int number = getSelectedNumber();
    if (number != -1) {
        previewNumber = number;
        previewSelected();
    }
}

void TPitchList::instrumentListMouseMove()
{
    if (!pressed)
        return;
    const int number = getSelectedNumber();
    // Moves within one entry must not restart its sound. Dragging from 10 to 11 stops 10 and
    // starts 11 once; further moves on 11 end here.
    if (number == -1 || number == previewNumber)
        return;
    previewNumber = number;
    endPreview();
    previewSelected();
}

void TPitchList::instrumentListMouseUp()
{
    pressed = false;
    // Forgets the last number, so that a later drag onto the same entry is heard again.
    previewNumber = -1;
    endPreview();
}

void TPitchList::done(int result)
{
    // OK, Cancel and Escape all pass through here. If the dialog closes while the button is held,
    // the release may not reach the list, so the preview is ended now.
    if (pressed)
        instrumentListMouseUp();
    QDialog::done(result);
}

void TPitchList::previewSelected()
{
    if (selectedRow(*categoryList) >= 0 && selectedRow(*instrumentList) >= 0 && selectionListener != nullptr)
        selectionListener->startPreview(getSelectedNumber());
}

void TPitchList::endPreview()
{
    if (selectionListener != nullptr)
        selectionListener->stopPreview();
}

void TPitchList::helpBtnClick()
{
    if (actions != nullptr)
        actions->showHelpChapter(kHelpChapter);
}

void TPitchList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (manualWasShown && actions != nullptr)
        actions->showTheoryForm();
}
