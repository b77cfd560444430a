#pragma once
// Canvas tests: a base whose suite holds the canvases' shared buffer, and a
// universal motive canvas that counts its repaints into the buffer, so a test
// sees whether a change drew the picture again.

#include "editor/EditorFixture.h"

#include "editor/canvas/MotiveCanvas.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "model/Measure.h"

// The sheet is there and the shared buffer holds measures of three quarters.
class CanvasTest : public EditorTest {
protected:
    static void SetUpTestSuite()
    {
        EditorTest::SetUpTestSuite();
        TMotiveCanvas::createSharedBuffer(TMeasure(3, 120));
    }
    static void TearDownTestSuite() { TMotiveCanvas::freeSharedBuffer(); }
};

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
