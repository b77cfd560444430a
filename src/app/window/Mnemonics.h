#pragma once
// Mnemonics for the items of a menu: each caption gets an ampersand before one of
// its own letters, no two items of the menu sharing a letter (case aside). Earlier
// items and earlier letters are preferred, and an item gives up its letter to a
// later one when it has another free, so every item keeps a letter while the
// captions' letters allow.

#include <QString>

#include <vector>

class QMenu;
class QMenuBar;

// The captions with their mnemonics, in their order; a caption without a letter
// free stays as it is. Ampersands already in a caption are doubled (shown as one).
std::vector<QString> withMnemonics(const std::vector<QString>& captions);

// The same for the menu's actions (separators aside), submenus included, and for
// the bar's menus and every one of them.
void giveMnemonics(QMenu& menu);
void giveMnemonics(QMenuBar& bar);
