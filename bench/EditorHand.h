#pragma once
// The motive editor as a hand meets it from outside the program: a press on the first
// card's staff opens it beside the card (held while the button is down, standing
// when released before any pass), the candidate view's rows, which of them offer a
// candidate (read off the screen: a candidate's cells are coloured, other rows white
// or the current half's cream), and the gestures whose previews are timed: a click
// on a row of the standing editor, a Ctrl move onto a row of the held editor, an
// Up or Down key in the standing editor a key opened, and
// the pushes against the middle edge that pass into the other half and enter the row.
//
// The view's place is learned at the first show after the program started: the
// editor then puts the pointer in half 0, 50 pixels from the middle line, halfway
// down the view (no note comes before the first card's first position).

#include "ProgramUnderTest.h"
#include "XcbHand.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bench_support {

class EditorHand {
public:
    using Clock = std::chrono::steady_clock;

    EditorHand(XcbHand& hand, const ProgramUnderTest& program) : m_hand(hand), m_program(program) {}

    const ProgramUnderTest& program() const { return m_program; }

    // Presses on the first card's staff and waits until the editor shows; the first
    // time also learns where its view lies. False with `reason` set otherwise.
    bool pressOnCard(std::string& reason);
    // Lets the button go; with `standing`, waits until the editor is seen to stay.
    bool release(bool standing, std::string& reason);

    // The half the pointer is in (the current one while the button is held).
    int pointerHalf();
    // The pitch rows of a half that offer a candidate, top to bottom.
    std::vector<int> candidateRows(int half);
    // The row the pointer is on.
    int pointerRow();

    // A click on the row, in the half's column by the middle line; when it pressed.
    Clock::time_point clickOnRow(int half, int pitch);
    // Moves the pointer onto the row, without Ctrl, at `fromMiddle` pixels from the
    // middle line into the half (a move of the held editor's pointer in its strip).
    void moveOnRow(int half, int pitch, int fromMiddle);
    // With Ctrl held, one move onto the row (pointer kept in its column); then Ctrl
    // goes up and a plain move ends the stepping previews. When it moved.
    Clock::time_point ctrlMoveOntoRow(int pitch);
    // Return on the staff that has the keyboard (the press's card): the standing
    // editor opens there and takes the keyboard. False with `reason` set otherwise.
    bool openByKey(std::string& reason);
    // Up (or Down) in the standing editor: the row above (below) is chosen and
    // heard. When the key went down; none with `reason` set without such a key.
    std::optional<Clock::time_point> keyOntoRow(bool up, std::string& reason);
    // Pushes from the half toward the middle edge on the pointer's row until the
    // program passes the pointer into the other half; the push that passed, none
    // when the program answered no push or none passed.
    std::optional<Clock::time_point> passFrom(int half, std::string& reason);

private:
    int middleX() const;
    int rowMiddleY(int pitch) const;
    bool waitForEditor(bool shown, std::chrono::milliseconds limit);

    XcbHand& m_hand;
    const ProgramUnderTest& m_program;
    // The view's top left, from the editor window's top left.
    std::optional<XcbHand::Point> m_viewOffset;
    ScreenRect m_editor;
};

}  // namespace bench_support
