#include "editor/widgets/CaptionStrip.h"

#include "editor/widgets/Buttons.h"
#include "platform/qt/QtColor.h"

#include <QEvent>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include <algorithm>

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
    setFont(bold);
    setIndent(kIndent);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, platform::toQColor(kCaptionColor));
    colours.setColor(QPalette::WindowText, platform::toQColor(kCaptionTextColor));
    setPalette(colours);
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
    box->setGeometry(width() - kBoxMargin - size.width(), (stripHeight() - size.height()) / 2, size.width(),
                     size.height());
    box->setToolTip(hint);
    connect(box, &QAbstractButton::clicked, this, [close = std::move(close)] { close(); });
    box->show();
    showTitle();
}

void TCaptionStrip::moveWindowOnDrag(Moved whenMoved)
{
    moved = std::move(whenMoved);
}

bool TCaptionStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::WindowTitleChange)
        showTitle();
    return QLabel::eventFilter(watched, event);
}

int TCaptionStrip::titleWidth() const
{
    const int boxSpace = box ? box->width() + kBoxMargin : 0;
    return width() - 2 * kIndent - boxSpace;
}

void TCaptionStrip::showTitle()
{
    setText(fontMetrics().elidedText(parentWidget()->windowTitle(), Qt::ElideRight, titleWidth()));
}

QPoint TCaptionStrip::draggedTo(QPoint pointer) const
{
    QPoint at = dragWindowStart + (pointer - *dragPointerStart);
    // As a window manager keeps a title bar within reach: the whole strip on the screens.
    const QWidget* window = this->window();
    const QRect screens = window->screen() ? window->screen()->virtualGeometry() : QRect();
    if (screens.isEmpty())
        return at;
    // (The window's place is its frame's, where the window system draws one.)
    const QRect frame = window->frameGeometry();
    const int stripBottom = window->geometry().top() - frame.top() + height();
    at.setX(std::clamp(at.x(), screens.left(), std::max(screens.left(), screens.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), screens.top(), std::max(screens.top(), screens.bottom() + 1 - stripBottom)));
    return at;
}

void TCaptionStrip::mousePressEvent(QMouseEvent* event)
{
    if (!moved || event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    dragPointerStart = event->globalPosition().toPoint();
    dragWindowStart = window()->pos();
    event->accept();
}

void TCaptionStrip::mouseMoveEvent(QMouseEvent* event)
{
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
    const QPoint at = draggedTo(event->globalPosition().toPoint());
    dragPointerStart.reset();
    moved(at, true);
    event->accept();
}

TCaptionCloseBox::TCaptionCloseBox(QWidget* strip) : QAbstractButton(strip)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

QSize TCaptionCloseBox::sizeHint() const
{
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
    painter.setPen(shadow);
    painter.drawLine(face.bottomLeft(), face.bottomRight());
    painter.drawLine(face.topRight(), face.bottomRight());
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint(0, 0);
    const QRect cross = face.adjusted(kCrossInset + 1, kCrossInset, -kCrossInset, -kCrossInset).translated(shift);
    painter.setPen(QPen(platform::toQColor(kCrossColor), 1.6));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}
