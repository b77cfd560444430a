#include "platform/qt/PointerConfinement.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QObject>
#include <QPointingDevice>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

ScreenPoint QtPointerDevice::position()
{
    const QPoint point = QCursor::pos();
    return {point.x(), point.y()};
}

void QtPointerDevice::warpTo(ScreenPoint point)
{
    QCursor::setPos(point.x, point.y);
}

TRect QtPointerDevice::screenRect()
{
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    if (desktop.isEmpty())
        return {};
    return {desktop.left(), desktop.top(), desktop.left() + desktop.width(), desktop.top() + desktop.height()};
}

namespace {

using Clock = std::chrono::steady_clock;

struct PendingWarp {
    ScreenPoint at;
    Clock::time_point lapses;
    ScreenPoint from;  // where the pointer was when it was warped
};

// Within the distance a pen may travel between a warp and its next report.
bool near(ScreenPoint a, ScreenPoint b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) < kJudgedWarpDistance;
}

// The confinement of the one pointer. The demonstration threads move the pointer
// too, hence the lock; it is recursive because a window system that delivers the
// echo of a warp at once re-enters through the move filter.
struct Confinement {
    std::recursive_mutex mutex;
    std::unique_ptr<PointerDevice> device;
    std::optional<TRect> clip;  // none: the whole desktop
    // Warps awaiting their echo, oldest first. A warp is rare next to the moves,
    // so a few entries are plenty; the oldest gives way when they run out.
    std::array<PendingWarp, 8> pending{};
    std::size_t pendingCount = 0;
    ScreenPoint lastFound{-1, -1};  // what the last cursorPos() returned
    // The press under way: whether its device's position is absolute, and the
    // warp whose echo came last, judged by the move after it.
    bool pressing = false;
    bool absolute = false;
    std::uint64_t pressCount = 0;
    std::optional<PendingWarp> echoed;

    PointerDevice& pointer()
    {
        if (!device)
            device = std::make_unique<QtPointerDevice>();
        return *device;
    }

    // The clip in force; none when there is no screen to confine to.
    std::optional<TRect> activeClip()
    {
        if (clip)
            return clip;
        const TRect desktop = pointer().screenRect();
        if (desktop.right <= desktop.left || desktop.bottom <= desktop.top)
            return std::nullopt;
        return desktop;
    }

    void forgetPending(std::size_t count)
    {
        std::copy(pending.begin() + static_cast<std::ptrdiff_t>(count),
                  pending.begin() + static_cast<std::ptrdiff_t>(pendingCount), pending.begin());
        pendingCount -= count;
    }

    void forgetLapsed(Clock::time_point now)
    {
        std::size_t lapsed = 0;
        while (lapsed < pendingCount && pending[lapsed].lapses <= now)
            ++lapsed;
        forgetPending(lapsed);
    }

    // The caller knows the pointer is not at the target, so an echo will follow.
    void warpAwaitingEcho(ScreenPoint target, ScreenPoint from)
    {
        if (!pointer().warpsEcho()) {
            pointer().warpTo(target);
            return;
        }
        const auto now = Clock::now();
        forgetLapsed(now);
        if (pendingCount == pending.size())
            forgetPending(1);
        pending[pendingCount++] = {target, now + kWarpEchoTimeout, from};
        pointer().warpTo(target);
    }

    // Brings a pointer found outside the clip back; returns where it is then.
    ScreenPoint confine()
    {
        const ScreenPoint at = pointer().position();
        const auto rect = activeClip();
        if (!rect || absolute)
            return at;
        const ScreenPoint inside = clampInto(at, *rect);
        if (inside != at)
            warpAwaitingEcho(inside, at);
        return inside;
    }

    // The pointer goes where the device puts it for the rest of the press.
    void becomeAbsolute()
    {
        absolute = true;
        echoed.reset();
        pendingCount = 0;
        if (clip) {
            clip.reset();
            pointer().confinementChanged(false);
        }
    }

    // The first move after a warp's echo: a pointer that followed the warp moves
    // on from its target; one that reports itself back where it was before the
    // warp, away from its target, ignores warps.
    void judgeMoveAfterEcho(ScreenPoint reported)
    {
        const std::optional<PendingWarp> warp = std::exchange(echoed, std::nullopt);
        if (warp && pressing && !absolute && near(reported, warp->from) && !near(reported, warp->at))
            becomeAbsolute();
    }

    static ScreenPoint clampInto(ScreenPoint point, const TRect& rect)
    {
        // An empty rectangle holds the pointer at its top left corner.
        return {std::clamp(point.x, rect.left, std::max(rect.left, rect.right - 1)),
                std::clamp(point.y, rect.top, std::max(rect.top, rect.bottom - 1))};
    }
};

Confinement& confinement()
{
    static Confinement state;
    return state;
}

// Sees every pointer move before the window it reached does.
class PointerMoveFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A move reaches its window first and then, from there, the widgets: judging
        // it at the window judges each reported move exactly once.
        if (m_resending || !watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            pressOrRelease(*static_cast<QSinglePointEvent*>(event));
            return false;
        default:
            break;
        }
        if (event->type() != QEvent::MouseMove)
            return false;
        auto* move = static_cast<QMouseEvent*>(event);
        const QPointF global = move->globalPosition();
        const QPoint reported = global.toPoint();
        const MoveJudgement judgement = judgePointerMove({reported.x(), reported.y()});
        switch (judgement.verdict) {
        case MoveVerdict::Deliver:
            return false;
        case MoveVerdict::Drop:
            return true;
        case MoveVerdict::DeliverClamped:
            break;
        }
        // The window sees the move where the pointer now is, as if the window
        // system itself had stopped it at the clip.
        const QPointF at(judgement.at.x, judgement.at.y);
        const QPointF shift = at - global;
        QMouseEvent clamped(QEvent::MouseMove, move->position() + shift, move->scenePosition() + shift, at,
                            move->button(), move->buttons(), move->modifiers(), move->pointingDevice());
        clamped.setTimestamp(move->timestamp());
        m_resending = true;
        QCoreApplication::sendEvent(watched, &clamped);
        m_resending = false;
        return true;
    }

private:
    // The first button down starts a press (Qt's mouse events made from a pen's or
    // a touch's carry that device); the last one up ends it once its handlers ran.
    void pressOrRelease(const QSinglePointEvent& event)
    {
        if (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::TabletPress) {
            if (event.buttons() == event.button())
                pressStarted(isAbsoluteDevice(event.pointingDevice()));
            return;
        }
        if (event.buttons() != Qt::NoButton)
            return;
        const std::uint64_t press = pressCount();
        QMetaObject::invokeMethod(
            this,
            [press] {
                if (press == pressCount())
                    pressEnded();
            },
            Qt::QueuedConnection);
    }
    static std::uint64_t pressCount();

    bool m_resending = false;
};

constexpr char kFilterName[] = "motivo pointer confinement";

std::uint64_t PointerMoveFilter::pressCount()
{
    auto& state = confinement();
    std::lock_guard lock(state.mutex);
    return state.pressCount;
}

}  // namespace

PointerDevice& pointerDevice()
{
    auto& state = confinement();
    std::lock_guard lock(state.mutex);
    return state.pointer();
}

std::unique_ptr<PointerDevice> replacePointerDevice(std::unique_ptr<PointerDevice> device)
{
    auto& state = confinement();
    std::lock_guard lock(state.mutex);
    auto previous = std::move(state.device);
    state.device = std::move(device);
    state.clip.reset();
    state.pendingCount = 0;
    return previous;
}

void clipCursor(const TRect& rect)
{
    auto& state = confinement();
    std::lock_guard lock(state.mutex);
    if (state.absolute)
        return;
    state.clip = rect;
    state.pointer().confinementChanged(true);
    state.confine();
}

void releaseCursorClip()
{
    auto& state = confinement();
    std::lock_guard lock(state.mutex);
    state.clip.reset();
    state.pointer().confinementChanged(false);
    state.confine();
}

TRect clipCursorRect()
{
    auto& state = confinement();
    std::lock_guard lock(state.mutex);
    return state.clip ? *state.clip : state.pointer().screenRect();
}

ScreenPoint cursorPos()
{
    auto& state = confinement();
    std::lock_guard lock(state.mutex);
    state.lastFound = state.confine();
    return state.lastFound;
}

ScreenPoint lastCursorPos()
{
    auto& state = confinement();
    std::lock_guard lock(state.mutex);
    return state.lastFound;
}

void setCursorPos(ScreenPoint point)
{
    auto& state = confinement();
    std::lock_guard lock(state.mutex);
    if (state.absolute)
        return;
    const auto rect = state.activeClip();
    const ScreenPoint target = rect ? Confinement::clampInto(point, *rect) : point;
    // A warp onto the pointer's own position moves nothing and has no echo.
    const ScreenPoint at = state.pointer().position();
    if (at != target)
        state.warpAwaitingEcho(target, at);
}

void handPointerBack()
{
    auto& state = confinement();
    std::lock_guard lock(state.mutex);
    state.pointer().handBack();
}

MoveJudgement judgePointerMove(ScreenPoint reported)
{
    auto& state = confinement();
    std::lock_guard lock(state.mutex);
    state.forgetLapsed(Clock::now());
    // Echoes come in the order of the warps: when one comes, the earlier warps
    // that are still waiting had none.
    for (std::size_t i = 0; i < state.pendingCount; ++i) {
        if (state.pending[i].at == reported) {
            state.echoed = state.pending[i];
            state.forgetPending(i + 1);
            return {MoveVerdict::Drop, reported};
        }
    }
    state.judgeMoveAfterEcho(reported);
    const auto rect = state.activeClip();
    if (!rect || state.absolute)
        return {MoveVerdict::Deliver, reported};
    const ScreenPoint inside = Confinement::clampInto(reported, *rect);
    if (inside == reported)
        return {MoveVerdict::Deliver, reported};
    // The report is already old: confine where the pointer is now.
    state.confine();
    return {MoveVerdict::DeliverClamped, inside};
}

bool pressIsAbsolute()
{
    auto& state = confinement();
    std::lock_guard lock(state.mutex);
    return state.absolute;
}

bool isAbsoluteDevice(const QPointingDevice* device)
{
    if (device == nullptr)
        return false;
    switch (device->type()) {
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
    case QInputDevice::DeviceType::Puck:
    case QInputDevice::DeviceType::TouchScreen:
        return true;
    default:
        return false;
    }
}

void pressStarted(bool absolute)
{
    auto& state = confinement();
    std::lock_guard lock(state.mutex);
    state.pressing = true;
    ++state.pressCount;
    state.echoed.reset();
    state.absolute = false;
    if (absolute)
        state.becomeAbsolute();
}

void pressEnded()
{
    auto& state = confinement();
    std::lock_guard lock(state.mutex);
    state.pressing = false;
    state.absolute = false;
    state.echoed.reset();
}

void disablePointerMoveCompression()
{
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
}

void installPointerConfinement(QCoreApplication& application)
{
    disablePointerMoveCompression();
    if (application.findChild<QObject*>(QString::fromLatin1(kFilterName), Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new PointerMoveFilter(&application);
    filter->setObjectName(QString::fromLatin1(kFilterName));
    application.installEventFilter(filter);
}

}  // namespace platform
