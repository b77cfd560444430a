#pragma once
// TCursorShape and the program's own mouse cursors, by the screen cursor ids the controls ask for.

#include <QCursor>

// Screen cursor ids of the program's own cursors.
enum TCursorId : int {
    crMSelect = -23,   // a double-framed rectangle: the selection strip of a card
    crPlay = -25,      // a loudspeaker: canvases and play panels that play on a click
    crIChNote = -26,   // a note above a chord box
    crINote = -27,     // a note with a tick: note entry
    crIChord = -28,    // a chord box with a tick: chord entry
    crIChFNote = -29,  // a chord box and a note with a tick: chords under the notes
    crDelete = -30,    // a struck-out note: note deletion
    crMayak = -31,     // a ring with a cross
};

struct TCursorShape {
    int id;
    const char* file;  // under dataFolder() + kCursorFolder
    int hotX;
    int hotY;
};

// Every own cursor: the arrow pointer's tip is the hot spot, at the top left.
inline constexpr TCursorShape kCursorShapes[] = {
    {crMSelect, "MSELECT.png", 0, 0}, {crPlay, "PLAY.png", 0, 0},     {crIChNote, "ICHNOTE.png", 0, 0},
    {crINote, "INOTE.png", 0, 0},     {crIChord, "ICHORD.png", 0, 0}, {crIChFNote, "ICHFNOTE.png", 0, 0},
    {crDelete, "DELETE.png", 0, 0},   {crMayak, "MAYAK.png", 0, 0},
};

// The cursor of an id, loaded from the program folder on first use and kept. A
// standard id (0 and below, such as -21 the pointing hand) or a missing file gives
// the nearest standard shape, so a cursor never stops the program.
QCursor programCursor(int id);
// Forgets the loaded cursors (tests, a changed program folder).
void clearProgramCursors();
