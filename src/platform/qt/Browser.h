#pragma once
// Hands an address to the user's browser. Tests put an opener of their own in
// its place, so that no browser starts under them.

#include <QUrl>

#include <functional>
#include <string>

class QObject;

namespace platform {

// True when a browser took the address; otherwise false, with the reason for the
// user in `reason`.
using UrlOpener = std::function<bool(const QUrl& url, std::string& reason)>;

// Told once whether a browser took the address; when not, with the reason for the user.
using BrowserAnswer = std::function<void(bool opened, const std::string& reason)>;

// Opens the address through the desktop's opener (xdg-open), or the installed
// opener. A page of the program's own that is missing is reported without asking
// the desktop. The desktop's answer comes from the event loop once its opener has
// ended, and only while `receiver` lives; the other answers come at once.
void openInBrowser(const QUrl& url, const QObject* receiver, BrowserAnswer answer);
// Installs another opener (an empty one restores the desktop's); returns the previous.
UrlOpener replaceUrlOpener(UrlOpener opener);

}  // namespace platform
