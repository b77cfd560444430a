#pragma once
// TAccessiblePart: a piece of a painted widget that a screen reader reads as an
// object of its own (the edit position of a staff, a candidate row of the motive
// editor, the editor's announcements). It has no QObject: the widget's interface
// makes it, hands it to Qt's registry through childInterface, and deletes it with
// itself, as Qt's own item views do with their cells.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

#include <vector>

class TAccessiblePart : public QAccessibleInterface {
public:
    TAccessiblePart(QWidget* owner, int index) : owner(owner), index(index) {}

    bool isValid() const override { return !owner.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override;

    QWidget* getOwner() const { return owner.data(); }
    int getIndex() const { return index; }

protected:
    // A rectangle of the owner's client area on the screen.
    QRect onScreen(const QRect& local) const;

private:
    QPointer<QWidget> owner;
    int index = 0;  // among the owner's children
};

// The parts of one widget's interface, made on first use and deleted with it.
class TAccessibleParts {
public:
    TAccessibleParts() = default;
    TAccessibleParts(const TAccessibleParts&) = delete;
    TAccessibleParts& operator=(const TAccessibleParts&) = delete;
    ~TAccessibleParts();

    // The part at index, made by make(index) the first time.
    template <typename Make>
    QAccessibleInterface* at(int index, Make make)
    {
        if (index < 0)
            return nullptr;
        if (static_cast<int>(ids.size()) <= index)
            ids.resize(static_cast<std::size_t>(index) + 1, 0);
        QAccessible::Id& id = ids[static_cast<std::size_t>(index)];
        if (id == 0 || QAccessible::accessibleInterface(id) == nullptr)
            id = QAccessible::registerAccessibleInterface(make(index));
        return QAccessible::accessibleInterface(id);
    }

private:
    std::vector<QAccessible::Id> ids;
};
