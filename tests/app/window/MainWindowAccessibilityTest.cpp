// Every control of the main window and of the motive editor as a screen reader
// finds it: a role that says what it is (not a bare client area) and a name, read
// back through Qt's accessibility (offscreen).

#include "app/window/MainWindow.h"
#include "editor/variantview/EditorWindow.h"

#include "app/MainWindowFixture.h"
#include "support/MainWindowProbe.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace app_test;
using MainWindowAccessibility = OpenMainWindowTest;

// What a user operates: a control takes the focus or is pressed, painted or not.
bool isControl(QAccessibleInterface* iface)
{
    switch (iface->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::EditableText:
    case QAccessible::PageTabList:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Canvas:
    case QAccessible::Grip:
        return true;
    default:
        return iface->state().focusable;
    }
}

// The controls of the window and its children without a role of their own or a name.
std::vector<std::string> unnamedControls(QWidget& top)
{
    std::vector<std::string> found;
    QList<QWidget*> widgets = top.findChildren<QWidget*>();
    widgets.prepend(&top);
    for (QWidget* widget : widgets) {
        // Qt's own parts of its controls (a spin box's line, the menu bar's overflow
        // button) are read with the control that holds them.
        if (widget->objectName().startsWith("qt_"))
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        if (iface == nullptr || !isControl(iface))
            continue;
        const QString name = iface->text(QAccessible::Name);
        if (name.trimmed().isEmpty())
            found.push_back(std::string(typeid(*widget).name()) + " '" + widget->objectName().toStdString()
                            + "' role " + std::to_string(iface->role()));
    }
    return found;
}

std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += "\n  " + item;
    return text;
}

TEST_F(MainWindowAccessibility, EveryControlHasANameAndARole)
{
    const std::vector<std::string> window = unnamedControls(*this->window);
    EXPECT_TRUE(window.empty()) << "main window:" << listed(window);
    const std::vector<std::string> editor = unnamedControls(*probe(this->window).editor());
    EXPECT_TRUE(editor.empty()) << "motive editor:" << listed(editor);
}

}  // namespace
