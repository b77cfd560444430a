#include "model/DocumentFile.h"

#include "model/CommonConsts.h"
#include "model/Composition.h"
#include "model/MessageBundle.h"
#include "platform/Convert.h"
#include "platform/SafeFile.h"
#include "platform/XmlDocument.h"

#include <sstream>

namespace {

// Reads into a copy, so that nothing of a document that fails reaches the period.
bool readInto(TPeriodData& period, const platform::XmlDocument& document, std::string& reason)
{
    const platform::XmlNode root = document.documentElement();
    if (root.name() != TAG_PERIOD) {
        reason = "the document element is " + root.name() + ", not " + std::string(TAG_PERIOD);
        return false;
    }
    TPeriodData read(period);
    try {
        read.readXml(root);
    } catch (const std::exception& error) {
        reason = error.what();
        return false;
    }
    period = read;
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
    return document && readInto(period, *document, reason);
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
    const auto document = platform::XmlDocument::loadFile(path, reason);
    if (!document || !readInto(period, *document, reason)) {
        message = bundle.getText("open error") + "\n" + path;
        return false;
    }
    period.setName(path);
    period.notifyChanged();
    return true;
}
