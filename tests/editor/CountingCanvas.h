#pragma once
// A universal motive canvas that counts its repaints into the buffer, so a test
// sees whether a change drew the picture again.

#include "editor/UMotiveCanvas.h"

namespace editor_fakes {

class TCountingCanvas : public TUMotiveCanvas {
public:
    using TUMotiveCanvas::TUMotiveCanvas;

    void paintToBuffer() override
    {
        ++paints;
        TUMotiveCanvas::paintToBuffer();
    }

    int paints = 0;
};

}  // namespace editor_fakes
