#pragma once
// The saved instrument sets (TInstrConfList) in the list controls of the user interface.

#include <string>

class QComboBox;
class QListWidget;
class TInstrConfList;

// Replaces the items by the list's names in list order.
void fillComboBox(const TInstrConfList& list, QComboBox& comboBox);
void fillListBox(const TInstrConfList& list, QListWidget& listBox);
// Selects the entry of the name (compared without regard to case); nothing is
// selected when the list lacks it. A combo box filled from an older, shorter list
// is left alone when the name lies beyond its entries.
void selectIn(const TInstrConfList& list, QComboBox& comboBox, const std::string& name);
