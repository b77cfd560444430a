#pragma once
// The pointer and keyboard of mutter through its remote desktop on the session bus: a session
// of its own, started at the construction and stopped at the end. The calls wait
// for mutter's answer (at most a few seconds); mutter never waits on the test, so
// they cannot hold each other up.

#include "support/WaylandPointer.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace testing_support {

class RemoteDesktopPointer final : public WaylandPointer {
public:
    RemoteDesktopPointer();
    ~RemoteDesktopPointer() override;
    RemoteDesktopPointer(const RemoteDesktopPointer&) = delete;
    RemoteDesktopPointer& operator=(const RemoteDesktopPointer&) = delete;

    bool available() const override { return m_started; }
    std::string reason() const override { return m_reason; }
    void moveBy(double dx, double dy) override;
    void leftButton(bool down) override;
    void key(unsigned code, bool down) override;

private:
    // A method of the session; false (with the reason kept) when mutter refused it.
    bool callSession(const QString& method, const QList<QVariant>& arguments = {});

    QString m_session;  // the session's object path
    bool m_started = false;
    std::string m_reason;
};

}  // namespace testing_support
