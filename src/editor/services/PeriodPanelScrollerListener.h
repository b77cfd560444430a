#pragma once
// Told by the period panel after each scroll of its cards.

class TPeriodPanelScrollerListener {
public:
    virtual ~TPeriodPanelScrollerListener() = default;
    virtual void periodPanelScrolled() = 0;
};
