/*
 * Copies the names of an instrument list into Qt list controls and selects one by its position in
 * the list, so a control's entries must keep the order of the list's names.
 */
#include "editor/widgets/InstrumentConfListControls.h"

#include "sound/InstrumentConf.h"

#include <QComboBox>
#include <QListWidget>
#include <QString>

void fillComboBox(const TInstrConfList& list, QComboBox& comboBox)
{
    comboBox.clear();
    for (const std::string& name : list.names)
        comboBox.addItem(QString::fromStdString(name));
}

void fillListBox(const TInstrConfList& list, QListWidget& listBox)
{
    listBox.clear();
    for (const std::string& name : list.names)
        listBox.addItem(QString::fromStdString(name));
}

void selectIn(const TInstrConfList& list, QComboBox& comboBox, const std::string& name)
{
    const int index = list.indexOf(name);
    // Qt takes -1 as no selection.
    if (index < 0)
        comboBox.setCurrentIndex(-1);
    else if (index < comboBox.count())
        comboBox.setCurrentIndex(index);
}
