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

}  // namespace testing_support
