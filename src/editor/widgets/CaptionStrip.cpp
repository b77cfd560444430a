/*
 * Paints a window's title in a strip and turns left-button drags on it into window positions. A
 * press records where the pointer and the window are and works out the limits; each move is then
 * measured from that start, clamped and handed to the callback, which does the actual moving.
 * Release or hiding ends the drag and frees the pointer if it was confined. The title is elided
 * again whenever the window's title changes or the close box takes some of its room.
 */
#include "editor/widgets/CaptionStrip.h"

#include "editor/widgets/Buttons.h"
#include "platform/qt/PointerConfinement.h"
#include "platform/qt/QtColor.h"
#include "platform/qt/WindowPlacement.h"

#include <QEvent>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace {

constexpr platform::COLORREF kCaptionColor = 0x800000;  // the classic active title bar
constexpr platform::COLORREF kCaptionTextColor = 0xFFFFFF;
constexpr platform::COLORREF kBevelLight = 0xFFFFFF;
constexpr platform::COLORREF kBevelShadow = 0x808080;
constexpr platform::COLORREF kCrossColor = 0x000000;
constexpr int kCrossInset = 4;

}  // namespace

TCaptionStrip::TCaptionStrip(QWidget* window, int width) : QLabel(window)
{
    QFont bold = window->font();
    bold.setBold(true);
    // The bold font must be set before the geometry and the title, which are both measured with
    // it.
    setFont(bold);
    setIndent(kIndent);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, platform::toQColor(kCaptionColor));
    colours.setColor(QPalette::WindowText, platform::toQColor(kCaptionTextColor));
    setPalette(colours);
    // A label does not fill its background by itself, so the caption colour would not show without
    // this.
    setAutoFillBackground(true);
    setGeometry(0, 0, width, stripHeight());
    showTitle();
    // The window sees its own title change; the strip hears of it there.
    window->installEventFilter(this);
}

int TCaptionStrip::stripHeight() const
{
    return fontMetrics().height() + 2 * kPadding;
}

void TCaptionStrip::addCloseBox(std::function<void()> close, const QString& hint)
{
    box = new TCaptionCloseBox(this);
    const QSize size = box->sizeHint();
    // With a strip 200 wide and 20 high the box is 18 by 16, placed at x = 200 - 2 - 18 = 180 and
    // y = 2.
    box->setGeometry(width() - kBoxMargin - size.width(), (stripHeight() - size.height()) / 2, size.width(),
                     size.height());
    box->setToolTip(hint);
    box->setAccessibleName(hint);
    connect(box, &QAbstractButton::clicked, this, [close = std::move(close)] { close(); });
    // A child added to a window already on screen stays hidden until it is shown.
    box->show();
    // The box has narrowed the title's room, so the text is elided afresh.
    showTitle();
}

// An empty function turns dragging off, since mousePressEvent tests for it.
void TCaptionStrip::moveWindowOnDrag(Moved whenMoved)
{
    moved = std::move(whenMoved);
}

bool TCaptionStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::WindowTitleChange)
        showTitle();
    // The event is only watched and goes on to the window as usual.
    return QLabel::eventFilter(watched, event);
}

int TCaptionStrip::titleWidth() const
{
    // For a strip 200 wide with a box of 18, the title gets 200 - 10 - 20 = 170.
    const int boxSpace = box ? box->width() + kBoxMargin : 0;
    return width() - 2 * kIndent - boxSpace;
}

void TCaptionStrip::showTitle()
{
    setText(fontMetrics().elidedText(parentWidget()->windowTitle(), Qt::ElideRight, titleWidth()));
}

QRect TCaptionStrip::dragBounds(const QRect& freeArea, QSize frame, int stripBottom)
{
    // QRect's right edge is its last pixel, hence the 1. A free area of columns 0 to 1919 and a
    // frame 300 wide give 1620. A frame wider than the area is held at its left edge, which also
    // keeps the range from turning empty.
    const int right = std::max(freeArea.left(), freeArea.right() + 1 - frame.width());
    const int bottom = std::max(freeArea.top(), freeArea.bottom() + 1 - stripBottom);
    return QRect(QPoint(freeArea.left(), freeArea.top()), QPoint(right, bottom));
}

QRect TCaptionStrip::pointerBounds(const QRect& windowBounds, QPoint hold, const QRect& screens)
{
    const QRect inside = screens.adjusted(kScreenEdge, kScreenEdge, -kScreenEdge, -kScreenEdge);
    // Shifting by the hold turns window positions into pointer positions. Window columns 0 to 1620
    // held at 100 give 100 to 1720; held at 0, the screen edge cuts them to 2 to 1620.
    const QRect bounds = windowBounds.translated(hold) & inside;
    // A hold that cannot keep off the edges (a strip wider than the screens) keeps off them still.
    return bounds.isEmpty() ? inside : bounds;
}

QPoint TCaptionStrip::draggedTo(QPoint pointer) const
{
    // Measuring from the start rather than the last move means that a pointer which overshot the
    // limit picks the window up again at the same point. This needs a drag under way.
    const QPoint at = dragWindowStart + (pointer - *dragPointerStart);
    if (dragWindowBounds.isEmpty())
        return at;
    return QPoint(std::clamp(at.x(), dragWindowBounds.left(), dragWindowBounds.right()),
                  std::clamp(at.y(), dragWindowBounds.top(), dragWindowBounds.bottom()));
}

void TCaptionStrip::startDrag(QPoint pointer)
{
    const QWidget* window = this->window();
    dragPointerStart = pointer;
    dragWindowStart = window->pos();
    // Cleared first, so that an early return leaves this drag unlimited instead of using the last
    // one's limits.
    dragWindowBounds = QRect();
    const QScreen* screen = window->screen();
    if (screen == nullptr || screen->availableVirtualGeometry().isEmpty())
        return;
    // (The window's place is its frame's, where the window system draws one.)
    const QRect frame = window->frameGeometry();
    // The strip sits at the window's top, so any system frame above it counts too: 4 pixels of
    // frame and a strip of 20 give 24.
    const int stripBottom = window->geometry().top() - frame.top() + height();
    dragWindowBounds = dragBounds(screen->availableVirtualGeometry(), frame.size(), stripBottom);
    // Where windows are popups beside their owner the compositor places them, and
    // keeping the pointer would take a hold of it.
    if (platform::windowsPlacedBesideOwner())
        return;
    const QRect kept = pointerBounds(dragWindowBounds, pointer - dragWindowStart, screen->virtualGeometry());
    // The clip's right and bottom lie one past the last allowed pixel, while QRect's are that
    // pixel.
    platform::clipCursor({kept.left(), kept.top(), kept.right() + 1, kept.bottom() + 1});
    pointerKept = true;
}

void TCaptionStrip::endDrag()
{
    dragPointerStart.reset();
    // This also runs when no drag is under way, so the clip is released only if this strip set it,
    // and only once.
    if (std::exchange(pointerKept, false))
        platform::releaseCursorClip();
}

void TCaptionStrip::mousePressEvent(QMouseEvent* event)
{
    if (!moved || event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    startDrag(event->globalPosition().toPoint());
    event->accept();
}

void TCaptionStrip::mouseMoveEvent(QMouseEvent* event)
{
    // The recorded start is what marks a drag; without it the move is left to the label.
    if (!dragPointerStart) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    moved(draggedTo(event->globalPosition().toPoint()), false);
    event->accept();
}

void TCaptionStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragPointerStart || event->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    // The position is taken before endDrag, which clears the start that draggedTo reads. The
    // callback comes after it, so it runs with the drag over and the pointer free.
    const QPoint at = draggedTo(event->globalPosition().toPoint());
    endDrag();
    moved(at, true);
    event->accept();
}

// The window stays where the last move put it, and the callback gets no closing call.
void TCaptionStrip::hideEvent(QHideEvent* event)
{
    // Gone mid-drag (the program lost the focus): the release may never come.
    endDrag();
    QLabel::hideEvent(event);
}

TCaptionCloseBox::TCaptionCloseBox(QWidget* strip) : QAbstractButton(strip)
{
    // A click on the box leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

QSize TCaptionCloseBox::sizeHint() const
{
    // The cast is unchecked, so the parent must be a TCaptionStrip.
    const auto* strip = static_cast<const TCaptionStrip*>(parentWidget());
    const int height = strip->stripHeight() - 2 * TCaptionStrip::kBoxMargin;
    return QSize(height + 2, height);
}

void TCaptionCloseBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect face = rect();
    painter.fillRect(face, platform::toQColor(kFaceColor));
    // Raised, or pressed in while the button is down.
    const QColor light = platform::toQColor(isDown() ? kBevelShadow : kBevelLight);
    const QColor shadow = platform::toQColor(isDown() ? kBevelLight : kBevelShadow);
    painter.setPen(light);
    painter.drawLine(face.topLeft(), face.topRight());
    painter.drawLine(face.topLeft(), face.bottomLeft());
    // Drawn second, the shadow takes the two corners it shares with the light edges.
    painter.setPen(shadow);
    painter.drawLine(face.bottomLeft(), face.bottomRight());
    painter.drawLine(face.topRight(), face.bottomRight());
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint(0, 0);
    const QRect cross = face.adjusted(kCrossInset + 1, kCrossInset, -kCrossInset, -kCrossInset).translated(shift);
    painter.setPen(QPen(platform::toQColor(kCrossColor), 1.6));
    // Turned on only now, so the bevel lines stay sharp and just the slanted strokes are smoothed.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}
