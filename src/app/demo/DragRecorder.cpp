/*
 * While it exists, demo mode is on and the script lines of the trace are copied into numbered
 * files, one per drag. The constructor hooks into the trace, and the destructor puts the previous
 * observer back.
 */
#include "app/demo/DragRecorder.h"

#include "app/demo/DynamicHelpThread.h"
#include "app/window/ForHelpService.h"
#include "model/ProgramFolders.h"
#include "model/Utilities.h"

#include <filesystem>

TDragRecorder::TDragRecorder(TForHelpService* helpService) : helpService(helpService)
{
    std::error_code ignored;
    std::filesystem::create_directories(programFolder() + kDemoScratchFolder, ignored);
    helpService->setDemoMode(true);
    previous = replaceTraceObserver([this](TraceKind kind, const std::string& text) {
        if (kind == TraceKind::ScriptLine)
            takeLine(text);
        if (previous)
            previous(kind, text);
    });
}

TDragRecorder::~TDragRecorder()
{
    // The installed observer captures this, so it must not outlive the object.
    replaceTraceObserver(previous);
    helpService->setDemoMode(false);
}

std::string TDragRecorder::nextFileName() const
{
    // Before the first drag count is 0, giving recorded1.xml.
    return programFolder() + kDemoScratchFolder + "recorded" + std::to_string(count + 1) + ".xml";
}

void TDragRecorder::takeLine(const std::string& line)
{
    // The view opens every drag with the root's opening line.
    if (line.rfind("<DYNAMIC_HELP>", 0) == 0) {
        file.close();
        file.open(nextFileName(), std::ios::binary | std::ios::trunc);
        ++count;
    }
    // Lines outside a drag, or after a failed open, are dropped.
    if (file.is_open()) {
        file << line;
        file.flush();
    }
    if (line.rfind("</DYNAMIC_HELP>", 0) == 0)
        file.close();
}
