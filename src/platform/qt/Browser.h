#pragma once
// Hands an address to the user's browser. Tests put an opener of their own in
// its place, so that no browser starts under them.

#include <QUrl>

#include <functional>
#include <string>

namespace platform {

// True when a browser took the address; otherwise false, with the reason for the
// user in `reason`.
using UrlOpener = std::function<bool(const QUrl& url, std::string& reason)>;

// Opens the address through the desktop, or the installed opener. A page of the
// program's own that is missing is reported without asking the desktop.
bool openInBrowser(const QUrl& url, std::string& reason);
// Installs another opener (an empty one restores the desktop's); returns the previous.
UrlOpener replaceUrlOpener(UrlOpener opener);

}  // namespace platform
