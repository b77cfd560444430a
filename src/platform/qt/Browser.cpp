#include "platform/qt/Browser.h"

#include <QDesktopServices>
#include <QFileInfo>

#include <utility>

namespace platform {
namespace {

UrlOpener& installedOpener()
{
    static UrlOpener opener;
    return opener;
}

bool openOnTheDesktop(const QUrl& url, std::string& reason)
{
    // The desktop would start a browser on a missing file all the same.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        reason = "The page " + url.toLocalFile().toStdString() + " is missing.";
        return false;
    }
    if (QDesktopServices::openUrl(url))
        return true;
    reason = "No web browser could be started for " + url.toString().toStdString() + ".";
    return false;
}

}  // namespace

bool openInBrowser(const QUrl& url, std::string& reason)
{
    if (const UrlOpener& opener = installedOpener())
        return opener(url, reason);
    return openOnTheDesktop(url, reason);
}

UrlOpener replaceUrlOpener(UrlOpener opener)
{
    return std::exchange(installedOpener(), std::move(opener));
}

}  // namespace platform
