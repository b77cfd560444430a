/*
 * Gives screen readers an interface for the editor's widgets and tells them when those widgets
 * change. After install has registered createInterface, Qt calls it for an object, and the
 * widget's class decides the answer: the staff and the variant view get interfaces with children,
 * the simpler painted controls a TAccessiblePainted driven by lambdas. The functions after install
 * work the other way: given a widget that changed, they address its interface and report a new
 * name, selection or focus.
 */
#include "editor/accessibility/Accessibility.h"

#include "editor/accessibility/AccessibleCanvas.h"
#include "editor/accessibility/AccessiblePainted.h"
#include "editor/accessibility/AccessibleVariantView.h"
#include "editor/accessibility/SpokenMusic.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/PlayPanel.h"
#include "editor/variantview/VariantView.h"
#include "editor/ways/PanelChooser.h"
#include "editor/widgets/Buttons.h"
#include "engine/VariantModels.h"

#include <QAccessible>

namespace accessibility {

namespace {

using Manner = TAccessiblePainted::Manner;

// The first class that matches decides the role, the fallback name and the callbacks. The lambdas
// hold the bare widget pointer and are called through that same widget's interface.
QAccessibleInterface* paintedInterface(QWidget* widget)
{
    if (auto* button = dynamic_cast<TFlatButton*>(widget))
        return new TAccessiblePainted(button, Manner{QAccessible::Button, QStringLiteral("Button"), [button] {
                                                         button->buttonDown();
                                                         button->buttonUp();
                                                     }, {}});
    if (auto* button = dynamic_cast<TRealButton*>(widget)) {
        Manner manner{QAccessible::Button, QStringLiteral("Button"), [button] {
                          button->buttonDown();
                          button->buttonUp();
                      }, {}};
        // Stickiness is read once, while the interface is made; isDown is asked again at each
        // state query.
        if (button->sticky)
            manner.checked = [button] { return button->isDown(); };
        return new TAccessiblePainted(button, std::move(manner));
    }
    if (auto* panel = dynamic_cast<TPlayPanel*>(widget))
        return new TAccessiblePainted(panel, Manner{QAccessible::Button, QStringLiteral("Play"), [panel] {
                                                        panel->panelMouseDown();
                                                        panel->panelMouseUp();
                                                    }, {}});
    if (auto* strip = dynamic_cast<TSelectionPanel*>(widget))
        return new TAccessiblePainted(strip, Manner{QAccessible::CheckBox, QStringLiteral("Select"),
                                                    [strip] { strip->panelMouseDown(); },
                                                    [strip] { return strip->isSelected(); }});
    // The caption is copied here, so it stays the fallback name for as long as the interface
    // lives.
    if (auto* tab = dynamic_cast<TPanelChooser*>(widget))
        return new TAccessiblePainted(tab, Manner{QAccessible::PageTab, QString::fromStdString(tab->getCaption()),
                                                  [tab] { tab->panelMouseDown(); },
                                                  [tab] { return tab->isPressed(); }});
    // With neither callback the grip offers no Press action and is not checkable.
    if (auto* grip = dynamic_cast<TDragged*>(widget))
        return new TAccessiblePainted(grip, Manner{QAccessible::Grip, QStringLiteral("Drag the motive"), {}, {}});
    // Null lets Qt go on to its other factories and its own default for the widget.
    return nullptr;
}

// Qt asks once per object and keeps the answer.
QAccessibleInterface* createInterface(const QString&, QObject* object)
{
    // Qt asks for objects that are not widgets too; the cast turns those into null and they are
    // left to Qt.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (auto* canvas = dynamic_cast<TUMotiveCanvas*>(widget))
        return new TAccessibleCanvas(canvas);
    if (auto* view = dynamic_cast<TVariantView*>(widget))
        return new TAccessibleVariantView(view);
    return paintedInterface(widget);
}

// The event is built on the interface because a row has no QObject to name. A null target is
// normal: it is what child(-1) returns when no row is chosen.
void send(QAccessibleInterface* target, QAccessible::Event type)
{
    if (target == nullptr)
        return;
    QAccessibleEvent event(target, type);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void install()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(createInterface);
    installed = true;
}

// Qt tells nothing while no reader listens; the events would still be built.
void motiveChanged(TUMotiveCanvas* canvas)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent named(canvas, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

// The name event goes out even when the position has gone, since the child then reads "No edit
// position".
void editPositionChanged(TUMotiveCanvas* canvas)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent named(canvas, QAccessible::NameChanged);
    // Child 0 is the edit position; without this the event would speak of the canvas itself.
    named.setChild(0);
    QAccessible::updateAccessibility(&named);
    // The same condition as in TAccessibleCanvas::focusChild, so the event and a later query agree
    // on where the focus is.
    if (canvas->hasFocus() && canvas->getEditTime() >= 0) {
        QAccessibleEvent focused(canvas, QAccessible::Focus);
        focused.setChild(0);
        QAccessible::updateAccessibility(&focused);
    }
}

// The view has one interface, made at its first change.
void rowChosen(TVariantView* view)
{
    // On the path of every pointer move of the gesture: nothing while no reader listens.
    if (!QAccessible::isActive())
        return;
    // The query makes the interface through createInterface if there is none yet.
    auto* rows = dynamic_cast<TAccessibleVariantView*>(QAccessible::queryAccessibleInterface(view));
    if (rows == nullptr)
        return;
    QAccessibleInterface* row = rows->child(rows->chosenChild());
    send(row, QAccessible::Selection);
    // Focus is reported only while the view has it, so a reader standing at another widget is not
    // pulled away.
    if (view->hasFocus())
        send(row, QAccessible::Focus);
}

void noteEntered(TVariantView* view, const TNote& note)
{
    // The note is spelled in the model's key, so without a model there is nothing to say.
    if (view->getModel() == nullptr)
        return;
    if (auto* editor = dynamic_cast<TAccessibleVariantView*>(QAccessible::queryAccessibleInterface(view)))
        editor->announce(QString::fromStdString("Entered " + spoken::note(view->getModel()->getKey(), note)));
}

}  // namespace accessibility
