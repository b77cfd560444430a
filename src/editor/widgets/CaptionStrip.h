#pragma once
// TCaptionStrip, a window's title drawn by the window itself: a strip in the
// classic title bar's colours along the window's top, for windows over which the
// window system draws no title bar. It shows the title elided to its width and
// follows every change of it. Where the window has nobody else to move or close
// it, the strip does as a title bar does: a drag on it moves the window, and a
// close box (TCaptionCloseBox) at its right end closes it.
//
// A dragged strip stays within reach: whole inside the screens' free area (what
// panels and taskbars leave, as the desktop reports it), while the rest of the
// window may go off below. Where the program places its windows itself (X11) the
// pointer stays on the point of the strip it took hold of, so it never reaches
// the screens' outermost pixels either, where a desktop may flip to another page
// when the button is let go there (fvwm): the window would be left behind on the
// old one while the owner went away with the page.

#include <QAbstractButton>
#include <QLabel>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

class TCaptionCloseBox;

class TCaptionStrip : public QLabel {
public:
    static constexpr int kIndent = 5;   // before and after the title
    static constexpr int kPadding = 3;  // above and below the title's line
    static constexpr int kBoxMargin = 2;  // around the close box

    // Where a drag puts the window (its top-left, global), and whether the drag ended
    // there; the strip's owner moves the window as its window system allows.
    using Moved = std::function<void(QPoint at, bool ended)>;

    // A strip of the given width at the top of window, in window's font made bold.
    TCaptionStrip(QWidget* window, int width);

    // The height it takes: the font's line and the padding above and below.
    int stripHeight() const;

    // A close box at the right end whose click calls `close`, with the hint given.
    void addCloseBox(std::function<void()> close, const QString& hint);
    TCaptionCloseBox* closeBox() const { return box; }
    // From now on a drag on the strip tells where the window goes: the top-left
    // the pointer's way gives it, kept within dragBounds.
    void moveWindowOnDrag(Moved moved);

    // Where a dragged window's top-left may go: the whole strip inside `freeArea`.
    // `frame` is the window's size as placed (its frame's, where the window system
    // draws one) and `stripBottom` the strip's bottom below the frame's top.
    static QRect dragBounds(const QRect& freeArea, QSize frame, int stripBottom);
    // Where the pointer is kept while it holds the strip at `hold` (from the
    // window's top-left): where that point goes within `windowBounds`, and never on
    // the outermost pixels of `screens`.
    static QRect pointerBounds(const QRect& windowBounds, QPoint hold, const QRect& screens);
    static constexpr int kScreenEdge = 2;  // the pixels along the screens' edges (fvwm's page edges: 2 at most)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showTitle();
    int titleWidth() const;
    QPoint draggedTo(QPoint pointer) const;
    void startDrag(QPoint pointer);
    void endDrag();

    TCaptionCloseBox* box = nullptr;  // child
    Moved moved;
    // The drag under way: where the pointer and the window were at its press, and
    // where the window may go (global).
    std::optional<QPoint> dragPointerStart;
    QPoint dragWindowStart;
    QRect dragWindowBounds;
    bool pointerKept = false;  // the drag keeps the pointer on the strip
};

// The close box of a caption strip: a small raised button with a cross, as on a
// classic tool window's title bar.
class TCaptionCloseBox : public QAbstractButton {
public:
    explicit TCaptionCloseBox(QWidget* strip);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
