#pragma once
// Worker threads (the demonstrations and the self-tests) touch widgets, the piece
// and the pointer layer only on the user-interface thread, through these.

#include <functional>

class QThread;

// Runs call on the user-interface thread and waits for it (directly when already
// there). Nothing thrown crosses the event loop: false when call threw.
bool runOnUiThread(const std::function<void()>& call);

// Waits on the user-interface thread until thread has finished, serving its
// blocking calls meanwhile (a plain wait would deadlock them), then joins it.
void joinServingUiCalls(QThread& thread);
