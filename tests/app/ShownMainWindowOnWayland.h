#pragma once
// The main window shown on Wayland with the program's held pointer in place of
// Qt's, as the program starts there; off Wayland nothing is built (the test
// reruns itself under a compositor).

#include "app/MainWindowFixture.h"
#include "platform/qt/HeldPointerDevice.h"
#include "platform/qt/PointerConfinement.h"
#include "platform/wayland/WaylandPointerHold.h"
#include "support/WaylandHand.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWindow>

#include <memory>
#include <string>

namespace app_test {

// The program's held pointer and its hold, once showMainWindowOnWayland put them in place.
inline platform::HeldPointerDevice& heldPointerDevice()
{
    return dynamic_cast<platform::HeldPointerDevice&>(platform::pointerDevice());
}
inline const platform::WaylandPointerHold& waylandPointerHold()
{
    return dynamic_cast<const platform::WaylandPointerHold&>(heldPointerDevice().pointerHold());
}

// The main window of device 0, no set and level 6 shown on Wayland, exposed.
inline void showMainWindowOnWayland(std::unique_ptr<TMainWindow>& window)
{
    platform::installPointerConfinement(*QCoreApplication::instance());
    ASSERT_EQ(platform::installWaylandPointer(*QCoreApplication::instance()), "");
    writeFile(configPath(), configText(0, "", 6));
    window = std::make_unique<TMainWindow>();
    window->show();
    ASSERT_TRUE(
        testing_support::waitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
}

inline void closeMainWindowOnWayland(std::unique_ptr<TMainWindow>& window)
{
    closeWindow(window);
    platform::replacePointerDevice(nullptr);
}

class ShownMainWindowOnWayland : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (testing_support::onWayland())
            showMainWindowOnWayland(window);
    }
    void TearDown() override
    {
        closeMainWindowOnWayland(window);
        MainWindowTest::TearDown();
    }

    static platform::HeldPointerDevice& device() { return heldPointerDevice(); }
    static const platform::WaylandPointerHold& waylandHold() { return waylandPointerHold(); }

    std::unique_ptr<TMainWindow> window;
};

}  // namespace app_test
