#pragma once
// A window that the program places itself (WindowPlacement.h) kept as a window
// manager keeps a tool window of its owner: it stands directly above the owner,
// so that the owner never covers it while the program's dialogs and other
// programs' windows, put above the owner, stand above it too; and it moves along
// when the owner moves, also while it is away: shown again without being placed
// anew, it comes back where it stood beside the owner. On X11, where such a
// window bypasses the manager, it watches the stack itself (x11/X11StackWatch.h);
// where windows are placed beside their owner (Wayland) the window system keeps
// a popup above its owner and with it. Where the manager keeps such a window on
// top of all others (mutter), the window is told to step aside while something
// above the owner covers it, and is watched meanwhile to come back.
//
// On X11 a press on the owner while it is the active window raises it, as a
// manager raises a clicked window: mutter raises none that has the focus, taking
// it for the top one, and without a manager nothing would. So the user who clicks
// the owner out from under another program's window finds the window above it.

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class QWindow;

namespace platform {

class X11StackWatch;

class AboveOwner final : public QObject {
public:
    // Whether the window should step aside (true) or may come back (false): where a
    // window that bypasses the manager is kept above all others, what stands above
    // the owner and covers the window cannot stand above it.
    using Covered = std::function<void(bool)>;

    // For as long as both live; `window` is a top-level window of the program.
    AboveOwner(QWidget& window, QWidget& owner, Covered covered = {});
    ~AboveOwner() override;

    // From now on the window stands above this owner (a window may belong to one
    // window, then to another).
    void setOwner(QWidget& owner);
    QWidget* owner() const { return m_owner; }

    // The owner's frame moved to `frameOrigin` (global): a shown window moves by as much.
    void ownerMovedTo(QPoint frameOrigin);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowShown();
    void windowHidden();
    void coveredChanged(bool covered);

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_owner;
    QPointer<QWindow> m_ownerWindow;  // the owner's top-level window, for its presses (X11)
    Covered m_covered;
    std::unique_ptr<X11StackWatch> m_x11;  // on X11 only
    // Global: where the owner's frame stood when the window last followed it. The
    // display may know of later moves that the window has yet to follow.
    QPoint m_frameAt;
    // When the window went away: its placement count and where the owner's frame
    // stood for the place it had.
    struct Away {
        int placement = 0;
        QPoint frameAt;
    };
    std::optional<Away> m_away;
};

}  // namespace platform
