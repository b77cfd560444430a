#pragma once
// The way tabs: TPanelChooser (one caption button), TPanelChooserGroup (the radio
// group that shows the pressed chooser's panel) and TMotivePanelChooserGroup (the
// same, taking motives dragged by a grip and dropped on a chooser). From the
// keyboard the tabs are one stop: the arrow keys move along them in tab order and
// press the tab they reach, Space or Return presses the focused one as a click
// does, and Ctrl+V drops the grip the keyboard took (TDragged::taken) on it.

#include "editor/widgets/Buttons.h"
#include "model/InstanceCounter.h"

#include <string>
#include <vector>

class TMotivePanelBase;
class TMotivePanelChooserGroup;
class TPanelChooserGroup;

class TPanelChooser : public TFocusButtonPanel {
public:
    static constexpr int kCaptionMargin = 8;  // natural width = caption width + this

    // The panel is not owned; the chooser belongs to its owner window.
    TPanelChooser(QWidget* owner, QWidget* panel, const std::string& caption);

    void setPressed(bool value);
    bool isPressed() const { return pressed; }
    int getNaturalWidth();
    void paintToBuffer() override;
    // The mouse-down handler (any button); demonstrations call it directly.
    void panelMouseDown();

    const std::string& getCaption() const { return caption; }
    QWidget* getPanel() const { return panel; }

    QWidget* panel = nullptr;               // not owned
    TButtonListener* group = nullptr;       // not owned; null until added to a group
    TPanelChooserGroup* keyGroup = nullptr;  // not owned; the group the arrow keys walk
    // Set by a motive group: drags over and drops on the chooser go to it.
    TMotivePanelChooserGroup* dropHandler = nullptr;  // not owned

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void pressByKey() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void notifyGroup();

    bool pressed = false;
    std::string caption;

    [[no_unique_address]] TInstanceCounter<"TPanelChooser"> m_instances;
};

class TPanelChooserGroup : public TButtonListener {
public:
    TPanelChooserGroup() = default;
    ~TPanelChooserGroup() override = default;
    TPanelChooserGroup(const TPanelChooserGroup&) = delete;
    TPanelChooserGroup& operator=(const TPanelChooserGroup&) = delete;

    // A chooser was pressed: the others are released and its panel alone shown.
    virtual void choose(QWidget* sender);
    virtual void addChooser(TPanelChooser* chooser);
    void buttonPressed(QWidget* sender) override { choose(sender); }

    // Presses chooser `index` and shows its panel; nothing when out of range or
    // already pressed.
    void selectIndex(int index);
    // The way panel of chooser `index`; null when out of range.
    TMotivePanelBase* getPanel(int index) const;
    TPanelChooser* getChooser(int index) const;
    int getChooserCount() const { return static_cast<int>(choosers.size()); }
    // The keyboard focus to the pressed chooser (the first when none is).
    void focusPressed();
    // The chooser `step` places after (before) the focused one in tab order, the
    // ends holding, takes the focus and is pressed.
    void stepFocus(const TPanelChooser* from, int step);
    // The panel shown, null before any chooser was pressed.
    QWidget* getShownPanel() const { return shownPanel; }

protected:
    std::vector<TPanelChooser*> choosers;  // in the order added; not owned
    QWidget* shownPanel = nullptr;         // not owned

private:
    [[no_unique_address]] TInstanceCounter<"TPanelChooserGroup"> m_instances;
};

class TMotivePanelChooserGroup : public TPanelChooserGroup {
public:
    // The base's, then the chooser takes drags to this group.
    void addChooser(TPanelChooser* chooser) override;

    static TMotivePanelBase* getMotivePanel(const TPanelChooser* chooser);

    // Whether a drag from that source may end on the chooser: a grip of a motive
    // canvas, over a way that accepts motives.
    bool chooserDragOver(TPanelChooser* sender, const TDragged* source) const;
    // A grip of a universal motive canvas dropped on the chooser: the chooser is
    // pressed and, when its way accepts, the way takes a copy of the motive and is
    // shown. The demonstrations call it directly with a result's grip.
    void chooserDragDrop(TPanelChooser* sender, TDragged* source, int x, int y);
    // The drop of the grip the keyboard took, when a drag of it could end on the chooser.
    void chooserPaste(TPanelChooser* sender);

private:
    [[no_unique_address]] TInstanceCounter<"TMotivePanelChooserGroup"> m_instances;
};
