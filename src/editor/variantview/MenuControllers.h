#pragma once
// TMenuController, TNoteMenuController: the in-view menus of the variant view: a column of glyph-sheet items that move
// the editing position (previous motive, motive start, next note ...). They are
// drawn into the half's image like the candidates, so they are not controls: a
// menu keeps the hit rectangles of what it drew, and the strategy that owns it
// hands it the pointer's half-local coordinates for hover hints and clicks.
// TChordMenuController (ChordMenuController.h) is the chord strategy's menu.

#include "editor/variantview/ClipMaker.h"
#include "editor/variantview/ViewGeometry.h"
#include "model/InstanceCounter.h"
#include "platform/Types.h"

#include <span>
#include <string>
#include <vector>

class QPainter;
class TVariantModel;
class TVariantView;

using platform::TRect;

struct TMenuPoint {
    int x = 0;  // half-local back-buffer pixels
    int y = 0;
    friend bool operator==(const TMenuPoint&, const TMenuPoint&) = default;
};

class TMenuController {
public:
    // Every item picture is 60 x 40 (inclusive glyph rectangles); neighbours overlap
    // by 2 pixels, so items start 38 pixels apart.
    static constexpr int kItemWidth = 60;
    static constexpr int kItemHeight = 40;
    static constexpr int kItemOverlap = 2;
    // The farthest right an item stands while its picture (copied 59 pixels wide)
    // still lies wholly inside the 240-pixel half.
    static constexpr int kRightmostX = viewgeometry::kHalfWidth + 1 - kItemWidth;

    TMenuController(const TMenuController&) = delete;
    TMenuController& operator=(const TMenuController&) = delete;

    // Draws the menu into a half's back buffer and rebuilds the hit rectangles.
    virtual void draw(QPainter& canvas, int x, int y) = 0;
    // Runs the item's move on the view's model; other numbers do nothing.
    virtual void doAction(int item) = 0;
    // The editor caption shows the item's hint; -1 the menu's default hint.
    virtual void showHint(int item) = 0;
    // The item a key runs (a Qt::Key), -1 for none.
    virtual int itemForKey(int key) const = 0;
    // Runs the key's item; false when the key has none.
    bool keyMove(int key);

    // No hit rectangles, no highlight, origin back at (0, 0). For a strategy that
    // leaves its half.
    void clearItems();
    // Stacks count items downward from (x, y), the highlighted one from
    // highlightedGlyphs, each copied plainly from the glyph sheet.
    void drawItems(QPainter& canvas, int x, int y, std::span<const TRect> normalGlyphs,
                   std::span<const TRect> highlightedGlyphs, int count);
    // The hint of the first item under the point, or the default hint.
    void hoverAt(int x, int y);
    // The first item under the point is highlighted and run; false when none is there.
    bool clickAt(int x, int y);
    // True, with the highlight gone, when an item was highlighted.
    bool clearHighlight();

    // Where the owning strategy wants the menu drawn.
    void setOrigin(TMenuPoint point) { origin = point; }
    TMenuPoint getOrigin() const { return origin; }
    void drawAtOrigin(QPainter& canvas) { draw(canvas, origin.x, origin.y); }

    int getHighlightedItem() const { return highlighted; }
    // Hit rectangles of the last draw, in item order; empty before one.
    const std::vector<TRectWithCheck>& getItems() const { return items; }

protected:
    explicit TMenuController(TVariantView* view);
    // Not virtual: each strategy holds its menu by value and destroys it itself.
    ~TMenuController();

    enum class TNavigation { PreviousMotive, MotiveStart, MeasureStart, PreviousNote, NextNote, NextMotive };
    // Moves the model's position; the view is refreshed always for the starts and,
    // for the moves that may fail, only when the position moved.
    void navigate(TNavigation navigation);
    // The caption through the view, which asks the service only on a change.
    void showHintKey(const std::string& hintKey);
    // The hint of an item (-1: the menu's own, off the items: none) through showHintKey.
    void showItemHint(int item, const std::string& menuHintKey, std::span<const char* const> itemHintKeys);

    TVariantView* view;  // not owned

private:
    int itemAt(int x, int y) const;

    int highlighted = -1;
    std::vector<TRectWithCheck> items;
    TMenuPoint origin;
    [[no_unique_address]] TInstanceCounter<"TMenuController"> m_instances;
};

// The note strategy's menu: six items from the previous motive to the next motive.
class TNoteMenuController final : public TMenuController {
public:
    enum Item {
        kPreviousMotive = 0,
        kMotiveStart = 1,
        kMeasureStart = 2,
        kPreviousNote = 3,
        kNextNote = 4,
        kNextMotive = 5,
    };
    static constexpr int kItemCount = 6;

    explicit TNoteMenuController(TVariantView* view);
    ~TNoteMenuController();

    void draw(QPainter& canvas, int x, int y) override;
    void doAction(int item) override;
    void showHint(int item) override;
    // Left, Right: the previous, next note; Home: the motive's start; Page Up,
    // Page Down: the previous, next motive.
    int itemForKey(int key) const override;

    // Where the menu stands beside the note being entered: a few rows above its
    // pitch row and clear of its duration on the outer side, but always inside the
    // half, however long the note.
    static TMenuPoint getOriginNearNote(int position, int absoluteDuration, int half);
    // Where it stands in a half without candidates.
    static TMenuPoint getDefaultOrigin() { return {90, (450 - 229) / 2}; }

private:
    [[no_unique_address]] TInstanceCounter<"TNoteMenuController"> m_instances;
};
