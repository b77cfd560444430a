#include "app/documents/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGHUP, SIGINT};
// The pipe from the handler to the user-interface thread: read end, write end.
int signalPipe[2] = {-1, -1};
struct sigaction before[kEndSignals.size()];

extern "C" void noteEndSignal(int signal)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &number, 1);
    errno = savedErrno;
}

}  // namespace

TSessionEnd::TSessionEnd(std::function<void()> flush, TEnd end) : flush(std::move(flush)), end(std::move(end))
{
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // then the signals act as ever
    notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { signalled(); });
    struct sigaction action = {};
    action.sa_handler = noteEndSignal;
    sigemptyset(&action.sa_mask);
    // Handled once: a second signal takes the default action at once.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i)
        sigaction(kEndSignals[i], &action, &before[i]);
#if QT_CONFIG(sessionmanager)
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, notifier.get(),
                     [this](QSessionManager&) { this->flush(); }, Qt::DirectConnection);
#endif
}

TSessionEnd::~TSessionEnd()
{
    if (!notifier)
        return;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i)
        sigaction(kEndSignals[i], &before[i], nullptr);
    notifier.reset();
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TSessionEnd::endBySignal(int signal)
{
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void TSessionEnd::signalled()
{
    unsigned char number = 0;
    if (read(signalPipe[0], &number, 1) != 1)
        return;
    // A handler inside the event loop: nothing may escape it, and the end comes
    // whatever the flush did, with nothing to acknowledge first.
    try {
        flush();
    } catch (const std::exception&) {
    }
    end(number);
}
