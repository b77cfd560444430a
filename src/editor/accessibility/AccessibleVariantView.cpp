#include "editor/accessibility/AccessibleVariantView.h"

#include "editor/accessibility/SpokenMusic.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "engine/VariantModels.h"

namespace {

constexpr int kFirstRowChild = 1;  // child 0 is the announcement

std::vector<TScVariant> rowsOf(const TChoosingHalf& half)
{
    return half.strategy ? spoken::rowsTopDown(half.strategy->getCandidates()) : std::vector<TScVariant>{};
}

}  // namespace

TChoosingHalf choosingHalf(const TVariantView& view)
{
    for (const int half : {view.otherHalf(), view.getCurrentHalf()}) {
        const auto* notes = dynamic_cast<const TNoteVariantStrategy*>(view.getStrategy(half));
        if (notes != nullptr && !notes->isEmpty())
            return {notes, half};
    }
    return {};
}

TAccessibleVariantView::TAccessibleVariantView(TVariantView* view) : QAccessibleWidget(view, QAccessible::List)
{
}

TVariantView* TAccessibleVariantView::view() const
{
    return static_cast<TVariantView*>(widget());
}

QString TAccessibleVariantView::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
        return QAccessibleWidget::text(t);
    TVariantModel* model = view()->getModel();
    return model != nullptr && model->isChordModel() ? QStringLiteral("Chord row") : QStringLiteral("Note rows");
}

int TAccessibleVariantView::childCount() const
{
    return kFirstRowChild + static_cast<int>(rowsOf(choosingHalf(*view())).size());
}

QAccessibleInterface* TAccessibleVariantView::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return parts.at(index, [this](int i) -> QAccessibleInterface* {
        if (i == 0)
            return new TAccessibleAnnouncement(view());
        return new TAccessibleCandidateRow(view(), i - kFirstRowChild);
    });
}

int TAccessibleVariantView::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* part = dynamic_cast<const TAccessiblePart*>(child);
    return part != nullptr && part->getOwner() == widget() && part->getIndex() < childCount() ? part->getIndex() : -1;
}

int TAccessibleVariantView::chosenChild() const
{
    const TChoosingHalf half = choosingHalf(*view());
    const std::vector<TScVariant> rows = rowsOf(half);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].pitch == half.strategy->getHoveredRow())
            return kFirstRowChild + static_cast<int>(i);
    return -1;
}

QAccessibleInterface* TAccessibleVariantView::focusChild() const
{
    return widget()->hasFocus() ? child(chosenChild()) : nullptr;
}

void TAccessibleVariantView::announce(const QString& text)
{
    announcement = text;
    QAccessibleInterface* part = child(0);
    QAccessibleEvent named(part, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(part, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

TAccessibleCandidateRow::TAccessibleCandidateRow(TVariantView* view, int row)
    : TAccessiblePart(view, kFirstRowChild + row), row(row)
{
}

TVariantView* TAccessibleCandidateRow::view() const
{
    return static_cast<TVariantView*>(getOwner());
}

bool TAccessibleCandidateRow::candidate(TScVariant& out) const
{
    if (!isValid())
        return false;
    const std::vector<TScVariant> rows = rowsOf(choosingHalf(*view()));
    if (row >= static_cast<int>(rows.size()))
        return false;
    out = rows[static_cast<std::size_t>(row)];
    return true;
}

QString TAccessibleCandidateRow::text(QAccessible::Text t) const
{
    TScVariant value;
    if (t != QAccessible::Name || !candidate(value) || view()->getModel() == nullptr)
        return {};
    return QString::fromStdString(spoken::candidate(view()->getModel()->getKey(), value));
}

QRect TAccessibleCandidateRow::rect() const
{
    TScVariant value;
    if (!candidate(value))
        return {};
    const int left = choosingHalf(*view()).half == 0 ? 0 : TVariantView::kMiddleX;
    return onScreen(QRect(left, noteview::pitchRowTop(value.pitch), TVariantView::kHalfWidth, noteview::kRowHeight));
}

QAccessible::State TAccessibleCandidateRow::state() const
{
    QAccessible::State state = TAccessiblePart::state();
    state.selectable = true;
    state.focusable = true;
    TScVariant value;
    const TChoosingHalf half = isValid() ? choosingHalf(*view()) : TChoosingHalf{};
    if (half.strategy != nullptr && candidate(value) && value.pitch == half.strategy->getHoveredRow()) {
        state.selected = true;
        state.focused = view()->hasFocus();
    }
    return state;
}

TAccessibleAnnouncement::TAccessibleAnnouncement(TVariantView* view) : TAccessiblePart(view, 0)
{
}

QString TAccessibleAnnouncement::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    const auto* owner = dynamic_cast<TAccessibleVariantView*>(parent());
    return owner ? owner->getAnnouncement() : QString();
}

QRect TAccessibleAnnouncement::rect() const
{
    return isValid() ? onScreen(QRect(0, 0, TVariantView::kViewWidth, noteview::kHeaderBottom)) : QRect();
}
