#include "editor/widgets/CaptionStrip.h"

#include "platform/qt/QtColor.h"

#include <QEvent>
#include <QFont>
#include <QPalette>

namespace {

constexpr platform::COLORREF kCaptionColor = 0x800000;  // the classic active title bar
constexpr platform::COLORREF kCaptionTextColor = 0xFFFFFF;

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

bool TCaptionStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::WindowTitleChange)
        showTitle();
    return QLabel::eventFilter(watched, event);
}

void TCaptionStrip::showTitle()
{
    setText(fontMetrics().elidedText(parentWidget()->windowTitle(), Qt::ElideRight, width() - 2 * kIndent));
}
