#pragma once
// Pieces on disk: the document text of a period, and saving and opening that never
// lose what the user has. A failed save leaves the old file whole; a failed open
// leaves the piece in memory as it was.

#include <stdexcept>
#include <string>

class TPeriodData;
class TMessageBundle;

// A document that is well-formed XML but not a piece this program can hold.
class EDocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole document of the period as the writers put it.
std::string documentText(const TPeriodData& period);

// Reads a document's text into the period. On failure returns false with `reason`
// set and the period untouched. Tells nobody and does not change the name.
bool readDocumentText(TPeriodData& period, const std::string& text, std::string& reason);

// Saves the period to `path` and takes `path` as its name. On failure returns false;
// `message` holds the text to show (the bundle's "save error", a line break and the
// path) and `reason` what went wrong.
bool saveDocument(TPeriodData& period, const std::string& path, const TMessageBundle& bundle,
                  std::string& message, std::string& reason);

// Reads the piece of `path` into the period, takes `path` as its name and tells the
// listener. On failure returns false with `message` (the bundle's "open error", a
// line break and the path) and `reason`; the period is unchanged.
bool openDocument(TPeriodData& period, const std::string& path, const TMessageBundle& bundle,
                  std::string& message, std::string& reason);
