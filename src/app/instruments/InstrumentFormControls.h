#pragma once
// The controls of the instrument-set editor's rows: TNameControl, a label that
// shows an instrument name or a volume; TEditButton, the small button beside it;
// TMuteCheckBox, the mute toggle.

#include "editor/widgets/Buttons.h"
#include "model/InstanceCounter.h"

#include <string>

class QFontMetrics;

class TNameControl : public TCommonBufferedPanel {
public:
    static constexpr int kHeight = 24;
    static constexpr int kMargin = 4;

    explicit TNameControl(QWidget* owner);

    // Stores and repaints a different text; an equal one changes nothing.
    void setText(std::string value);
    const std::string& getText() const { return text; }
    // The text whole when it fits the room, else its longest beginning that fits
    // followed by "..." (just "..." when nothing does).
    static std::string elideText(const std::string& text, const QFontMetrics& metrics, int room);
    // The text as drawn at the control's width.
    std::string shownText() const;

    void paintToBuffer() override;

private:
    std::string text;

    [[no_unique_address]] TInstanceCounter<"TNameControl"> m_instances;
};

class TEditButton : public TRealButton {
public:
    static constexpr int kWidth = 27;
    static constexpr int kHeight = 24;

    explicit TEditButton(QWidget* owner);

private:
    [[no_unique_address]] TInstanceCounter<"TEditButton"> m_instances;
};

class TMuteCheckBox : public TCommonBufferedPanel {
public:
    static constexpr int kWidth = 26;
    static constexpr int kHeight = 24;

    explicit TMuteCheckBox(QWidget* owner);

    // Stores and repaints a different state; never tells the listener.
    void setChecked(bool value);
    bool isChecked() const { return checked; }
    void setListener(TButtonListener* value) { listener = value; }
    // A press with any button: inverts the state, repaints, tells the listener.
    void boxMouseDown();

    void paintToBuffer() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool checked = true;
    TButtonListener* listener = nullptr;  // not owned

    [[no_unique_address]] TInstanceCounter<"TMuteCheckBox"> m_instances;
};
