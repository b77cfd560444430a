#include "support/RemoteDesktopPointer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <linux/input-event-codes.h>

namespace testing_support {

namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kSessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
// Long enough for a loaded machine; mutter answers at once when it is well.
constexpr int kTimeout = 10000;

// The call's answer, or the error that came instead of one.
QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                  const QList<QVariant>& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, kTimeout);
}

std::string errorOf(const QDBusMessage& reply)
{
    return (reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString();
}

}  // namespace

RemoteDesktopPointer::RemoteDesktopPointer()
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        m_reason = "no session bus (DBUS_SESSION_BUS_ADDRESS)";
        return;
    }
    const QDBusMessage created = call(kService, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), kService,
                                      QStringLiteral("CreateSession"), {});
    if (created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty()) {
        m_reason = "mutter's remote desktop made no session: " + errorOf(created);
        return;
    }
    m_session = created.arguments().constFirst().value<QDBusObjectPath>().path();
    m_started = callSession(QStringLiteral("Start"));
    // mutter gives its seat a keyboard with the session's first key, and a client
    // takes it up only afterwards: a key now has it there, as a real one is, by the
    // time a test types.
    key(KEY_LEFTSHIFT, true);
    key(KEY_LEFTSHIFT, false);
}

RemoteDesktopPointer::~RemoteDesktopPointer()
{
    if (m_started)
        callSession(QStringLiteral("Stop"));
}

void RemoteDesktopPointer::moveBy(double dx, double dy)
{
    if (m_started)
        callSession(QStringLiteral("NotifyPointerMotionRelative"), {dx, dy});
}

void RemoteDesktopPointer::leftButton(bool down)
{
    if (m_started)
        callSession(QStringLiteral("NotifyPointerButton"), {static_cast<int>(BTN_LEFT), down});
}

void RemoteDesktopPointer::key(unsigned code, bool down)
{
    if (m_started)
        callSession(QStringLiteral("NotifyKeyboardKeycode"), {code, down});
}

bool RemoteDesktopPointer::callSession(const QString& method, const QList<QVariant>& arguments)
{
    const QDBusMessage reply = call(kService, m_session, kSessionInterface, method, arguments);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    m_reason = method.toStdString() + " failed: " + errorOf(reply);
    return false;
}

}  // namespace testing_support
