#pragma once
// The six relative way panels (THarm...Panel over THarmWayPanel). Each supplies only fillPanels: the engine's relative
// way (engine/WayResults.h) rebuilds the three result motives in place from the
// kept relations, over each result's own chords.

#include "editor/ways/HarmEffectPanel.h"
#include "engine/WayResults.h"

#include <array>

// The sequences: anchors moved by chord tones of each result's chords.
class THarmBaseRepeatPanel : public THarmEffectPanel {
public:
    THarmBaseRepeatPanel(QWidget* owner, TScheme* scheme, TBaseService* service);

    // The first `count` results regenerated with the anchors moved steps[i] chord
    // tones (up when positive), an anchor staying where no tone fits the range.
    void shiftAnchorsByChordTones(const std::array<int, kResultCount>& steps, int count);
};

class THarmSequenceUpPanel : public THarmBaseRepeatPanel {
public:
    using THarmBaseRepeatPanel::THarmBaseRepeatPanel;
    void fillPanels() override;
};

class THarmSequenceDownPanel : public THarmBaseRepeatPanel {
public:
    using THarmBaseRepeatPanel::THarmBaseRepeatPanel;
    void fillPanels() override;
};

// A relative way without shifting of its own: its fillPanels is the engine's way
// on all three results.
class THarmWayPanel : public THarmEffectPanel {
public:
    THarmWayPanel(QWidget* owner, TScheme* scheme, TBaseService* service, TRelativeWay way, bool withMore);
    void fillPanels() override;
    TRelativeWay getWay() const { return way; }

private:
    TRelativeWay way;
};

// Anchors moved by 0, +7, -7 positions; a result whose anchors would leave the
// melody range keeps what it has.
class THarmRepeatPanel : public THarmWayPanel {
public:
    THarmRepeatPanel(QWidget* owner, TScheme* scheme, TBaseService* service);
};

// A piece of each regenerated melody, the three distinct; with "more".
class THarmPiecePanel : public THarmWayPanel {
public:
    THarmPiecePanel(QWidget* owner, TScheme* scheme, TBaseService* service);
};

// Each regenerated melody re-timed, the three distinct; with "more".
class THarmRhythmPanel : public THarmWayPanel {
public:
    THarmRhythmPanel(QWidget* owner, TScheme* scheme, TBaseService* service);
};

// Result 0 with its turns inverted, results 1 and 2 through the other-way.
class THarmOtherPanel : public THarmWayPanel {
public:
    THarmOtherPanel(QWidget* owner, TScheme* scheme, TBaseService* service);
};
