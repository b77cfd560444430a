#pragma once
// TWMotiveEditor, the motive editor window: a small tool window that stays on top and carries the
// variant view and four picture buttons (help, play, mode, close). The main window
// creates it hidden, once per run; only the view shows and hides it.

#include "editor/widgets/Buttons.h"
#include "model/InstanceCounter.h"

#include <QWidget>

class TBaseActionInterface;
class TBaseService;
class TVariantView;

class TWMotiveEditor : public QWidget {
public:
    static constexpr int kMargin = 5;
    static constexpr int kButtonRowTop = 463;
    static constexpr int kButtonHeight = 26;

    TWMotiveEditor(QWidget* owner, TBaseActionInterface* actions, TBaseService* service);
    ~TWMotiveEditor() override;

    TVariantView* getView() const { return view; }
    TFlatButton* getPlayButton() const { return playButton; }
    TFlatButton* getModeButton() const { return modeButton; }
    TFlatButton* getCloseButton() const { return closeButton; }
    TFlatButton* getHelpButton() const { return helpButton; }

    // The window system's close: the same as the close button.
    void formClose();
    // A double click on the window does nothing.
    void formDblClick() {}

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void createView();
    void createButtons();
    TFlatButton* createButton(const TRect& image, int left, int width, const char* hintKey);

    TVariantView* view = nullptr;  // child
    TBaseService* baseService;
    TBaseActionInterface* actionInterface;
    TFlatButton* playButton = nullptr;
    TFlatButton* modeButton = nullptr;
    TFlatButton* closeButton = nullptr;
    TFlatButton* helpButton = nullptr;
    TFlatGroup flatGroup;
    [[no_unique_address]] TInstanceCounter<"TWMotiveEditor"> m_instances;
};
