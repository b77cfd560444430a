#pragma once
// TWMotiveEditor, the motive editor window: a small tool window above its owner
// (the main window) that carries the variant view and four picture buttons (help,
// play, mode, close) under a caption strip. The main window creates it hidden, once
// per run; only the view shows and hides it.
//
// On X11 the window bypasses the window manager (platform/qt/WindowPlacement.h
// gives its flags for each window system): the pointer's start point and its
// confinement are computed from the view's place the moment the window shows, and a
// window manager would move a managed window (by its frame, its title bar) after
// that. So the window does itself what the manager did for a tool window: its
// caption strip shows the title, moves the window when dragged and closes it with
// its close box; it stands directly above its owner and moves with it
// (platform/qt/AboveOwner.h); its buttons show their hints though it is never the
// active window; it hides while the owner is hidden or minimised and while the
// program is inactive, and comes back with them.
//
// On Wayland no program places its own windows: the editor is a popup placed
// beside the main window (platform/qt/WindowPlacement.h).

#include "editor/widgets/Buttons.h"
#include "editor/widgets/CaptionStrip.h"
#include "model/InstanceCounter.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace platform {
class AboveOwner;
}
class TBaseActionInterface;
class TBaseService;
class TPlayer;
class TVariantView;

class TWMotiveEditor : public QWidget {
public:
    static constexpr int kMargin = 5;
    static constexpr int kButtonRowTop = 463;  // below the caption strip
    static constexpr int kButtonHeight = 26;
    static constexpr int kContentHeight = 495;  // the view and the buttons under the strip

    TWMotiveEditor(QWidget* parent, TBaseActionInterface* actions, TBaseService* service);
    ~TWMotiveEditor() override;

    TVariantView* getView() const { return view; }
    TFlatButton* getPlayButton() const { return playButton; }
    TFlatButton* getModeButton() const { return modeButton; }
    TFlatButton* getCloseButton() const { return closeButton; }
    TFlatButton* getHelpButton() const { return helpButton; }
    // The strip along the top that shows the window title.
    TCaptionStrip* getCaptionStrip() const { return captionStrip; }
    // Its height: the caption font's line and a margin above and below.
    int captionHeight() const;

    // The window the editor belongs to (the main window), which it stands above,
    // moves and goes away with; set once.
    void followOwner(QWidget* ownerWindow);
    QWidget* getOwner() const { return owner; }
    // The window the editor is about to show over, which it then stands above: a
    // modal window of the program (where alone a press can open it then, as on a
    // dialog's own staff), else the owner.
    QWidget* standOverCurrentWindow();

    // Whether a window it cannot stand under covers it (AboveOwner's news where the
    // window manager keeps the editor on top of all): it steps aside while covered,
    // never in the middle of a press, which would lose its pointer, and comes back
    // once uncovered (and only then).
    void coveredChanged(bool isCovered);
    // A press in the editor or on a card ended (the view tells): a cover that came
    // during it takes the editor aside now, once the release is handled.
    void pressEnded();

    // The window system's close: the same as the close button.
    void formClose();
    // A double click on the window does nothing.
    void formDblClick() {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The editor's keys reach the view also from the window's buttons.
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void createCaptionStrip();
    // Dragged by its strip, the window goes where its window system lets it.
    void stripDragged(QPoint at, bool ended);
    void createView();
    void createButtons();
    TFlatButton* createButton(const TRect& image, int left, int width, const char* hintKey);
    // Owner and program: the editor hides while either is away and returns when both are back.
    void followProgram();
    bool ownerPresent() const;
    void stepAside();
    void comeBack();
    // While the editor shows, the player's device keeps its sound stream open: a
    // press shows it, and the first candidate picked then finds the stream running.
    void holdStream();
    void releaseStream();

    QPointer<QWidget> owner;         // not owned
    std::unique_ptr<platform::AboveOwner> aboveOwner;
    TCaptionStrip* captionStrip = nullptr;  // child
    TVariantView* view = nullptr;    // child
    TBaseService* baseService;
    TBaseActionInterface* actionInterface;
    TFlatButton* playButton = nullptr;
    TFlatButton* modeButton = nullptr;
    TFlatButton* closeButton = nullptr;
    TFlatButton* helpButton = nullptr;
    TPlayer* streamHolder = nullptr;  // the player holding its stream for the editor; not owned
    TFlatGroup flatGroup;
    bool steppedAside = false;  // hidden while the owner or the program was away, or it was covered
    bool programAway = false;   // the program lost the activation it had
    bool covered = false;       // a window it cannot stand under covers it (AboveOwner)
    [[no_unique_address]] TInstanceCounter<"TWMotiveEditor"> m_instances;
};
