#pragma once
// TKeptPiece and TLeftPiece: the unsaved piece as it is kept on disk, and the kept
// pieces that copies of the program no longer running left behind. A kept piece is
// the document text a save writes, behind an XML comment that says what the copy
// knew of it (its file, what that file held, whether it was changed): the readers
// pass the comment over, so the file opens as any document does. Also the
// fingerprints that tell whether a file changed since it was read or written.

#include "app/documents/CopyMark.h"

#include <QDateTime>

#include <optional>
#include <string>
#include <vector>

// The piece a demonstration puts aside goes to kDemoScratchFolder under this prefix
// (temp-<host>-<process>-<n>.mvo); a kept piece to kKeptPieceFolder with none.
inline constexpr const char* kPutAsidePrefix = "temp-";

struct TKeptPiece {
    std::string name = "Untitled";  // the piece's file; "Untitled" for none
    std::string fileFingerprint;    // of what the keeping copy last read or wrote there; "" unknown
    std::string incompleteFile;     // a file opened with parts left out: saving over it asks first
    bool changed = true;            // the piece differs from what was last saved, opened or built
    std::string document;           // the document text as a save writes it
};

// The kept piece's whole text: the comment, then the document.
std::string keptPieceText(const TKeptPiece& piece);
// What a kept piece's text says; a text without the comment (a document) is an
// untitled, changed piece. `document` is the whole text: it reads as a document.
TKeptPiece readKeptPiece(const std::string& text);
// A kept piece's text is written as a save writes a document: writeDocumentText
// (model/DocumentFile.h).

// A short fingerprint of a text's bytes.
std::string textFingerprint(const std::string& text);
// The fingerprint of what the file holds now; nothing when there is no file (a
// folder is none). A file that cannot be read has a fingerprint no text has.
std::optional<std::string> fileFingerprint(const std::string& path);

struct TLeftPiece {
    std::string path;
    bool putAside = false;  // a demonstration's put-aside copy
    QDateTime changed;      // when it was last written
};

// The pieces left by copies of the program that ran on this host and no longer run:
// kept pieces in `keptFolder` and put-aside copies in `putAsideFolder`, the newest
// first. Files of running copies and of other hosts are not listed.
std::vector<TLeftPiece> findLeftPieces(const std::string& keptFolder, const std::string& putAsideFolder,
                                       const TCopyMark& self, const std::string& program,
                                       const TProcessLookup& lookup = runningProgram);

// Takes a left piece over in one step, under `ownName` (a name reserved by this
// copy): false when it is gone, taken by another copy first.
bool claimLeftPiece(const std::string& path, const std::string& ownName);
