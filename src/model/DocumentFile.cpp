#include "model/DocumentFile.h"

#include "model/CommonConsts.h"
#include "model/Composition.h"
#include "model/MessageBundle.h"
#include "platform/Convert.h"
#include "platform/SafeFile.h"
#include "platform/XmlDocument.h"

#include <sstream>

namespace {

// Reasons are shown to the user: none may carry a whole huge value.
constexpr std::size_t kLongestReason = 300;

void takeSettings(TPeriodData& to, const TPeriodData& from)
{
    to.key = from.key;
    to.measure = from.measure;
    to.zatakt = from.zatakt;
    to.tempo = from.tempo;
}

// Reads into `read`, a period of its own, so that nothing of a document that fails
// reaches the piece in use.
bool readInto(TPeriodData& read, const platform::XmlDocument& document, std::string& reason)
{
    const platform::XmlNode root = document.documentElement();
    if (root.name() != TAG_PERIOD) {
        reason = "the document element is " + platform::excerpt(root.name()) + ", not " + std::string(TAG_PERIOD);
        return false;
    }
    try {
        read.readXml(root);
    } catch (const std::exception& error) {
        reason = platform::excerpt(error.what(), kLongestReason);
        return false;
    }
    return true;
}

}  // namespace

std::string documentText(const TPeriodData& period)
{
    std::ostringstream out;
    period.writeXml(out, 0);
    return out.str();
}

bool readDocumentText(TPeriodData& period, const std::string& text, std::string& reason)
{
    const auto document = platform::XmlDocument::loadText(text, reason);
    if (!document)
        return false;
    TPeriodData read;
    takeSettings(read, period);
    if (!readInto(read, *document, reason))
        return false;
    read.name = period.name;
    replacePiece(period, read);
    return true;
}

bool readPeriodFile(const std::string& path, TPeriodData& out, std::string& reason)
{
    const auto document = platform::XmlDocument::loadFile(path, reason);
    if (!document)
        return false;
    TPeriodData read;
    if (!readInto(read, *document, reason))
        return false;
    read.name = path;
    replacePiece(out, read);
    return true;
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
    if (!platform::writeFileAtomically(path, documentText(period), reason)) {
        message = bundle.getText("save error") + "\n" + path;
        return false;
    }
    period.setName(path);
    return true;
}

bool openDocument(TPeriodData& period, const std::string& path, const TMessageBundle& bundle, std::string& message,
                  std::string& reason)
{
    TPeriodData read;
    if (!readPeriodFile(path, read, reason)) {
        message = openErrorMessage(bundle, path);
        return false;
    }
    replacePiece(period, read);
    period.notifyNameChanged();
    period.notifyChanged();
    return true;
}
