#pragma once
// TColoredBoxSet, TColoredBox and TKeyBox: the header columns of the period panel
// (a play button over a box coloured by the kind of group) and the box at the start
// of the strip with the piece's clef, key signature and time signature.

#include "editor/widgets/Buttons.h"
#include "editor/canvas/MotiveCanvas.h"
#include "editor/drawing/NotePainter.h"
#include "editor/period/PlayPanel.h"
#include "model/InstanceCounter.h"
#include "model/Key.h"
#include "model/Measure.h"

#include <cstdint>

// The kinds of group a header column stands for.
enum TGroupKind : std::uint8_t { GROUP_PERIOD = 0, GROUP_SENTENCE = 1, GROUP_PHRASE = 2 };

class TColoredBox : public TCommonBufferedPanel {
public:
    static constexpr int kGlyphLeft = 2;
    static constexpr int kGlyphTop = 2;

    TColoredBox(QWidget* owner, std::uint8_t kind, std::uint8_t labelCode);

    void paintToBuffer() override;
    // The fill of a kind; the phrase's for a kind out of range.
    static COLORREF fillColour(std::uint8_t kind);
    static TRect glyphOf(std::uint8_t kind);

    std::uint8_t kind = GROUP_PERIOD;
    // 0 for the period, the sentence's group number 1-4, or the phrase's letter code 5-15.
    std::uint8_t labelCode = 0;

private:
    [[no_unique_address]] TInstanceCounter<"TColoredBox"> m_instances;
};

// A column heading the period, a sentence or a phrase: its play button plays the group.
class TColoredBoxSet : public QWidget, public TButtonListener {
public:
    static constexpr int kColumnWidth = 23;
    static constexpr int kColumnHeight =
        TMotiveCanvas::kCanvasHeight + TPlayPanel::kHeight + TSelectionPanel::kHeight;  // 229

    TColoredBoxSet(QWidget* owner, std::uint8_t kind, std::uint8_t labelCode);

    // Whatever the sender, the column tells its listener about itself.
    void buttonPressed(QWidget* sender) override;
    void setListener(TButtonListener* value) { listener = value; }
    static int getColumnWidth() { return kColumnWidth; }
    static int getColumnHeight() { return kColumnHeight; }
    std::uint8_t getKind() const { return box->kind; }
    std::uint8_t getLabelCode() const { return box->labelCode; }

    TPlayPanel* playPanel = nullptr;  // child
    TColoredBox* box = nullptr;       // child

private:
    void layoutParts();

    TButtonListener* listener = nullptr;  // not owned

    [[no_unique_address]] TInstanceCounter<"TColoredBoxSet"> m_instances;
};

// Draws the staff head on the motives' shared buffer and shows it one pixel lower.
class TKeyBox : public TBaseMotiveCanvas {
public:
    static constexpr int kBoxHeight = TMotiveCanvas::kChordRowTop;  // 180 - 27

    TKeyBox(QWidget* owner, const TMeasure& measure, const TKey& key);

    void paintToBuffer() override;
    // The staff head's width + 2.
    int getBoxWidth();
    static int getBoxHeight() { return kBoxHeight; }

    TMeasure measure;
    TKey key;
    TBasePainter painter;

private:
    // The shared buffer may have been made anew since the last drawing.
    void setUpPainter();
    void drawHead();

    [[no_unique_address]] TInstanceCounter<"TKeyBox"> m_instances;
};
