#pragma once
// TNavigationTreeListener, TNotesBtnGroupListener, TRythmBtnGroupListener and
// TChordBtnGroupListener: what the navigation tree and the three rows of edit-mode
// buttons tell the period panel, which implements all four.

#include <cstdint>

// A node of the tree was clicked; its value names a view item. True when the
// panel scrolled.
class TNavigationTreeListener {
public:
    virtual ~TNavigationTreeListener() = default;
    virtual bool treeItemSelected(int value) = 0;
};

// A button of the note mode row went down: its index is the canvases' TNoteMode
// (0-4 enter notes, 5 deletes).
class TNotesBtnGroupListener {
public:
    virtual ~TNotesBtnGroupListener() = default;
    virtual void noteModeChanged(std::uint8_t mode) = 0;
};

// A button of the rhythm mode row went down: modes 0-3.
class TRythmBtnGroupListener {
public:
    virtual ~TRythmBtnGroupListener() = default;
    virtual void rhythmModeChanged(std::uint8_t mode) = 0;
};

// A button of the chord mode row went down: modes 0-1.
class TChordBtnGroupListener {
public:
    virtual ~TChordBtnGroupListener() = default;
    virtual void chordModeChanged(std::uint8_t mode) = 0;
};
