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

// The most sentences, and the most phrases and motives in all, a document may hold:
// far above any piece (the largest period form has a few dozen motives), low enough
// that reading the largest document takes a moment and some megabytes. The file
// itself is bounded by platform::kMaxXmlBytes.
inline constexpr int kMaxDocumentParts = 10000;

// The whole document of the period as the writers put it.
std::string documentText(const TPeriodData& period);

// Reads a document's text into the period, starting from the period's settings. On
// failure returns false with `reason` set and the period untouched. The sentences
// are replaced by fresh ones (motives without listener, history id -1). Tells nobody
// and does not change the name.
bool readDocumentText(TPeriodData& period, const std::string& text, std::string& reason);

// Reads the piece of `path` into `out` and names it `path`: the settings, sentences
// and name of `out` are replaced (its motives by fresh ones without listener and
// with history id -1); its listener stays and is told nothing. On failure returns
// false with `reason` (what was wrong, quoting at most a short excerpt of a bad
// value) and leaves `out` untouched. Meant for a period of its own, which
// replacePiece then moves into the live one.
bool readPeriodFile(const std::string& path, TPeriodData& out, std::string& reason);

// Moves the piece of `read` (settings, sentences and name) into `live`. The motive
// objects of `read` move over as they are, so no motive of the old piece survives
// with its listener or history id; `live` keeps its own listener and is told
// nothing; `read` is left without sentences.
void replacePiece(TPeriodData& live, TPeriodData& read);

// "Unable to open file" (the bundle's "open error"), a line break and the path.
std::string openErrorMessage(const TMessageBundle& bundle, const std::string& path);

// Saves the period to `path` and takes `path` as its name. On failure returns false;
// `message` holds the text to show (the bundle's "save error", a line break and the
// path) and `reason` what went wrong.
bool saveDocument(TPeriodData& period, const std::string& path, const TMessageBundle& bundle,
                  std::string& message, std::string& reason);

// Reads the piece of `path` into the period (readPeriodFile, then replacePiece),
// then tells the listener of the name and of the change. On failure returns false
// with `message` (openErrorMessage) and `reason`; the period is unchanged.
bool openDocument(TPeriodData& period, const std::string& path, const TMessageBundle& bundle,
                  std::string& message, std::string& reason);
