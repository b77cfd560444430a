/*
 * Answers a reader's questions about a control from the Manner given at construction, and leaves
 * the rest to QAccessibleWidget. The two callbacks also act as switches: without press no Press
 * action is added, without checked the state is not made checkable.
 */
#include "editor/accessibility/AccessiblePainted.h"

#include <QWidget>

TAccessiblePainted::TAccessiblePainted(QWidget* widget, Manner manner)
    : QAccessibleWidget(widget, manner.role), manner(std::move(manner))
{
}

QString TAccessiblePainted::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    if (!widget()->accessibleName().isEmpty())
        return widget()->accessibleName();
    if (!widget()->toolTip().isEmpty())
        return widget()->toolTip();
    return manner.kindName;
}

QAccessible::State TAccessiblePainted::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (manner.checked) {
        state.checkable = true;
        state.checked = manner.checked();
    }
    return state;
}

QStringList TAccessiblePainted::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (manner.press)
        names.prepend(pressAction());
    return names;
}

void TAccessiblePainted::doAction(const QString& actionName)
{
    if (actionName != pressAction() || !manner.press)
        return QAccessibleWidget::doAction(actionName);
    // A disabled control still lists Press, but the action then does nothing.
    if (widget()->isEnabled())
        manner.press();
}
