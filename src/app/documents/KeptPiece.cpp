/*
 * Writes an unsaved piece as one text with its file's particulars in front, reads such a text
 * back, and finds and takes over pieces left on disk. keptPieceText and readKeptPiece are a pair
 * that share the marker and field constants, so a change to one side needs the same change in the
 * other. Fingerprints are computed apart from this and merely travel in the text as a field. For
 * left pieces, findLeftPieces gives the paths first and claimLeftPiece then moves one of them to
 * the caller's own name.
 */
#include "app/documents/KeptPiece.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The comment's first line, and one line per field: "<field>: <value>", every value
// percent-encoded so that no "--" can end the comment early.
constexpr const char* kCommentStart = "<!-- A piece Motivo kept while it was not saved.\n";
constexpr const char* kCommentEnd = "-->\n";
constexpr const char* kName = "name";
constexpr const char* kFileFingerprint = "file";
constexpr const char* kIncompleteFile = "unknown parts in";
constexpr const char* kChanged = "changed";
// No fingerprint of a text ever has this form.
constexpr const char* kUnreadable = "unreadable";

// Slash and space stay readable, while the hyphen, which would normally pass unencoded, is forced
// into the encoding: "a--b.mvo" becomes "a%2D%2Db.mvo". A line break becomes %0A, so a value
// cannot spill into a second field line.
std::string encoded(const std::string& value)
{
    return QByteArray::fromStdString(value).toPercentEncoding("/ ", "-").toStdString();
}

std::string decoded(const std::string& value)
{
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(value)).toStdString();
}

void addLeftPieces(std::vector<TLeftPiece>& pieces, const std::string& folder, const std::string& prefix,
                   bool putAside, const TCopyMark& self, const std::string& program, const TProcessLookup& lookup)
{
    std::error_code error;
    // A folder that cannot be opened gives an empty range, so a missing folder adds no pieces.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code kind;
        if (!entry.is_regular_file(kind))
            continue;
        const std::optional<TCopyMark> mark = copyMarkOf(entry.path().filename().string(), prefix);
        if (!mark || copyState(*mark, self, program, lookup) != TCopyState::Gone)
            continue;
        const QFileInfo info(QString::fromStdString(entry.path().string()));
        pieces.push_back({entry.path().string(), putAside, info.lastModified()});
    }
}

}  // namespace

// The text depends on the piece alone, with no time or counter in it: TRecovery::keep compares it
// with the last one written to skip a needless write.
std::string keptPieceText(const TKeptPiece& piece)
{
    std::ostringstream out;
    out << kCommentStart;
    out << kName << ": " << encoded(piece.name) << "\n";
    out << kFileFingerprint << ": " << encoded(piece.fileFingerprint) << "\n";
    out << kIncompleteFile << ": " << encoded(piece.incompleteFile) << "\n";
    out << kChanged << ": " << (piece.changed ? "yes" : "no") << "\n";
    out << kCommentEnd;
    out << piece.document;
    return out.str();
}

TKeptPiece readKeptPiece(const std::string& text)
{
    TKeptPiece piece;
    piece.document = text;
    if (text.rfind(kCommentStart, 0) != 0)
        return piece;
    // The first match is the comment's own end, because encoded values hold no hyphen. Without a
    // match, end is npos and the whole text is scanned for fields.
    const std::size_t end = text.find(kCommentEnd);
    std::istringstream fields(text.substr(0, end));
    std::string line;
    std::getline(fields, line);  // the first line
    // Unknown fields are passed over and missing ones keep the struct's defaults. Only an exact
    // "no" makes the piece unchanged, so a damaged value errs towards asking before work is
    // dropped.
    while (std::getline(fields, line)) {
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos)
            continue;
        const std::string field = line.substr(0, colon);
        const std::string value = decoded(line.substr(colon + 2));
        if (field == kName && !value.empty())
            piece.name = value;
        else if (field == kFileFingerprint)
            piece.fileFingerprint = value;
        else if (field == kIncompleteFile)
            piece.incompleteFile = value;
        else if (field == kChanged)
            piece.changed = value != "no";
    }
    return piece;
}

std::string textFingerprint(const std::string& text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().toStdString();
}

std::optional<std::string> fileFingerprint(const std::string& path)
{
    // A folder or any other non-file holds no piece: writing there fails with its
    // own reason.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // The type is tested before the error, since a missing file may set the error too and must not
    // count as unreadable.
    if (status.type() == std::filesystem::file_type::not_found || (!error && !std::filesystem::is_regular_file(status)))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (error || !in)
        return kUnreadable;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return kUnreadable;
    return textFingerprint(bytes);
}

std::vector<TLeftPiece> findLeftPieces(const std::string& keptFolder, const std::string& putAsideFolder,
                                       const TCopyMark& self, const std::string& program, const TProcessLookup& lookup)
{
    std::vector<TLeftPiece> pieces;
    addLeftPieces(pieces, keptFolder, "", false, self, program, lookup);
    addLeftPieces(pieces, putAsideFolder, kPutAsidePrefix, true, self, program, lookup);
    // Pieces with equal times keep their order of adding, kept pieces before put-aside ones.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const TLeftPiece& a, const TLeftPiece& b) { return a.changed > b.changed; });
    return pieces;
}

// The rename replaces whatever stands at ownName. When two copies try for one piece, the second
// finds no source and gets false, as does any other failed rename.
bool claimLeftPiece(const std::string& path, const std::string& ownName)
{
    std::error_code error;
    std::filesystem::rename(path, ownName, error);
    return !error;
}
