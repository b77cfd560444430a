#pragma once
// TAccessiblePainted: a control that paints itself (the picture buttons, the play
// and selection strips of the cards, the drag grip) as a screen reader reads it:
// its role, its name (the accessible name, else its hint, else a name for its
// kind), its hint as the description (QAccessibleWidget's), and a press that does
// what a click does.

#include <QAccessibleWidget>

#include <functional>

class TAccessiblePainted : public QAccessibleWidget {
public:
    struct Manner {
        QAccessible::Role role = QAccessible::Button;
        QString kindName;                  // the name when the control has no other
        std::function<void()> press;       // what a click does; none: no action
        std::function<bool()> checked;     // for a control that stays on; none: not checkable
    };

    TAccessiblePainted(QWidget* widget, Manner manner);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    // The widget's actions (QAccessibleWidget's), and Press where a click does something.
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    Manner manner;
};
