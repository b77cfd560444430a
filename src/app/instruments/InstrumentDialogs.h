#pragma once
// What the instrument-set dialogs share: their face colour and button size, and
// the texts of the message bundle.

#include "model/MessageBundle.h"
#include "model/Utilities.h"

#include <QPalette>
#include <QWidget>

#include <exception>
#include <string>

inline constexpr int kDialogButtonWidth = 75;
inline constexpr int kDialogButtonHeight = 25;

// The form and its labels in the program's face colour 0xC8D0D4.
void paintFormFace(QWidget& form);

// The bundle's text of the key; the key itself without a bundle.
inline std::string bundleText(const TMessageBundle* bundle, const char* key)
{
    return bundle ? bundle->getText(key) : std::string(key);
}

// Runs a handler's body; what it throws is shown in the message box rather than
// passed on to the event loop.
template <typename Body>
void runReporting(const TMessageBundle* bundle, Body&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        showMessage(error.what(), bundleText(bundle, "error"));
    } catch (...) {
        showMessage("Unexpected error.", bundleText(bundle, "error"));
    }
}
