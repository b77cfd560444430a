#pragma once
// Picture buttons drawn from the glyph sheet (TRealButton, TFlatButton and its
// group) and TDragged, the grip that drags a motive canvas. The buttons take the
// keyboard focus by Tab (never by a click, which leaves it where it was), show it
// with a dotted frame, and Space or Return presses and releases them as a click does.

#include "editor/drawing/BufferedPanels.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

class QKeyEvent;

using platform::COLORREF;

// Told when a picture button is pressed (or released, for the flat buttons' release listener).
class TButtonListener {
public:
    virtual ~TButtonListener() = default;
    virtual void buttonPressed(QWidget* sender) = 0;
};

inline constexpr COLORREF kFaceColor = 0xC8D0D4;

// Space, Return and Enter: the keys that press a focused button.
bool isPressKey(const QKeyEvent* event);
// -1 for Left or Up, 1 for Right or Down, without modifiers; 0 for any other key.
int arrowStep(const QKeyEvent* event);

// A painted control that Tab reaches and a click does not focus: it repaints as
// the focus comes and goes, its picture ends with drawFocusMark, and Space or
// Return calls pressByKey, what a click does; other keys pass to the owner.
class TFocusButtonPanel : public TCommonBufferedPanel {
public:
    explicit TFocusButtonPanel(QWidget* owner);

protected:
    virtual void pressByKey() = 0;
    // The dotted frame inside the edges while the control has the focus.
    void drawFocusMark(QPainter& canvas) const;

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A raised 3-D picture button, sunken while pressed; sticky buttons stay pressed.
class TRealButton : public TFocusButtonPanel {
public:
    TRealButton(QWidget* owner, const TRect& image, std::uint8_t drawMode, bool sticky);
    TRealButton(QWidget* owner, const TRect& normalImage, const TRect& disabledImage, std::uint8_t drawMode,
                bool sticky);

    void paintToBuffer() override;
    void setPressed(bool value);
    // The same as setPressed, under the name the canvases use.
    void setDown(bool value) { setPressed(value); }
    bool isDown() const { return pressed; }
    // Draws the button, at its size, with its top left at (x, y) of the bitmap: for
    // a button that is never parented and that its owner draws into its own picture.
    void drawInto(TCustomBitmap& bitmap, int x, int y, bool enabled) const;
    // The image's inclusive width plus a margin of 3 px on each side.
    int getPreferredWidth() const;

    // The mouse handlers; demonstrations call them directly.
    void buttonDown();
    void buttonUp();

    TRect normalImage;
    TRect disabledImage;
    bool pressed = false;
    TButtonListener* listener = nullptr;  // not owned
    bool sticky = false;
    std::uint8_t drawMode = 0;            // 0 plain, 1 masked, other: no image
    COLORREF faceColour = kFaceColor;
    COLORREF lightColour = 0xFFFFFF;
    COLORREF darkColour = 0x808080;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void pressByKey() override;

private:
    void drawFace(QPainter& canvas, int left, int top, bool enabled) const;

    [[no_unique_address]] TInstanceCounter<"TRealButton"> m_instances;
};

class TFlatGroup;

// A flat toolbar button: a raised frame under the pointer, sunken while pressed.
class TFlatButton : public TFocusButtonPanel {
public:
    TFlatButton(QWidget* owner, const TRect& image);
    TFlatButton(QWidget* owner, const TRect& image, const TRect& disabledImage);
    // The trailing int only tells this form from the previous one.
    TFlatButton(QWidget* owner, const TRect& image, const TRect& downImage, int form);

    void paintToBuffer() override;
    void setImages(const TRect& image);
    void setDown(bool value);
    void clearHover();
    void joinGroup(TFlatGroup& newGroup);

    // The mouse handlers; `right`/`middle` say whether those buttons are held.
    void pointerMoved();
    void buttonDown(bool rightOrMiddleHeld = false);
    void buttonUp(bool rightOrMiddleHeld = false);

    TFlatGroup* group = nullptr;
    TRect normalImage;
    TRect disabledImage;
    TRect downImage;
    bool down = false;
    TButtonListener* pressListener = nullptr;    // not owned
    TButtonListener* releaseListener = nullptr;  // not owned
    bool hover = false;
    bool pressed = false;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void pressByKey() override;

private:
    [[no_unique_address]] TInstanceCounter<"TFlatButton"> m_instances;
};

class TFlatButtonWithID : public TFlatButton {
public:
    TFlatButtonWithID(QWidget* owner, const TRect& image, int id);
    TFlatButtonWithID(QWidget* owner, const TRect& image, const TRect& disabledImage, int id);
    TFlatButtonWithID(QWidget* owner, const TRect& image, const TRect& downImage, int form, int id);

    int id = 0;

private:
    [[no_unique_address]] TInstanceCounter<"TFlatButtonWithID"> m_instances;
};

// Flat buttons of which only one shows the hover frame.
class TFlatGroup {
public:
    void clearHoverExcept(const TFlatButton* keep);

    std::vector<TFlatButton*> buttons;  // not owned

private:
    [[no_unique_address]] TInstanceCounter<"TFlatGroup"> m_instances;
};

// An 11 px grip that drags the control it carries (a motive canvas) by mouse. From
// the keyboard a grip is taken (Ctrl+C on what it carries) and later dropped by
// the drop targets' own code, as if it had been dragged there.
class TDragged : public TCommonBufferedPanel {
public:
    explicit TDragged(QWidget* owner, QWidget* draggedControl = nullptr);

    void paintToBuffer() override;
    static int getWidth() { return 11; }

    // The grip the keyboard took last (UI thread only); null when none was or it is gone.
    static void take(TDragged* grip);
    static TDragged* taken();

    // The grip being dragged in a drag event, or null when the source is something else.
    static TDragged* sourceOf(const QDropEvent* event);
    static TDragged* sourceOf(const QDragEnterEvent* event);

    QWidget* draggedControl = nullptr;  // read by the drop targets

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

private:
    [[no_unique_address]] TInstanceCounter<"TDragged"> m_instances;
};
