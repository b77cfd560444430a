#pragma once
// Worker threads (the demonstrations and the self-tests) touch widgets, the piece
// and the pointer layer only on the user-interface thread, through these.

#include <functional>
#include <string>

class QThread;

// Runs call on the user-interface thread and waits for it (directly when already
// there). Nothing thrown crosses the event loop: false when call threw, with what
// it threw in `what` when given.
bool runOnUiThread(const std::function<void()>& call, std::string* what = nullptr);

// Waits on the user-interface thread until thread has finished, serving its
// blocking calls meanwhile (a plain wait would deadlock them), then joins it.
void joinServingUiCalls(QThread& thread);
