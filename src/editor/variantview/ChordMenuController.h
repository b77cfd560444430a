#pragma once
// The chord strategy's in-view menu: previous motive, motive start, next motive.
// Chords are chosen per measure, so there is no note or measure navigation. It
// stands in a fixed place by the outer side of the current half, below the grid.

#include "editor/variantview/MenuControllers.h"
#include "model/InstanceCounter.h"

class TVariantView;

class TChordMenuController final : public TMenuController {
public:
    enum Item {
        kPreviousMotive = 0,
        kMotiveStart = 1,
        kNextMotive = 2,
    };
    static constexpr int kItemCount = 3;
    // Where it stands: by the right edge of half 1, the left edge of half 0.
    static constexpr int kRightHalfX = kRightmostX;  // 181
    static constexpr int kLeftHalfX = 0;
    static constexpr int kTop = 450 - 134;           // 316

    explicit TChordMenuController(TVariantView* view);
    ~TChordMenuController();

    // Draws at its fixed place in the view's current half; x and y are not used.
    void draw(QPainter& canvas, int x, int y) override;
    void doAction(int item) override;
    void showHint(int item) override;
    // Home, Page Up, Page Down as in the note menu.
    int itemForKey(int key) const override;

private:
    [[no_unique_address]] TInstanceCounter<"TChordMenuController"> m_instances;
};
