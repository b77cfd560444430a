/*
 * Says where a staff's motive stands in the form, what it holds and where its edit position is.
 * Each answer is worked out from the canvas and its parents when asked, so a change needs only an
 * event and no update here. The edit position is a child made at the first request and kept in
 * parts. A negative edit time means there is no position, which takes away both its focus and its
 * rectangle.
 */
#include "editor/accessibility/AccessibleCanvas.h"

#include "editor/accessibility/SpokenMusic.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/ColoredBoxes.h"
#include "editor/period/PeriodPanel.h"
#include "editor/period/UMotiveSet.h"
#include "editor/ways/RawPanel.h"

namespace {

// The search begins with the widget itself and ends with null above the top parent.
const TPeriodPanel* panelAbove(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
        if (const auto* panel = dynamic_cast<const TPeriodPanel*>(w))
            return panel;
    return nullptr;
}

}  // namespace

// The direct parent decides the kind of place. A card is then looked up by its pointer in the
// panel's view: found at s = 0 and m = 1, it is in sentence 1 as motive 2, counted within its
// phrase.
std::string canvasPlace(const TUMotiveCanvas& canvas)
{
    if (dynamic_cast<const TRawPanel*>(canvas.parentWidget()) != nullptr)
        return "Way result";
    const auto* card = dynamic_cast<const TUMotiveSet*>(canvas.parentWidget());
    const TPeriodPanel* panel = card ? panelAbove(card) : nullptr;
    if (panel == nullptr)
        return "Motive";
    const std::vector<TSentenceView>& sentences = panel->getView().sentences;
    for (std::size_t s = 0; s < sentences.size(); ++s)
        for (const TPhraseView& phrase : sentences[s].phrases)
            for (std::size_t m = 0; m < phrase.cards.size(); ++m)
                if (phrase.cards[m] == card)
                    return spoken::formPlace(static_cast<int>(s) + 1, phrase.header->getLabelCode(),
                                             static_cast<int>(m) + 1);
    return "Motive";
}

TAccessibleCanvas::TAccessibleCanvas(TUMotiveCanvas* canvas) : QAccessibleWidget(canvas, QAccessible::Canvas)
{
}

TUMotiveCanvas* TAccessibleCanvas::canvas() const
{
    return static_cast<TUMotiveCanvas*>(widget());
}

QString TAccessibleCanvas::text(QAccessible::Text t) const
{
    // An accessible name set on the widget wins over the computed one.
    if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
        return QAccessibleWidget::text(t);
    const TMotive* motive = canvas()->getMotive();
    const std::string content = motive ? spoken::motiveContent(*motive) : "empty";
    return QString::fromStdString(canvasPlace(*canvas()) + ": " + content);
}

QAccessibleInterface* TAccessibleCanvas::child(int index) const
{
    if (index != 0)
        return nullptr;
    return parts.at(0, [this](int) { return new TAccessibleEditPosition(canvas()); });
}

int TAccessibleCanvas::indexOfChild(const QAccessibleInterface* child) const
{
    // Comparing pointers works because parts hands out the same object at each call.
    return child != nullptr && child == this->child(0) ? 0 : -1;
}

QAccessibleInterface* TAccessibleCanvas::focusChild() const
{
    // While the staff has the focus, the reader stands at its edit position.
    return widget()->hasFocus() && canvas()->getEditTime() >= 0 ? child(0) : nullptr;
}

TAccessibleEditPosition::TAccessibleEditPosition(TUMotiveCanvas* canvas) : TAccessiblePart(canvas, 0)
{
}

TUMotiveCanvas* TAccessibleEditPosition::canvas() const
{
    // The owner is null once the widget is deleted, so text and rect test isValid before they come
    // here.
    return static_cast<TUMotiveCanvas*>(getOwner());
}

QString TAccessibleEditPosition::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    const TMotive* motive = canvas()->getMotive();
    return QString::fromStdString(motive ? spoken::editPosition(*motive, canvas()->getEditTime()) : "");
}

QRect TAccessibleEditPosition::rect() const
{
    if (!isValid() || canvas()->getEditTime() < 0)
        return {};
    // The position is a line, so its rectangle is one pixel wide.
    const int x = canvas()->xOfTime(canvas()->getEditTime());
    return onScreen(QRect(x, 0, 1, TUMotiveCanvas::kStaffAreaHeight));
}
