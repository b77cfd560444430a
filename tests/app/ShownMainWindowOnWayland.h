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

class ShownMainWindowOnWayland : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (!testing_support::onWayland())
            return;
        platform::installPointerConfinement(*QCoreApplication::instance());
        ASSERT_EQ(platform::installWaylandPointer(*QCoreApplication::instance()), "");
        writeFile(configPath(), configText(0, "", 6));
        window = std::make_unique<TMainWindow>();
        window->show();
        ASSERT_TRUE(testing_support::waitFor(
            [this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    }
    void TearDown() override
    {
        closeWindow(window);
        platform::replacePointerDevice(nullptr);
        MainWindowTest::TearDown();
    }

    static platform::HeldPointerDevice& device()
    {
        return dynamic_cast<platform::HeldPointerDevice&>(platform::pointerDevice());
    }
    static const platform::WaylandPointerHold& waylandHold()
    {
        return dynamic_cast<const platform::WaylandPointerHold&>(device().pointerHold());
    }

    std::unique_ptr<TMainWindow> window;
};

}  // namespace app_test
