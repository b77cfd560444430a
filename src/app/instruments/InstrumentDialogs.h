#pragma once
// What the instrument-set dialogs share: their face colour and button size, the
// texts of the message bundle, and how a set's load is reported and its save
// over a file with parts left out is asked for.

#include "model/MessageBundle.h"
#include "model/Utilities.h"

#include <QPalette>
#include <QWidget>

#include <exception>
#include <string>

class TInstrumentConf;
struct TSetLoadResult;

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

// Shows what loading a set came to: a refusal's message and why, or the parts of
// the file the set leaves out (saving over it then asks first). True when the set
// was read.
bool showSetLoad(const TSetLoadResult& result, const TMessageBundle& bundle);

// Saves the set under that name, as TInstrumentConf::save does, over the file it
// was read from with parts left out only when the user agrees (OK or Cancel,
// Cancel the default); that file then holds the set whole. False when the set was
// not saved: the user cancelled, or the failure was shown.
bool saveInstrumentSet(QWidget* owner, TInstrumentConf& set, const std::string& name, const TMessageBundle& bundle);
