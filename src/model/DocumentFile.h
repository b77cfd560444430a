#pragma once
// Pieces on disk: the document text of a period, and saving and opening that never
// lose what the user has. A failed save leaves the old file whole; a failed open
// leaves the piece in memory as it was. Every refusal says why, in a sentence meant
// for the musician; an open that passed over parts of the document says which.

#include "model/SkippedElements.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

class TPeriodData;
class TMessageBundle;

// A document that is well-formed XML but not a piece this program can hold. The
// problem is one clause without a full stop ("A note lies outside its motive's
// measure"); the place says where ("sentence 1, phrase 2, motive 1, note 3"), ""
// for the piece as a whole. what() is the sentence of both.
class EDocumentError : public std::runtime_error {
public:
    explicit EDocumentError(const std::string& problem, const std::string& place = "");

    const std::string& problem() const { return m_problem; }
    const std::string& place() const { return m_place; }
    // The same problem as the container around it reports it: `outer` ("motive 2")
    // goes before the place.
    EDocumentError within(const std::string& outer) const;

private:
    std::string m_problem;
    std::string m_place;
};

// The most sentences, and the most phrases and motives in all, a document may hold:
// far above any piece (the largest period form has a few dozen motives), low enough
// that the window opens and shows the largest document in a fraction of a second
// (a card each motive; bench/MainWindowBench.cpp measures it). The file itself is
// bounded by platform::kMaxXmlBytes.
inline constexpr int kMaxDocumentParts = 1000;

// What reading a document came to. Refused: `reason` says why, a sentence a musician
// understands ("The file is not a well-formed XML document (line 3: ...).").
// Accepted: `skipped` lists what the piece read leaves out or reads otherwise.
struct TDocumentResult {
    bool ok = false;
    std::string reason;
    TSkippedElements skipped;
};

// The whole document of the period as the writers put it.
std::string documentText(const TPeriodData& period);

// Reads a document's text into the period, starting from the period's settings.
// Refused, the period is untouched. The sentences are replaced by fresh ones (motives
// without listener, history id -1). Tells nobody and does not change the name.
TDocumentResult readDocumentText(TPeriodData& period, const std::string& text);

// Reads the piece of `path` into `out` and names it `path`: the settings, sentences
// and name of `out` are replaced (its motives by fresh ones without listener and
// with history id -1); its listener stays and is told nothing. Refused, `out` is
// untouched. Meant for a period of its own, which replacePiece then moves into the
// live one.
TDocumentResult readPeriodFile(const std::string& path, TPeriodData& out);

// Moves the piece of `read` (settings, sentences and name) into `live`. The motive
// objects of `read` move over as they are, so no motive of the old piece survives
// with its listener or history id; `live` keeps its own listener and is told
// nothing; `read` is left without sentences.
void replacePiece(TPeriodData& live, TPeriodData& read);

// "Unable to open file" (the bundle's "open error"), a line break and the path.
std::string openErrorMessage(const TMessageBundle& bundle, const std::string& path);

// Writes a document's text to `path` (platform::writeFileAtomically) once it reads
// back by the readers' own rules: a piece that would not open again is not written.
// The text may hold more than the period's document around it (a comment a reader
// passes over). False with `reason`, a sentence as for reading, when not written;
// the old file is then untouched.
bool writeDocumentText(const std::string& path, const std::string& text, std::string& reason);

// Saves the period to `path` (writeDocumentText) and takes `path` as its name.
// On failure returns false, writes nothing, keeps the old file and the name;
// `message` holds the text to show (the bundle's "save error", a line break and
// the path) and `reason` why, a sentence as for reading.
bool saveDocument(TPeriodData& period, const std::string& path, const TMessageBundle& bundle,
                  std::string& message, std::string& reason);

// Opens the piece of `path` in the period: reads it (readPeriodFile); accepted,
// runs beforeReplace (the window lets go of what points into the old piece), moves
// the piece in (replacePiece) and tells the listener of the tempo, the name and
// the change. Refused, the period is unchanged, beforeReplace does not run and
// nobody is told.
TDocumentResult openDocument(TPeriodData& period, const std::string& path,
                             const std::function<void()>& beforeReplace = {});

// Opens the piece of a document's text as openDocument opens a file's, and names
// it `name`: a piece kept in memory comes back as the file it was written to would.
TDocumentResult openDocumentText(TPeriodData& period, const std::string& text, const std::string& name,
                                 const std::function<void()>& beforeReplace = {});
