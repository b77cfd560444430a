/*
 * Records a run's first failure and words the verdict box's text and caption. The lock covers the
 * failure and its flag, which are read and written together.
 */
#include "app/background/RunVerdict.h"

#include "model/MessageBundle.h"

void TRunVerdict::fail(const std::string& where, const std::string& what)
{
    const std::lock_guard guard(lock);
    if (failed)
        return;
    // With "the test's body" and "an unexpected error", text() later says: failed at the test's
    // body: an unexpected error.
    failure = where + ": " + what;
    failed = true;
}

bool TRunVerdict::hasFailed() const
{
    const std::lock_guard guard(lock);
    return failed;
}

std::string TRunVerdict::getFailure() const
{
    const std::lock_guard guard(lock);
    return failure;
}

void TRunVerdict::setFile(std::string kind, std::string path)
{
    fileKind = std::move(kind);
    filePath = std::move(path);
}

std::string TRunVerdict::text(const std::string& ending) const
{
    std::string verdict = "The self-test \"" + name + "\" ";
    {
        const std::lock_guard guard(lock);
        verdict += failed ? "failed at " + failure + "." : ending;
    }
    if (!filePath.empty())
        verdict += " Its " + fileKind + " is " + filePath + ".";
    return verdict;
}

std::string TRunVerdict::caption(bool passed, const TMessageBundle* bundle) const
{
    // The caller decides passed, so a run can get the error caption without a recorded failure.
    if (passed)
        return name;
    return bundle ? bundle->getText("error") : "Error";
}
