#pragma once
// TRunVerdict: what a self-test run found, as its verdict box says it: the run's
// name, its first failure (where and what, kept under a lock: the run's thread and
// the user-interface thread both reach it) and the file it wrote its report or
// script to.

#include <mutex>
#include <string>

class TMessageBundle;

class TRunVerdict {
public:
    // name: the Test menu's text of the run.
    explicit TRunVerdict(std::string name) : name(std::move(name)) {}

    const std::string& getName() const { return name; }
    // The run failed at `where` with `what`; only the first failure is kept.
    void fail(const std::string& where, const std::string& what);
    bool hasFailed() const;
    // "where: what" of the first failure; empty when none.
    std::string getFailure() const;
    // The file named at the end of the verdict: "Its <kind> is <path>." (a path
    // relative to the program folder).
    void setFile(std::string kind, std::string path);
    // The verdict box's text: "The self-test "<name>" failed at <failure>." when it
    // failed, otherwise "The self-test "<name>" <ending>" (passed, stopped,
    // cancelled, as the run tells), then the file when there is one.
    std::string text(const std::string& ending) const;
    // The verdict box's caption: the run's name when it passed, otherwise the
    // bundle's "error" ("Error" without a bundle).
    std::string caption(bool passed, const TMessageBundle* bundle) const;

private:
    std::string name;
    std::string fileKind;
    std::string filePath;
    mutable std::mutex lock;
    std::string failure;  // empty while none
    bool failed = false;
};
