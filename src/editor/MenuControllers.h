#pragma once
// TMenuController, TNoteMenuController: the in-view menus of the variant view: a column of glyph-sheet items that move
// the editing position (previous motive, motive start, next note ...). A strategy
// draws its menu into the view's back buffer, places it, and hands it the
// pointer's half-local coordinates for hover hints and clicks.

#include "editor/ClipMaker.h"
#include "model/InstanceCounter.h"
#include "platform/Types.h"

#include <string>
#include <vector>

class QPainter;
class TVariantModel;
class TVariantView;

using platform::TRect;

struct TMenuPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TMenuPoint&, const TMenuPoint&) = default;
};

class TMenuController {
public:
    // Where an item moves the editing position.
    enum class TNavigation { PreviousMotive, MotiveStart, MeasureStart, PreviousNote, NextNote, NextMotive };

    // One item: its picture, the picture while highlighted, its hint key and its move.
    struct TItem {
        TRect glyph;
        TRect highlightedGlyph;
        std::string hintKey;
        TNavigation navigation = TNavigation::MotiveStart;
    };

    explicit TMenuController(TVariantView* view);
    virtual ~TMenuController();
    TMenuController(const TMenuController&) = delete;
    TMenuController& operator=(const TMenuController&) = delete;

    // Draws the items stacked downward from (x, y), the highlighted one in its
    // highlighted form, and rebuilds the hit rectangles there.
    virtual void draw(QPainter& canvas, int x, int y);
    // Runs the item's move; the view reloads when the position moved.
    virtual void doAction(int item);
    // The editor caption shows the item's hint; -1 the menu's default hint.
    virtual void showHint(int item);

    // No hit rectangles, no highlight, placement back at (0, 0).
    void clearItems();
    // The hint of the item under the point, or the default hint.
    void hoverAt(int x, int y);
    // The item under the point is highlighted and run; false when none is there.
    bool clickAt(int x, int y);
    // Clears the highlight; true when an item was highlighted.
    bool clearHighlight();

    // Where the owning strategy draws the menu (half-local back-buffer pixels).
    void setPlacement(TMenuPoint point) { placement = point; }
    TMenuPoint getPlacement() const { return placement; }
    // Draws the menu at its placement.
    void drawAtPlacement(QPainter& canvas) { draw(canvas, placement.x, placement.y); }

    int getHighlightedItem() const { return highlighted; }
    // Hit rectangles of the last draw, in item order; empty before one.
    const std::vector<TRectWithCheck>& getItemRects() const { return itemRects; }
    int getItemCount() const { return static_cast<int>(items.size()); }
    const TItem& getItem(int index) const { return items.at(static_cast<std::size_t>(index)); }
    const std::string& getDefaultHintKey() const { return defaultHintKey; }

protected:
    // Subclasses describe their items once, in their constructor.
    void setItems(std::vector<TItem> newItems, std::string newDefaultHintKey);
    // The view's model, null when none is shown.
    TVariantModel* model() const;
    // After an action: the view reloads both halves at the model's new position.
    void reloadView();
    // A navigation that may not move: the view reloads only when it did.
    void reloadViewIf(bool moved);
    // Moves the model's position and reloads the view as the move requires.
    void navigate(TNavigation navigation);

    TVariantView* view;  // not owned

private:
    int itemAt(int x, int y) const;

    std::vector<TItem> items;
    std::string defaultHintKey;
    int highlighted = -1;
    std::vector<TRectWithCheck> itemRects;
    TMenuPoint placement;
    [[no_unique_address]] TInstanceCounter<"TMenuController"> m_instances;
};

// The note strategy's menu: six items from the previous motive to the next motive.
class TNoteMenuController : public TMenuController {
public:
    enum Item {
        kPreviousMotive = 0,
        kMotiveStart = 1,
        kMeasureStart = 2,
        kPreviousNote = 3,
        kNextNote = 4,
        kNextMotive = 5,
    };

    explicit TNoteMenuController(TVariantView* view);
    ~TNoteMenuController() override;

    // Where the menu stands beside the entered note: a few rows above its pitch
    // row and clear of its duration on the outer side.
    static TMenuPoint getOriginNearNote(int pitchRow, int absoluteDuration, int half);
    // Where it stands in a half without candidates.
    static TMenuPoint getDefaultOrigin() { return {90, 110}; }

private:
    [[no_unique_address]] TInstanceCounter<"TNoteMenuController"> m_instances;
};
