#pragma once
// The chord strategy's in-view menu: previous motive, motive start, next motive.
// Chords are chosen per measure, so there is no note or measure navigation.

#include "editor/MenuControllers.h"
#include "model/InstanceCounter.h"

class TVariantView;

class TChordMenuController : public TMenuController {
public:
    enum Item {
        kPreviousMotive = 0,
        kMotiveStart = 1,
        kNextMotive = 2,
    };

    explicit TChordMenuController(TVariantView* view);
    ~TChordMenuController() override;

private:
    [[no_unique_address]] TInstanceCounter<"TChordMenuController"> m_instances;
};
