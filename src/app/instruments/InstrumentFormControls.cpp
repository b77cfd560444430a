// TNameControl, TEditButton and TMuteCheckBox.

#include "app/instruments/InstrumentFormControls.h"

#include "editor/drawing/DrawingHelpers.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Source rectangles, edges in the order left, top, right, bottom, so the button's image measures
// 15 by 12 and the check mark 8 by 8.
constexpr COLORREF kBoxColour = 0xC8D0D4;
constexpr TRect kEditImage{475, 195, 490, 207};
constexpr TRect kCheckImage{505, 199, 513, 207};
// Centres the 8 by 8 mark in the 26 by 24 box: (26 - 8) / 2 = 9 and (24 - 8) / 2 = 8.
constexpr int kCheckLeft = 9;
constexpr int kCheckTop = 8;
const QString kEllipsis = QStringLiteral("...");

}  // namespace

TNameControl::TNameControl(QWidget* owner) : TCommonBufferedPanel(owner)
{
    resize(width(), kHeight);
}

void TNameControl::setText(std::string value)
{
    if (value == text)
        return;
    text = std::move(value);
    // Without a parent the text is only stored, and a later paintToBuffer draws it.
    if (parentWidget())
        paintToBuffer();
}

std::string TNameControl::elideText(const std::string& text, const QFontMetrics& metrics, int room)
{
    QString rest = QString::fromStdString(text);
    if (metrics.horizontalAdvance(rest) <= room)
        return text;
    // With 10 pixels a character and room for 60, "Trumpet" (70) is too wide; "Trumpe..." takes
    // 90, and the loop stops at "Tru...", exactly 60.
    while (!rest.isEmpty()) {
        rest.chop(1);
        if (metrics.horizontalAdvance(rest + kEllipsis) <= room)
            break;
    }
    return (rest + kEllipsis).toStdString();
}

std::string TNameControl::shownText() const
{
    return elideText(text, QFontMetrics(font()), width() - 2 * kMargin);
}

void TNameControl::paintToBuffer()
{
    QPainter& canvas = bufferCanvas();
    // Set before the metrics are read, so that eliding and centring measure the face that is
    // drawn.
    canvas.setFont(font());
    const QFontMetrics metrics = canvas.fontMetrics();
    const QString shown = QString::fromStdString(elideText(text, metrics, width() - 2 * kMargin));
    drawSunkenBox(canvas, kBoxColour, width(), height());
    canvas.setPen(Qt::black);
    const int top = (height() - metrics.height()) / 2;
    // drawText takes the baseline: at height 24, with metrics of height 16 and ascent 13, top is 4
    // and the baseline 17.
    canvas.drawText(kMargin, top + metrics.ascent(), shown);
    flushBuffer();
}

TEditButton::TEditButton(QWidget* owner) : TRealButton(owner, kEditImage, 0, false)
{
    resize(kWidth, kHeight);
}

TMuteCheckBox::TMuteCheckBox(QWidget* owner) : TCommonBufferedPanel(owner)
{
    resize(kWidth, kHeight);
}

void TMuteCheckBox::setChecked(bool value)
{
    if (value == checked)
        return;
    checked = value;
    if (parentWidget())
        paintToBuffer();
}

void TMuteCheckBox::boxMouseDown()
{
    // Inverted before the listener is told, so a listener that calls isChecked reads the new
    // state.
    checked = !checked;
    if (parentWidget())
        paintToBuffer();
    if (listener != nullptr)
        listener->buttonPressed(this);
}

void TMuteCheckBox::mousePressEvent(QMouseEvent*)
{
    boxMouseDown();
}

void TMuteCheckBox::paintToBuffer()
{
    drawSunkenBox(bufferCanvas(), kBoxColour, width(), height());
    if (checked)
        drawGlyph(kCheckLeft, kCheckTop, kCheckImage);
    flushBuffer();
}
