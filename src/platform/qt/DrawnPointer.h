#pragma once
// A pointer the program draws over its own windows, for when it moves a pointer
// the window system will not move: where the real one is held still (or may not
// be moved by a program at all), this one shows where the program's pointer is.

#include <QMetaObject>
#include <QPoint>

#include <memory>

class QWidget;

namespace platform {

class DrawnPointer {
public:
    DrawnPointer();
    ~DrawnPointer();
    DrawnPointer(const DrawnPointer&) = delete;
    DrawnPointer& operator=(const DrawnPointer&) = delete;

    // Shows the pointer's tip at the global point, over the topmost of the program's
    // windows that holds it; hidden where none does.
    void showAt(QPoint global);
    void hide();
    bool isShown() const;
    // The window it is drawn in, and the tip's place there; for tests.
    QWidget* window() const;
    QPoint tipInWindow() const;

private:
    void forgetPicture();
    void leaveWindow();

    // A child of the window it is drawn in: when that window goes first, Qt deletes
    // the picture with it and the pointer lets go of it (m_windowGone).
    std::unique_ptr<QWidget> m_picture;
    QMetaObject::Connection m_windowGone;
};

// The program's window topmost at the global point: dialogs, popups and tool
// windows lie above the plain windows they belong to. None where no window is.
QWidget* programWindowAt(QPoint global);

}  // namespace platform
