#pragma once
// Hands an address to the user's browser. Tests put an opener of their own in
// its place, so that no browser starts under them.

#include <QUrl>

#include <functional>

namespace platform {

using UrlOpener = std::function<void(const QUrl&)>;

// Opens the address through the desktop; a failure is not reported.
void openInBrowser(const QUrl& url);
// Installs another opener (an empty one restores the desktop's); returns the previous.
UrlOpener replaceUrlOpener(UrlOpener opener);

}  // namespace platform
