/*
 * Routes trace texts to one process-wide observer and drops them while none is installed. The
 * mutex guards copying and replacing the observer, not calling it.
 */
#include "model/InstanceCounter.h"

#include <mutex>

namespace {

std::mutex observerMutex;
TraceObserver& installedObserver()
{
    static TraceObserver observer;
    return observer;
}

void trace(TraceKind kind, const std::string& text)
{
    TraceObserver observer;
    {
        std::lock_guard lock(observerMutex);
        // The copy is called after the lock is released, so an observer may itself trace or
        // install another without deadlock. A replaced observer can still receive a late call.
        observer = installedObserver();
    }
    if (observer)
        observer(kind, text);
}

}  // namespace

void traceFirstInstance(std::string className) { trace(TraceKind::FirstInstance, className); }
void traceLastInstance(std::string className) { trace(TraceKind::LastInstance, className); }
void traceResourceMessage(std::string message) { trace(TraceKind::Resource, message); }
void traceTestMessage(std::string message) { trace(TraceKind::Test, message); }
void traceScriptLine(std::string line) { trace(TraceKind::ScriptLine, line); }

TraceObserver replaceTraceObserver(TraceObserver observer)
{
    std::lock_guard lock(observerMutex);
    auto previous = std::move(installedObserver());
    installedObserver() = std::move(observer);
    return previous;
}

