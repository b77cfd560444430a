#include "platform/qt/DrawnPointer.h"

#include <QApplication>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

namespace platform {

namespace {

// The classic arrow, its tip at (0, 0).
const QPolygon& arrowOutline()
{
    static const QPolygon arrow({{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}});
    return arrow;
}

class PointerPicture final : public QWidget {
public:
    explicit PointerPicture(QWidget* window) : QWidget(window)
    {
        // Drawn over the window, never in the way of its own pointer.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        resize(arrowOutline().boundingRect().size() + QSize(1, 1));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawPolygon(arrowOutline());
    }
};

int layerOf(const QWidget* window)
{
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Tool:
    case Qt::Dialog:
    case Qt::Sheet:
        return 1;
    default:
        return 0;
    }
}

}  // namespace

QWidget* programWindowAt(QPoint global)
{
    QWidget* found = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->isMinimized() || !window->geometry().contains(global))
            continue;
        if (!found || layerOf(window) > layerOf(found)
            || (layerOf(window) == layerOf(found) && window == QApplication::activeWindow()))
            found = window;
    }
    return found;
}

DrawnPointer::DrawnPointer() = default;

DrawnPointer::~DrawnPointer()
{
    QObject::disconnect(m_windowGone);
}

void DrawnPointer::forgetPicture()
{
    QObject::disconnect(m_windowGone);
    m_picture.reset();
}

// The window left paints its place at once, before the next window draws the arrow:
// each window's surface is shown as it was last handed over, and one that waits
// for its next frame would show the arrow beside the new one meanwhile.
void DrawnPointer::leaveWindow()
{
    if (!m_picture)
        return;
    QWidget* left = m_picture->parentWidget();
    const QRect place = m_picture->geometry();
    forgetPicture();
    left->repaint(place);
}

void DrawnPointer::showAt(QPoint global)
{
    QWidget* window = programWindowAt(global);
    if (!window) {
        hide();
        return;
    }
    if (!m_picture || m_picture->parentWidget() != window) {
        leaveWindow();
        m_picture = std::make_unique<PointerPicture>(window);
        m_windowGone = QObject::connect(window, &QObject::destroyed, [this] { static_cast<void>(m_picture.release()); });
    }
    m_picture->move(window->mapFromGlobal(global));
    m_picture->show();
    m_picture->raise();
}

void DrawnPointer::hide()
{
    if (m_picture)
        m_picture->hide();
}

bool DrawnPointer::isShown() const
{
    return m_picture && m_picture->isVisible();
}

QWidget* DrawnPointer::window() const
{
    return m_picture ? m_picture->parentWidget() : nullptr;
}

QPoint DrawnPointer::tipInWindow() const
{
    return m_picture ? m_picture->pos() : QPoint();
}

}  // namespace platform
