#include "platform/qt/Browser.h"

#include <QFileInfo>
#include <QObject>
#include <QProcess>

#include <utility>

namespace platform {
namespace {

UrlOpener& installedOpener()
{
    static UrlOpener opener;
    return opener;
}

std::string noBrowserReason(const QUrl& url)
{
    return "No web browser could be started for " + url.toString().toStdString() + ".";
}

// The desktop's opener runs beside the program and says by its exit status whether
// a browser took the address (3: none was found); that a process started says
// nothing. The process is not owned by a window, so that leaving the program does
// not end a browser that the opener still waits for.
void openOnTheDesktop(const QUrl& url, const QObject* receiver, const BrowserAnswer& answer)
{
    auto* opener = new QProcess;
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    const std::string reason = noBrowserReason(url);
    // A process that does not start never finishes; one that crashes reports the
    // crash before it finishes: each answers once, through one of these two. The
    // answer is queued, so that a message box it shows runs no loop inside the
    // process's signal.
    QObject::connect(
        opener, &QProcess::finished, receiver,
        [answer, reason](int exitCode, QProcess::ExitStatus status) {
            const bool opened = status == QProcess::NormalExit && exitCode == 0;
            answer(opened, opened ? std::string() : reason);
        },
        Qt::QueuedConnection);
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    QObject::connect(
        opener, &QProcess::errorOccurred, receiver,
        [answer, reason](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                answer(false, reason);
        },
        Qt::QueuedConnection);
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            opener->deleteLater();
    });
    opener->start(QStringLiteral("xdg-open"), {url.toString()});
}

}  // namespace

void openInBrowser(const QUrl& url, const QObject* receiver, BrowserAnswer answer)
{
    std::string reason;
    if (const UrlOpener& opener = installedOpener()) {
        const bool opened = opener(url, reason);
        answer(opened, reason);
        return;
    }
    // The desktop would start a browser on a missing file all the same.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        answer(false, "The page " + url.toLocalFile().toStdString() + " is missing.");
        return;
    }
    openOnTheDesktop(url, receiver, answer);
}

UrlOpener replaceUrlOpener(UrlOpener opener)
{
    return std::exchange(installedOpener(), std::move(opener));
}

}  // namespace platform
