/*
 * Turns each press, move or release at a screen point into one synthetic event from a pen or a
 * finger, and has Qt process it before the call returns. The three public calls differ only in the
 * phase they pass to report(), which maps the point into the window and takes the tablet or the
 * touch path by the kind chosen at construction. The two devices are made on first use and shared
 * by all pointers of their kind.
 */
#include "support/AbsolutePointer.h"

#include <QCoreApplication>
#include <QPointingDevice>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace testing_support {

namespace {

// One of each for the process, known to Qt as its input devices are.
const QPointingDevice* registered(QPointingDevice* device)
{
    // The application owns the device from here on, so the static pointers kept by pen() and
    // touchScreen() hold only while that application lives.
    device->setParent(QCoreApplication::instance());
    QWindowSystemInterface::registerInputDevice(device);
    return device;
}

const QPointingDevice& pen()
{
    static const QPointingDevice* device = registered(new QPointingDevice(
        QStringLiteral("test pen"), 7001, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2));
    return *device;
}

const QPointingDevice& touchScreen()
{
    static const QPointingDevice* device = registered(new QPointingDevice(
        QStringLiteral("test touch screen"), 7002, QInputDevice::DeviceType::TouchScreen,
        QPointingDevice::PointerType::Finger,
        QInputDevice::Capability::Position | QInputDevice::Capability::Area | QInputDevice::Capability::NormalizedPosition,
        10, 0));
    return *device;
}

}  // namespace

const QPointingDevice& AbsolutePointer::device() const
{
    return m_kind == Kind::Pen ? pen() : touchScreen();
}

void AbsolutePointer::press(QWindow& window, QPoint global)
{
    report(window, global, Phase::Down);
}

void AbsolutePointer::move(QWindow& window, QPoint global)
{
    report(window, global, Phase::Moved);
}

void AbsolutePointer::release(QWindow& window, QPoint global)
{
    report(window, global, Phase::Up);
}

void AbsolutePointer::report(QWindow& window, QPoint global, Phase phase)
{
    const QPointF local = window.mapFromGlobal(QPointF(global));
    if (m_kind == Kind::Pen) {
        // Qt tells a pen's press, move and release apart by the change in buttons, so a move has
        // to keep the left button down.
        const Qt::MouseButtons buttons = phase == Phase::Up ? Qt::NoButton : Qt::LeftButton;
        const qreal pressure = phase == Phase::Up ? 0.0 : 0.5;
        QWindowSystemInterface::handleTabletEvent(&window, &device(), local, QPointF(global), buttons, pressure, 0, 0,
                                                  0.0, 0.0, 0);
    } else {
        QWindowSystemInterface::TouchPoint point;
        point.id = 1;
        point.state = phase == Phase::Down    ? QEventPoint::State::Pressed
                      : phase == Phase::Moved ? QEventPoint::State::Updated
                                              : QEventPoint::State::Released;
        // Centred on the point in screen coordinates: a finger at (100, 50) covers (98, 48) to
        // (102, 52).
        point.area = QRectF(QPointF(global) - QPointF(2, 2), QSizeF(4, 4));
        point.pressure = phase == Phase::Up ? 0.0 : 1.0;
        QWindowSystemInterface::handleTouchEvent(&window, &device(), {point});
    }
    // Handled now, as the window system's next event would find it.
    QWindowSystemInterface::flushWindowSystemEvents();
}

}  // namespace testing_support
