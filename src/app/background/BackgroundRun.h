#pragma once
// TBackgroundRun: the base of every run beside the user-interface thread, the
// demonstrations and the self-tests. It holds what they share: the run's name
// and verdict, the stop flag and pauses, the body run with nothing escaping it (a
// throw fails the verdict), the verdict box at the end, the end announcement the
// run slot's join waits for, and the one way its steps reach the user-interface
// thread. The main window's run slot stops and joins it before it goes; a run
// still going when destroyed is stopped and joined here.

#include "app/background/RunVerdict.h"
#include "app/background/StopAwarePause.h"

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class TMessageBundle;

class TBackgroundRun : public QThread {
public:
    // name: the Test menu's text of the run, for the verdict; bundle: the texts of
    // the verdict box's caption (none: the English ones).
    explicit TBackgroundRun(std::string name, const TMessageBundle* bundle = nullptr);
    ~TBackgroundRun() override;

    const std::string& getName() const { return verdict.getName(); }
    // Asks the body to end at its next pause or step; from any thread.
    void requestStop() { pauses->requestStop(); }
    bool isStopRequested() const { return pauses->isStopRequested(); }
    // On the user-interface thread: asks the run to stop and waits for it, serving
    // its calls meanwhile; nothing when it does not run.
    void stopAndJoin();

    // The body has returned or thrown.
    bool hasEnded() const { return ended; }
    bool hasFailed() const { return verdict.hasFailed(); }
    std::string getFailure() const { return verdict.getFailure(); }
    // After the end: true when nothing failed and no stop was requested.
    virtual bool hasPassed() const { return ended && !hasFailed() && !isStopRequested(); }
    // The verdict's text, as its box shows it.
    virtual std::string verdictText() const;
    // False: no verdict box at the end (the caller reads the verdict).
    void setShowsVerdict(bool shows) { showsVerdict = shows; }

    // Replaces the pauses' sleep (milliseconds), for tests.
    void setSleeper(std::function<void(int)> sleeper) { pauses->setSleeper(std::move(sleeper)); }

protected:
    // The run's body, on its own thread. It ends early when it failed or a stop
    // was requested.
    virtual void Execute() = 0;
    // After the body threw, on the run's thread, before the verdict box.
    virtual void afterThrow() {}

    // Runs call on the user-interface thread and waits for it (directly when
    // already there). From the run's own thread it waits first while the run is
    // held, and a call that reaches the user-interface thread while a hold stands
    // waits for it too. False when call threw, with what it threw in `what`.
    bool synchronised(const std::function<void()>& call, std::string* what = nullptr);
    // The run fails at `where` with `what`; the first failure is kept.
    void fail(const std::string& where, const std::string& what) { verdict.fail(where, what); }
    // Sleeps on the run's thread; a stop request cuts it short.
    void pause(int milliseconds) { pauses->pause(milliseconds); }

    TRunVerdict verdict;
    // Shared with calls on their way to the user-interface thread, which may
    // arrive after the run is gone.
    std::shared_ptr<TStopAwarePause> pauses = std::make_shared<TStopAwarePause>();

private:
    void run() final;

    const TMessageBundle* captionBundle;
    std::atomic<bool> ended{false};
    bool showsVerdict = true;
};
