#pragma once
// The desktop's opener (xdg-open) replaced, while this lives, by a shell script
// in a folder of its own that is all of PATH: no browser can start under a test.
// The script notes each address it is given in `asked`, then runs its body.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace testing_support {

class FakeDesktopOpener {
public:
    // An empty body leaves no opener at all on PATH.
    explicit FakeDesktopOpener(const std::string& body) : m_path(qgetenv("PATH"))
    {
        if (!body.empty()) {
            QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
            script.open(QIODevice::WriteOnly);
            script.write(("#!/bin/sh\necho \"$1\" >> '" + asked().toStdString() + "'\n" + body + "\n").c_str());
            script.setPermissions(script.permissions() | QFile::ExeOwner);
        }
        qputenv("PATH", m_folder.path().toLocal8Bit());
    }
    ~FakeDesktopOpener() { qputenv("PATH", m_path); }
    FakeDesktopOpener(const FakeDesktopOpener&) = delete;
    FakeDesktopOpener& operator=(const FakeDesktopOpener&) = delete;

    QString asked() const { return m_folder.filePath(QStringLiteral("asked")); }

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
};

}  // namespace testing_support
