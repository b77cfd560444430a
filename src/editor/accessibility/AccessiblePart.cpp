/*
 * Answers for a part through its owner widget, whose QPointer turns null when the widget is
 * deleted.
 */
#include "editor/accessibility/AccessiblePart.h"

#include <QWindow>

QWindow* TAccessiblePart::window() const
{
    return owner ? owner->window()->windowHandle() : nullptr;
}

QAccessible::State TAccessiblePart::state() const
{
    QAccessible::State state;
    state.invisible = owner.isNull() || !owner->isVisible();
    state.offscreen = state.invisible;
    return state;
}

QRect TAccessiblePart::onScreen(const QRect& local) const
{
    if (!owner)
        return {};
    return QRect(owner->mapToGlobal(local.topLeft()), local.size());
}

TAccessibleParts::~TAccessibleParts()
{
    // An id of 0 is a slot that at() added while growing the list and never filled.
    for (const QAccessible::Id id : ids)
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
}
