/*
 * Exports run in two stages: the content is built in memory as one string, then handed to the
 * atomic writer, so a build that throws ends the export before that write starts. A failure of
 * either stage begins with the same text and path and goes back to the caller.
 */
#include "model/FileResult.h"

#include "model/Utilities.h"
#include "platform/SafeFile.h"

#include <exception>

namespace {

TFileResult writeExportedFile(const std::string& fileName, const std::string& content, const TMessageBundle& bundle)
{
    std::string error;
    if (platform::writeFileAtomically(fileName, content, error))
        return {};
    TFileResult failure = fileFailure(bundle, "save error", fileName);
    failure.message += "\nThe file cannot be written (" + error + ").";
    return failure;
}

}  // namespace

bool showFailure(const TFileResult& result)
{
    if (!result.ok())
        showMessage(result.message, result.caption);
    return result.ok();
}

TFileResult exportFile(const std::string& fileName, const std::function<std::string()>& build, const std::string& kind,
                       const TMessageBundle& bundle)
{
    std::string content;
    try {
        // An empty build throws std::bad_function_call, which the handler also turns into a
        // failure. Exceptions not derived from std::exception pass through to the caller.
        content = build();
    } catch (const std::exception& exception) {
        TFileResult failure = fileFailure(bundle, "save error", fileName);
        failure.message += "\nThe piece cannot be written as " + kind + " (" + exception.what() + ").";
        return failure;
    }
    return writeExportedFile(fileName, content, bundle);
}
