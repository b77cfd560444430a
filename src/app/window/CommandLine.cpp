/*
 * Reduces the arguments to one absolute path or a complaint, and has the window open that path
 * from its event loop. A complaint comes with an empty file, so openFromCommandLine then does
 * nothing.
 */
#include "app/window/CommandLine.h"

#include "app/window/MainWindow.h"
#include "model/Utilities.h"

#include <QTimer>

#include <exception>
#include <filesystem>

namespace {

constexpr const char* kUsage = "Usage: motivo [FILE]: FILE is a piece (.mvo) to open.";
constexpr const char* kStartingEmpty = "Motivo starts as without arguments.";

std::string complaint(const std::string& problem)
{
    return "motivo: " + problem + "\n" + kUsage + "\n" + kStartingEmpty;
}

}  // namespace

TCommandLine readCommandLine(const std::vector<std::string>& arguments, const std::string& currentFolder)
{
    std::vector<std::string> files;
    bool optionsEnd = false;
    for (const std::string& argument : arguments) {
        // Only the first "--" is dropped: after it "-a.mvo", or another "--", counts as a file.
        if (!optionsEnd && argument == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && argument.size() > 1 && argument.front() == '-') {
            // A lone "-" does not get here; the size check leaves it as a file name.
            return {"", complaint("unknown option '" + argument + "'")};
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() > 1)
        return {"", complaint("one piece at a time: " + std::to_string(files.size()) + " files were named")};
    if (files.empty())
        return {};
    if (files.front().empty())
        return {"", complaint("the file's name is empty")};
    const std::filesystem::path file(files.front());
    // Works on the text alone, without looking at the disk: "../b.mvo" in "/home/a" gives
    // "/home/b.mvo".
    return {(file.is_absolute() ? file : std::filesystem::path(currentFolder) / file).lexically_normal().string(), ""};
}

void openFromCommandLine(TMainWindow& window, const TCommandLine& commandLine)
{
    if (commandLine.file.empty())
        return;
    // The path is copied, as the caller's commandLine may be gone when the timer fires.
    QTimer::singleShot(0, &window, [&window, file = commandLine.file] {
        // A refusal is told by the open itself; nothing may leave the event loop.
        try {
            window.getDocuments().open(file);
        } catch (const std::exception& error) {
            showMessage(error.what(), "Motivo");
        }
    });
}
