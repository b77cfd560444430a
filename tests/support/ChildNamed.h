#pragma once
// A window's control found as a user finds it, by what it is: the child of that
// name and type, however deep. A missing one ends the program at once, naming it,
// so a renamed control fails its tests loudly instead of crashing them later.

#include <QObject>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

// Told by its C++ type, not its meta-object: several controls have none of their own.
template <typename Child>
Child* childNamed(const QObject& parent, const QString& name)
{
    for (QObject* found : parent.findChildren<QObject*>(name))
        if (auto* child = dynamic_cast<Child*>(found))
            return child;
    std::fprintf(stderr, "%s has no child \"%s\" of the type asked for\n", parent.metaObject()->className(),
                 qPrintable(name));
    std::abort();
}

// A window's controls as members of a test's own struct: each member found by the
// name the window gives it (`QComboBox* box = named<QComboBox>("box");`), the
// window set before the members that use it.
class NamedControls {
public:
    explicit NamedControls(const QObject& window) : m_window(window) {}

    template <typename Control>
    Control* named(const char* name) const
    {
        return childNamed<Control>(m_window, QString::fromLatin1(name));
    }

private:
    const QObject& m_window;
};

}  // namespace testing_support
