/*
 * Lays out, hit-tests and runs the menus drawn inside the variant view. A subclass sets its items
 * in its constructor, draw then records a rectangle for each, and hoverAt and clickAt search those
 * rectangles, so nothing can be hit before the first draw. A click passes from doAction to
 * navigate, which moves the position in the view's model and has the view reload.
 */
#include "editor/MenuControllers.h"

#include "editor/BaseService.h"
#include "editor/Bitmaps.h"
#include "editor/DrawingHelpers.h"
#include "editor/Glyphs.h"
#include "editor/NoteVariantStrategy.h"
#include "editor/VariantView.h"
#include "engine/VariantModels.h"
#include "model/Utilities.h"

#include <utility>

TMenuController::TMenuController(TVariantView* view) : view(view) {}

TMenuController::~TMenuController() = default;

void TMenuController::setItems(std::vector<TItem> newItems, std::string newDefaultHintKey)
{
    items = std::move(newItems);
    defaultHintKey = std::move(newDefaultHintKey);
    itemRects.clear();
    highlighted = -1;
}

void TMenuController::draw(QPainter& canvas, int x, int y)
{
    const TCustomBitmap* sheet = getGlyphSheet();
    itemRects.clear();
    itemRects.reserve(items.size());
    int top = y;
    for (int i = 0; i < getItemCount(); ++i) {
        const TItem& item = items[static_cast<std::size_t>(i)];
        const TRect& glyph = i == highlighted ? item.highlightedGlyph : item.glyph;
        drawGlyph(canvas, x, top, glyph, *sheet);
        // Size and hit rectangle come from the normal glyph even when the highlighted one is
        // drawn, so highlighting an item does not shift those below it.
        const int height = rectHeight(item.glyph);
        itemRects.emplace_back(x, top, x + rectWidth(item.glyph), top + height);
        top += height;
    }
}

void TMenuController::showHint(int item)
{
    TBaseService* service = view->getBaseService();
    if (service == nullptr)
        return;
    const bool known = item >= 0 && item < getItemCount();
    service->setEditorCaption(known ? items[static_cast<std::size_t>(item)].hintKey : defaultHintKey);
}

// The items and the default hint stay, so the next draw makes the menu clickable again.
void TMenuController::clearItems()
{
    itemRects.clear();
    highlighted = -1;
    placement = {};
}

int TMenuController::itemAt(int x, int y) const
{
    for (std::size_t i = 0; i < itemRects.size(); ++i)
        if (itemRects[i].contains(x, y))
            return static_cast<int>(i);
    return -1;
}

void TMenuController::hoverAt(int x, int y)
{
    showHint(itemAt(x, y));
}

bool TMenuController::clickAt(int x, int y)
{
    const int item = itemAt(x, y);
    if (item < 0)
        return false;
    // The highlight is set before the action runs, so a redraw during the action already shows it.
    // It lasts until another item is clicked or it is cleared.
    highlighted = item;
    doAction(item);
    return true;
}

bool TMenuController::clearHighlight()
{
    const bool had = highlighted != -1;
    highlighted = -1;
    return had;
}

TVariantModel* TMenuController::model() const
{
    return view->getModel();
}

void TMenuController::reloadView()
{
    view->reloadAtPosition();
}

void TMenuController::reloadViewIf(bool moved)
{
    if (moved)
        reloadView();
}

void TMenuController::doAction(int item)
{
    if (item >= 0 && item < getItemCount())
        navigate(getItem(item).navigation);
}

void TMenuController::navigate(TNavigation navigation)
{
    TVariantModel* m = model();
    if (m == nullptr)
        return;
    // Moves to a neighbouring motive or note report whether they happened, and the view reloads
    // only then. The two moves to a start report nothing here, so they always reload.
    switch (navigation) {
    case TNavigation::PreviousMotive: reloadViewIf(m->toPreviousMotive()); break;
    case TNavigation::MotiveStart:
        m->toMotiveStart();
        reloadView();
        break;
    case TNavigation::MeasureStart:
        m->toMeasureStart();
        reloadView();
        break;
    case TNavigation::PreviousNote: reloadViewIf(m->toPreviousNote()); break;
    case TNavigation::NextNote: reloadViewIf(m->toNextNote()); break;
    case TNavigation::NextMotive: reloadViewIf(m->toNextMotive()); break;
    }
}

TNoteMenuController::TNoteMenuController(TVariantView* view) : TMenuController(view)
{
    const TMenuItemGlyphs& g = glyphRects.menuItemGlyphs;
    // The order must match the indices in the Item enum.
    setItems(
        {
            {g.previousMotive, g.previousMotiveHighlighted, "to the previous motive", TNavigation::PreviousMotive},
            {g.motiveStart, g.motiveStartHighlighted, "to the start of motive", TNavigation::MotiveStart},
            {g.measureStart, g.measureStartHighlighted, "to the start of takt/motive", TNavigation::MeasureStart},
            {g.previousNote, g.previousNoteHighlighted, "to the previous note", TNavigation::PreviousNote},
            {g.nextNote, g.nextNoteHighlighted, "to the next note", TNavigation::NextNote},
            {g.nextMotive, g.nextMotiveHighlighted, "to the next motive", TNavigation::NextMotive},
        },
        "motive editor");
}

TNoteMenuController::~TNoteMenuController() = default;


TMenuPoint TNoteMenuController::getOriginNearNote(int pitchRow, int absoluteDuration, int half)
{
    // The row stays within 25 to 34: pitch row 20 gives 26, 30 is capped at 34, and anything below
    // 19 gives 25.
    int row = pitchRow + 6;
    if (row > 34)
        row = 34;
    if (pitchRow < 19)
        row = 25;
    // Short durations push the menu further out and long ones pull it back. Duration 60 gives n =
    // 2, which becomes 4 and x = 116 in half 1, or 6 and x = 65 in half 0, where x is measured
    // back from the inner edge at 239. Duration 240 gives n = 8, which becomes 5 and x = 145, or 7
    // and x = 36.
    int n = absoluteDuration / 30;
    if (n < 5)
        n += half == 0 ? 4 : 2;
    else
        n -= half == 0 ? 1 : 3;
    return {half == 1 ? 29 * n : 239 - 29 * n, noteview::pitchRowTop(row)};
}
