#pragma once
// What saving or reading one of the program's files (an instrument set, a MIDI
// export) came to. The layer that reads or writes it shows nothing itself, as
// saving a document does not: a failure carries its message, which the user
// interface shows (showFailure).

#include "model/MessageBundle.h"

#include <functional>
#include <string>

struct [[nodiscard]] TFileResult {
    std::string message;  // for the user, in the bundle's words; empty when it worked
    std::string caption;  // of the message box that shows it: the bundle's "error"

    bool ok() const { return message.empty(); }
    explicit operator bool() const { return ok(); }
};

// A failure with the bundle's text under `key` ("save error", "open error"), a line
// break and the path, as every failure of a file begins.
inline TFileResult fileFailure(const TMessageBundle& bundle, const char* key, const std::string& path)
{
    return {bundle.getText(key) + "\n" + path, bundle.getText("error")};
}

// Shows a failure's message in the program's message box (Utilities.h showMessage);
// whether the file was read or written, nothing shown then.
bool showFailure(const TFileResult& result);

// An export of the piece (a MIDI file, a MusicXML score): writes what `build` makes
// to `fileName` without ever leaving a partial file, the old file staying whole on
// any failure. A failure returns its message for the caller to show: the bundle's
// "save error", a line break, the path and why; when building throws, why names
// what the piece could not be written as (`kind`, "a MIDI file").
TFileResult exportFile(const std::string& fileName, const std::function<std::string()>& build, const std::string& kind,
                       const TMessageBundle& bundle);
