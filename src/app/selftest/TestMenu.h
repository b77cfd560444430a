#pragma once
// What the hidden Test menu's items run. The program entry installs them into its
// main window; a window without them (a test of the window alone) runs nothing.

class TMainWindow;

void installSelfTests(TMainWindow& window);
