#include "model/DocumentFile.h"

#include "model/CommonConsts.h"
#include "model/Composition.h"
#include "model/MessageBundle.h"
#include "model/Utilities.h"
#include "model/XmlFileReasons.h"
#include "platform/SafeFile.h"
#include "platform/XmlDocument.h"

#include <sstream>
#include <string_view>

namespace {

// Reasons are shown to the user: none may carry a whole huge value.
constexpr std::size_t kLongestReason = 300;
constexpr std::string_view kFileKind = "piece";  // what a document holds, in the reasons

std::string sentenceOf(const std::string& problem, const std::string& place)
{
    return problem + (place.empty() ? "" : " (" + place + ")") + ".";
}

TDocumentResult refused(std::string reason)
{
    TDocumentResult result;
    result.reason = std::move(reason);
    return result;
}

void takeSettings(TPeriodData& to, const TPeriodData& from)
{
    to.key = from.key;
    to.measure = from.measure;
    to.zatakt = from.zatakt;
    to.tempo = from.tempo;
}

// Reads `text` into `read`, a period of its own, so that nothing of a document that
// fails reaches the piece in use. Opening, the check before saving and reading a
// text all go through here.
TDocumentResult readInto(TPeriodData& read, const std::string& text)
{
    std::string error;
    const auto document = platform::XmlDocument::loadText(text, error);
    if (!document)
        return refused(xmlParseReason(error, text, kFileKind));
    const platform::XmlNode root = document->documentElement();
    if (root.name() != TAG_PERIOD)
        return refused("The file does not hold a piece: it begins with " + platform::excerpt(root.name()) +
                       ", where a piece begins with " + std::string(TAG_PERIOD) + ".");
    TDocumentResult result;
    try {
        read.readXml(root, &result.skipped);
    } catch (const EDocumentError& refusal) {
        return refused(refusal.what());
    } catch (const std::exception& failure) {
        return refused("The file cannot be read (" + platform::excerpt(failure.what(), kLongestReason) + ").");
    }
    result.ok = true;
    return result;
}

// The last steps of an open, once the piece is read: the tempo is told first, so
// that the player plays the piece at its own tempo.
void moveIn(TPeriodData& period, TPeriodData& read, const std::function<void()>& beforeReplace)
{
    if (beforeReplace)
        beforeReplace();
    replacePiece(period, read);
    period.notifyTempoChanged();
    period.notifyNameChanged();
    period.notifyChanged();
}

}  // namespace

EDocumentError::EDocumentError(const std::string& problem, const std::string& place)
    : std::runtime_error(sentenceOf(problem, place)), m_problem(problem), m_place(place)
{
}

EDocumentError EDocumentError::within(const std::string& outer) const
{
    return EDocumentError(m_problem, m_place.empty() ? outer : outer + ", " + m_place);
}

std::string documentText(const TPeriodData& period)
{
    std::ostringstream out;
    period.writeXml(out, 0);
    return out.str();
}

TDocumentResult readDocumentText(TPeriodData& period, const std::string& text)
{
    TPeriodData read;
    takeSettings(read, period);
    TDocumentResult result = readInto(read, text);
    if (!result.ok)
        return result;
    read.name = period.name;
    replacePiece(period, read);
    return result;
}

TDocumentResult readPeriodFile(const std::string& path, TPeriodData& out)
{
    std::string text;
    std::string error;
    if (!platform::readXmlFile(path, text, error))
        return refused(fileReadReason(error, kFileKind));
    TPeriodData read;
    TDocumentResult result = readInto(read, text);
    if (!result.ok)
        return result;
    read.name = path;
    replacePiece(out, read);
    return result;
}

void replacePiece(TPeriodData& live, TPeriodData& read)
{
    takeSettings(live, read);
    live.name = read.name;
    // A move of the vector hands over its buffer: no motive is assigned to, so none
    // keeps the listener or history id of the motive that stood in its place.
    live.sentences = std::move(read.sentences);
    read.sentences.clear();
}

std::string openErrorMessage(const TMessageBundle& bundle, const std::string& path)
{
    return bundle.getText("open error") + "\n" + path;
}

bool saveDocument(TPeriodData& period, const std::string& path, const TMessageBundle& bundle, std::string& message,
                  std::string& reason)
{
    if (!writeDocumentText(path, documentText(period), reason)) {
        message = bundle.getText("save error") + "\n" + path;
        return false;
    }
    period.setName(path);
    return true;
}

bool writeDocumentText(const std::string& path, const std::string& text, std::string& reason)
{
    // Read as Open would read the file, from a period of default settings.
    TPeriodData check;
    TDocumentResult checked = readInto(check, text);
    if (!checked.ok) {
        reason = std::move(checked.reason);
        return false;
    }
    std::string error;
    if (!platform::writeFileAtomically(path, text, error)) {
        reason = "The file cannot be written (" + error + ").";
        return false;
    }
    return true;
}

TDocumentResult openDocument(TPeriodData& period, const std::string& path, const std::function<void()>& beforeReplace)
{
    TPeriodData read;
    TDocumentResult result = readPeriodFile(path, read);
    if (result.ok)
        moveIn(period, read, beforeReplace);
    return result;
}

TDocumentResult openDocumentText(TPeriodData& period, const std::string& text, const std::string& name,
                                 const std::function<void()>& beforeReplace)
{
    TPeriodData read;
    TDocumentResult result = readInto(read, text);
    if (!result.ok)
        return result;
    read.name = name;
    moveIn(period, read, beforeReplace);
    return result;
}
