#pragma once
// TDragRecorder: the recording switch of the demonstrations' drag scripts. While
// it lives, every drag made by hand in the candidate view is written, as the view
// traces it, to programFolder() + kDemoScratchFolder + "recorded<n>.xml" (n from 1), and
// the view runs in demonstration mode so that its timer adds no pushes the trace
// would miss. The program turns it on when MOTIVO_RECORD_DRAGS is set.

#include "model/InstanceCounter.h"

#include <fstream>
#include <string>

class TForHelpService;

class TDragRecorder {
public:
    explicit TDragRecorder(TForHelpService* helpService);
    ~TDragRecorder();
    TDragRecorder(const TDragRecorder&) = delete;
    TDragRecorder& operator=(const TDragRecorder&) = delete;

    // The file the next drag goes to.
    std::string nextFileName() const;

private:
    void takeLine(const std::string& line);

    TForHelpService* helpService;
    TraceObserver previous;
    std::ofstream file;
    int count = 0;
    [[no_unique_address]] TInstanceCounter<"TDragRecorder"> m_instances;
};
