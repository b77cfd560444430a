/*
 * Presents the candidates the view paints as a list of children that follows the view by itself.
 * viewRows is the centre: it reads the strategies of both halves anew at each call, and the child
 * count, the chosen child and a row's text, rectangle and state come from it. A row object holds
 * just its index, so it speaks for another candidate once the candidates change. Announcements
 * take another path: announce stores the text, and child 0 reads it back through its parent.
 */
#include "editor/accessibility/AccessibleVariantView.h"

#include "editor/accessibility/SpokenMusic.h"
#include "editor/variantview/ChordVariantStrategy.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "engine/VariantModels.h"

#include <utility>

namespace {

constexpr int kFirstRowChild = 1;  // child 0 is the announcement

// The half of that kind whose candidates are chosen from, the first of the two
// given that has any; null when neither has.
template <typename Strategy>
std::pair<const Strategy*, int> choosingHalf(const TVariantView& view, int first)
{
    // The halves are 0 and 1, so 1 - first is the other one. A half with another kind of strategy
    // gives null in the cast and is passed over.
    for (const int half : {first, 1 - first}) {
        const auto* strategy = dynamic_cast<const Strategy*>(view.getStrategy(half));
        if (strategy != nullptr && !strategy->isEmpty())
            return {strategy, half};
    }
    return {nullptr, 0};
}

int halfLeft(int half)
{
    return half == 0 ? 0 : TVariantView::kMiddleX;
}

}  // namespace

// Notes are tried first: when a half has note candidates, the chords are not looked at. Without a
// model, or with no candidates in either half, the list is empty.
std::vector<TViewRow> viewRows(TVariantView& view)
{
    std::vector<TViewRow> rows;
    if (view.getModel() == nullptr)
        return rows;
    const TKey key = view.getModel()->getKey();
    if (const auto [notes, half] = choosingHalf<TNoteVariantStrategy>(view, view.otherHalf()); notes != nullptr) {
        // The rectangle comes from the pitch and not from the place in the list, so gaps between
        // candidate pitches do not shift it.
        for (const TScVariant& candidate : spoken::rowsTopDown(notes->getCandidates()))
            rows.push_back({spoken::candidate(key, candidate),
                            QRect(halfLeft(half), noteview::pitchRowTop(candidate.pitch), TVariantView::kHalfWidth,
                                  noteview::kRowHeight),
                            candidate.pitch == notes->getHoveredRow()});
        return rows;
    }
    if (const auto [chords, half] = choosingHalf<TChordVariantStrategy>(view, view.getCurrentHalf()); chords != nullptr) {
        const std::vector<TChord>& candidates = chords->getCandidates();
        const int count = static_cast<int>(candidates.size());
        for (int i = 0; i < count; ++i) {
            // The cell depends on the number of candidates as well as on the index, and its left
            // edge counts from its own half, hence the added halfLeft.
            const TRectWithCheck cell = chordview::cellRect(i, count, half);
            rows.push_back({spoken::chord(key, candidates[static_cast<std::size_t>(i)]),
                            QRect(halfLeft(half) + cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top),
                            i == chords->getSelection().index});
        }
    }
    return rows;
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
    // The announcement counts even when there are no rows; three candidates make four children.
    return kFirstRowChild + static_cast<int>(viewRows(*view()).size());
}

QAccessibleInterface* TAccessibleVariantView::child(int index) const
{
    // This also answers the -1 of chosenChild with null. Rows made while the list was longer stay
    // in parts and are handed out again when it grows.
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
    // The index kept in the part is used instead of a search; a row past the present end gives -1.
    return part != nullptr && part->getOwner() == widget() && part->getIndex() < childCount() ? part->getIndex() : -1;
}

int TAccessibleVariantView::chosenChild() const
{
    const std::vector<TViewRow> rows = viewRows(*view());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].chosen)
            return kFirstRowChild + static_cast<int>(i);
    return -1;
}

QAccessibleInterface* TAccessibleVariantView::focusChild() const
{
    return widget()->hasFocus() ? child(chosenChild()) : nullptr;
}

void TAccessibleVariantView::announce(const QString& text)
{
    // The text is stored before the events, because a reader may ask for the name while it handles
    // them. The range test in child lets 0 through at all times, so the part exists.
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

// A reader may keep a row after the candidates have become fewer; false then leaves out untouched,
// and the callers give an empty answer.
bool TAccessibleCandidateRow::current(TViewRow& out) const
{
    if (!isValid())
        return false;
    std::vector<TViewRow> rows = viewRows(*static_cast<TVariantView*>(getOwner()));
    if (row >= static_cast<int>(rows.size()))
        return false;
    out = std::move(rows[static_cast<std::size_t>(row)]);
    return true;
}

QString TAccessibleCandidateRow::text(QAccessible::Text t) const
{
    TViewRow value;
    if (t != QAccessible::Name || !current(value))
        return {};
    return QString::fromStdString(value.name);
}

QRect TAccessibleCandidateRow::rect() const
{
    TViewRow value;
    return current(value) ? onScreen(value.rect) : QRect();
}

QAccessible::State TAccessibleCandidateRow::state() const
{
    QAccessible::State state = TAccessiblePart::state();
    state.selectable = true;
    state.focusable = true;
    TViewRow value;
    // Selected follows the chosen row, while focused also needs the view to have the keyboard
    // focus, as in focusChild.
    if (current(value) && value.chosen) {
        state.selected = true;
        state.focused = getOwner()->hasFocus();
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
    // The parent is looked up in Qt's registry through the owner widget, since the text lives in
    // the view's interface.
    const auto* owner = dynamic_cast<TAccessibleVariantView*>(parent());
    return owner ? owner->getAnnouncement() : QString();
}

QRect TAccessibleAnnouncement::rect() const
{
    return isValid() ? onScreen(QRect(0, 0, TVariantView::kViewWidth, noteview::kHeaderBottom)) : QRect();
}
