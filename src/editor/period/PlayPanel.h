#pragma once
// TPlayPanel and TSelectionPanel: the play button and the selection strip that
// stand over a motive card's staff (the play button also heads every group
// column of the period panel).

#include "editor/drawing/BufferedPanels.h"
#include "editor/widgets/Buttons.h"
#include "model/InstanceCounter.h"

// Plays on mouse down, not on release; shows pressed while the button is held and
// playing while its motive or group plays. Tab reaches it (a click leaves the
// focus where it was); Space or Return plays as a click does.
class TPlayPanel : public TFocusButtonPanel {
public:
    static constexpr int kHeight = 28;
    static constexpr int kGlyphWidth = 17;
    static constexpr int kGlyphTop = 4;
    static constexpr COLORREF kLitColour = 0xEEC580;
    static constexpr COLORREF kEdgeColour = 0x808080;

    explicit TPlayPanel(QWidget* owner);

    void paintToBuffer() override;

    void panelMouseDown();
    void panelMouseUp();
    void notifyPressed();
    // Repaints only when the value changes.
    void setPlaying(bool value);
    void setListener(TButtonListener* value) { listener = value; }
    bool isPressed() const { return pressed; }
    bool isPlaying() const { return playing; }
    // Where the play glyph stands in a panel of that width.
    static int glyphLeft(int width) { return (width - kGlyphWidth) / 2; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void pressByKey() override;

private:
    bool pressed = false;
    bool playing = false;
    TButtonListener* listener = nullptr;  // not owned

    [[no_unique_address]] TInstanceCounter<"TPlayPanel"> m_instances;
};

// A click only tells the listener; the owner decides the selected state.
class TSelectionPanel : public TCommonBufferedPanel {
public:
    static constexpr int kHeight = 21;
    static constexpr COLORREF kSelectedColour = 0xFFA0C0;
    static constexpr COLORREF kMarkColour = 0xB1B1B1;
    static constexpr int kMarkWidth = 40;
    static constexpr int kMarkHeight = 8;

    explicit TSelectionPanel(QWidget* owner);

    void paintToBuffer() override;

    void panelMouseDown();
    void notifyPressed();
    // Repaints only when the value changes.
    void setSelected(bool value);
    bool isSelected() const { return selected; }
    void setListener(TButtonListener* value) { listener = value; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool selected = false;
    TButtonListener* listener = nullptr;  // not owned

    [[no_unique_address]] TInstanceCounter<"TSelectionPanel"> m_instances;
};
