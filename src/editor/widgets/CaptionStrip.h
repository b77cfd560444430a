#pragma once
// TCaptionStrip, a window's title drawn by the window itself: a strip in the
// classic title bar's colours along the window's top, for windows over which the
// window system draws no title bar. It shows the title elided to its width and
// follows every change of it.

#include <QLabel>

class TCaptionStrip : public QLabel {
public:
    static constexpr int kIndent = 5;   // before and after the title
    static constexpr int kPadding = 3;  // above and below the title's line

    // A strip of the given width at the top of window, in window's font made bold.
    TCaptionStrip(QWidget* window, int width);

    // The height it takes: the font's line and the padding above and below.
    int stripHeight() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTitle();
};
