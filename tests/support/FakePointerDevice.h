#pragma once
// A pointer device for tests and benchmarks, put in place with platform::replacePointerDevice.

#include "platform/qt/PointerConfinement.h"

#include <vector>

namespace testing_support {

// A pointer held in memory: tests move it as a hand would and read which warps the
// program made. No window system reports its moves.
class FakePointerDevice final : public platform::PointerDevice {
public:
    explicit FakePointerDevice(platform::TRect screen = {0, 0, 1280, 1024}) : m_screen(screen) {}

    platform::ScreenPoint position() override { return m_position; }
    void warpTo(platform::ScreenPoint point) override
    {
        m_position = point;
        m_warps.push_back(point);
    }
    platform::TRect screenRect() override { return m_screen; }
    void confinementChanged(bool confined) override
    {
        m_confined = confined;
        if (confined)
            ++m_confinementsAsked;
    }

    // A move of the user's hand: not a warp.
    void moveTo(platform::ScreenPoint point) { m_position = point; }
    const std::vector<platform::ScreenPoint>& warps() const { return m_warps; }
    void clearWarps() { m_warps.clear(); }
    // Whether the program confines the pointer now, and how often it asked to.
    bool isConfined() const { return m_confined; }
    int confinementsAsked() const { return m_confinementsAsked; }

private:
    platform::TRect m_screen;
    platform::ScreenPoint m_position;
    std::vector<platform::ScreenPoint> m_warps;
    bool m_confined = false;
    int m_confinementsAsked = 0;
};

}  // namespace testing_support
