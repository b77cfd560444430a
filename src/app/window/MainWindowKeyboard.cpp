// TMainWindow's keyboard: the window's stops in Tab order, and the cards' menu.
// The stops' own keys live with their controls (the cards and play buttons in the
// period panel, the mode rows, the way tabs, the results).

#include "app/window/MainWindow.h"

#include "app/window/Mnemonics.h"
#include "editor/period/UMotiveSet.h"
#include "editor/ways/EffectMotivePanel.h"
#include "editor/ways/PanelChooser.h"
#include "editor/ways/RawPanel.h"
#include "model/Utilities.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>

#include <algorithm>
#include <exception>

namespace {

// The equality test is needed because a widget is not its own ancestor. A null focus, when no
// widget has it, is within nothing.
bool within(const QWidget* area, const QWidget* focus)
{
    return area != nullptr && focus != nullptr && (area == focus || area->isAncestorOf(focus));
}

}  // namespace

// The order of the vector is the Tab order. Each stop pairs a test for holding the focus with a
// way to enter it. The lambdas keep plain pointers to the present period panel and the shown way's
// panel, so the list is built afresh for each key and must not be stored.
std::vector<TMainWindow::TFocusStop> TMainWindow::focusStops()
{
    std::vector<TFocusStop> stops;
    // One control as a stop of its own.
    auto single = [&stops](QWidget* control) {
        stops.push_back({[control](const QWidget* focus) { return within(control, focus); },
                         [control] { control->setFocus(Qt::TabFocusReason); }});
    };
    // Between deletePeriodPanel and the next rebuild there is no panel, and its two stops drop
    // out.
    if (periodPanel) {
        TPeriodPanel* panel = periodPanel.get();
        stops.push_back({[panel](const QWidget*) { return panel->cardWithFocus() != nullptr; },
                         [panel] { panel->focusCurrentCard(); }});
        stops.push_back({[panel](const QWidget*) { return panel->playButtonHasFocus(); },
                         [panel] { panel->focusPlayButton(); }});
    }
    // The casts give the braced list one element type. A whole row is one stop, entered at its
    // down button.
    for (TButtonGroupPanel* row : {static_cast<TButtonGroupPanel*>(noteModeRow),
                                   static_cast<TButtonGroupPanel*>(rhythmModeRow),
                                   static_cast<TButtonGroupPanel*>(chordModeRow)})
        stops.push_back({[row](const QWidget* focus) { return within(row, focus); }, [row] { row->focusDownButton(); }});
    single(tempoPanel->nameCombo);
    single(tempoPanel->spinBox);
    single(instrList);
    // The set's buttons from the left.
    std::vector<QWidget*> setButtons{modifySetButton, deleteSetButton, newSetButton};
    // Sorted by position, so the Tab order follows if a button is moved in the toolbar.
    std::sort(setButtons.begin(), setButtons.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    for (QWidget* button : setButtons)
        single(button);
    TMotivePanelChooserGroup* tabs = &chooserGroup;
    stops.push_back({[tabs](const QWidget* focus) {
                         for (int i = 0; i < tabs->getChooserCount(); ++i)
                             if (tabs->getChooser(i) == focus)
                                 return true;
                         return false;
                     },
                     [tabs] { tabs->focusPressed(); }});
    // Null when no way panel is shown or it is of another type; entering the stop then does
    // nothing and Tab passes on.
    const auto* shown = dynamic_cast<const TEffectMotivePanel*>(chooserGroup.getShownPanel());
    // The results of all ways count as one stop, but it is entered at the first result of the
    // shown way.
    stops.push_back({[this](const QWidget* focus) {
                         return std::any_of(wayResults.begin(), wayResults.end(),
                                            [focus](const TRawPanel* result) { return within(result, focus); });
                     },
                     [shown] {
                         if (shown != nullptr && shown->getResult(0) != nullptr)
                             shown->getResult(0)->getCanvas()->setFocus(Qt::TabFocusReason);
                     }});
    return stops;
}

bool TMainWindow::focusNextPrevChild(bool next)
{
    const std::vector<TFocusStop> stops = focusStops();
    const int count = static_cast<int>(stops.size());
    const auto holding = [&stops](const QWidget* focus) {
        const auto at = std::find_if(stops.begin(), stops.end(), [focus](const TFocusStop& stop) { return stop.holds(focus); });
        return at == stops.end() ? -1 : static_cast<int>(at - stops.begin());
    };
    // From a control outside the stops, Tab starts at the first and Shift+Tab at the last.
    const int from = holding(QApplication::focusWidget());
    const int start = from >= 0 ? from : (next ? -1 : count);
    // A stop that cannot take the focus now (disabled, hidden) is passed.
    for (int step = 1; step <= count; ++step) {
        // Adding count before the second remainder keeps the index from going negative. With 13
        // stops, Shift+Tab from stop 0 gives -1 % 13 = -1, then 12; from outside, Tab starts at -1
        // and reaches 0, Shift+Tab starts at 13 and reaches 12.
        const int index = ((start + (next ? step : -step)) % count + count) % count;
        // Full circle: no other stop took the focus, so the present one is not entered anew. From
        // outside, from is -1 and every stop is tried.
        if (index == from)
            break;
        stops[static_cast<std::size_t>(index)].enter();
        // enter reports nothing, so success is read from where the focus is now.
        if (holding(QApplication::focusWidget()) == index)
            return true;
    }
    // With the focus already in a stop the key counts as handled although nothing moved; from
    // outside the answer is false.
    return from >= 0;
}

std::unique_ptr<QMenu> TMainWindow::cardMenu(TUMotiveSet& card)
{
    // The window is the menu's parent, but the caller owns the menu; deleting it also takes it off
    // the parent.
    auto menu = std::make_unique<QMenu>(this);
    // The handlers run inside the menu's event loop: nothing may escape them.
    auto guarded = [this](auto body) {
        // The body is copied into the handler, which runs after this method has returned.
        return [this, body] {
            try {
                body();
            } catch (const std::exception& error) {
                showMessage(error.what(), bundle.getText("error"));
            }
        };
    };
    // Becomes null if the grip is destroyed while the menu is open, so the handler tests it again
    // before use.
    const QPointer<TDragged> grip = card.dragGrip;
    QMenu* develop = menu->addMenu(QStringLiteral("Develop by"));
    for (int i = 0; i < chooserGroup.getChooserCount(); ++i) {
        TPanelChooser* tab = chooserGroup.getChooser(i);
        QAction* way = develop->addAction(QString::fromStdString(tab->getCaption()));
        // The menu goes the way of a mouse drag: the tab's drag-over answer enables the entry, and
        // choosing it makes the drop with the card's grip.
        way->setEnabled(chooserGroup.chooserDragOver(tab, grip));
        connect(way, &QAction::triggered, this, guarded([this, tab, grip] {
                    if (grip)
                        chooserGroup.chooserDragDrop(tab, grip, 0, 0);
                }));
    }
    QAction* back = menu->addAction(QStringLiteral("Put back"));
    back->setShortcut(QKeySequence::Paste);
    back->setShortcutVisibleInContextMenu(true);
    // Asked once, as the menu is built; the entry does not follow later changes of the card.
    back->setEnabled(card.canPutBack());
    const QPointer<TUMotiveSet> target = &card;
    connect(back, &QAction::triggered, this, guarded([target] {
                if (target)
                    target->putBack();
            }));
    giveMnemonics(*menu);
    return menu;
}

void TMainWindow::cardMenuAsked(TUMotiveSet& card)
{
    // exec returns only when the menu has closed, so this local pointer keeps it alive long
    // enough.
    const std::unique_ptr<QMenu> menu = cardMenu(card);
    // Under the staff's top left, where a keyboard user looks.
    menu->exec(card.canvas->mapToGlobal(QPoint(0, 0)));
}
