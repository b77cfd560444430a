#pragma once
// What surrounds the variant view: the face it shows the canvas editing modes
// (TColorPanelListener) and the listeners of the four buttons of the motive
// editor window (TCloseButtonListener, TModeButtonListener, TSGIPlayButtonListener,
// THelpButtonListener).

#include "editor/services/BaseActionInterface.h"
#include "editor/widgets/Buttons.h"
#include "model/InstanceCounter.h"

#include <Qt>

#include <string>

class TMotive;
class TScheme;
class TVariantModel;
class TVariantView;

// The variant view as the canvas editing modes see it: a press on a canvas shows
// the popup, every move of the drag is tracked, the release hides it.
class TColorPanelListener {
public:
    virtual ~TColorPanelListener() = default;
    // True when the window was hidden (the caller then plays the motive), false
    // when it stays open as a standing editor or was closed during the drag.
    virtual bool hidePopup() = 0;
    // Shows the editor window at the screen point over the model.
    virtual void showPopup(TScheme* scheme, std::unique_ptr<TVariantModel> model, int x, int y) = 0;
    // Shows the editor window at the screen point over the model as a standing
    // editor, worked with the keys: the pointer is neither held nor moved, and the
    // editor takes the keyboard focus.
    virtual void showStanding(TScheme* scheme, std::unique_ptr<TVariantModel> model, int x, int y) = 0;
    // One move of the drag, in screen pixels.
    virtual void trackMouse(Qt::KeyboardModifiers shift, int x, int y) = 0;
    virtual TVariantModel* getModel() = 0;
    // Closes the editor as its close button does.
    virtual void closeEditor() = 0;
    // The motive goes with its owner: a model that refers to it goes first.
    virtual void letGoOf(const TMotive& motive) = 0;
};

// Close button: closes the editor as the window's own close does.
class TCloseButtonListener : public TButtonListener {
public:
    explicit TCloseButtonListener(TVariantView* view) : view(view) {}
    void buttonPressed(QWidget* sender) override;

    TVariantView* view;

private:
    [[no_unique_address]] TInstanceCounter<"TCloseButtonListener"> m_instances;
};

// Mode button: the model of the other kind for the same motive replaces the
// current model and both strategies.
class TModeButtonListener : public TButtonListener {
public:
    explicit TModeButtonListener(TVariantView* view) : view(view) {}
    void buttonPressed(QWidget* sender) override;

    TVariantView* view;

private:
    [[no_unique_address]] TInstanceCounter<"TModeButtonListener"> m_instances;
};

// Play button: silences the previews and plays the model's motive.
class TSGIPlayButtonListener : public TButtonListener {
public:
    explicit TSGIPlayButtonListener(TVariantView* view) : view(view) {}
    void buttonPressed(QWidget* sender) override;

    TVariantView* view;

private:
    [[no_unique_address]] TInstanceCounter<"TSGIPlayButtonListener"> m_instances;
};

// Help button: the chapter of the kind of model shown.
class THelpButtonListener : public TButtonListener {
public:
    explicit THelpButtonListener(TVariantView* view) : view(view) {}
    void buttonPressed(QWidget* sender) override;

    TVariantView* view;

private:
    [[no_unique_address]] TInstanceCounter<"THelpButtonListener"> m_instances;
};
