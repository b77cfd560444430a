#include "platform/qt/Browser.h"

#include <QDesktopServices>

#include <utility>

namespace platform {
namespace {

UrlOpener& installedOpener()
{
    static UrlOpener opener;
    return opener;
}

}  // namespace

void openInBrowser(const QUrl& url)
{
    if (const UrlOpener& opener = installedOpener())
        opener(url);
    else
        QDesktopServices::openUrl(url);
}

UrlOpener replaceUrlOpener(UrlOpener opener)
{
    return std::exchange(installedOpener(), std::move(opener));
}

}  // namespace platform
