#pragma once
// What the program is started with: nothing, or one piece to open (a double click
// on a .mvo file, `motivo piece.mvo`). Qt's own options are taken out by
// QApplication before this reads the rest. A second argument or an unknown option
// is told on the terminal, and the program starts as it does without arguments.

#include <string>
#include <vector>

class TMainWindow;

struct TCommandLine {
    std::string file;       // the piece to open, absolute; empty for none
    std::string complaint;  // for the terminal; empty when all was understood
};

// `arguments` without the program's name; `currentFolder` makes a relative file absolute.
TCommandLine readCommandLine(const std::vector<std::string>& arguments, const std::string& currentFolder);

// Opens the named piece through the window's one open path (File > Open's refusals,
// reasons and report of unknown parts) once its event loop runs; nothing for none.
void openFromCommandLine(TMainWindow& window, const TCommandLine& commandLine);
