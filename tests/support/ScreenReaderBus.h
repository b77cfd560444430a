#pragma once
// A test that runs itself again under Xvfb on a private session bus with the
// AT-SPI bus a screen reader reads (at-spi2-core) up, and Qt's bridge to it always
// on as if a reader were running (tests/support/with-screen-reader-bus.sh).

#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testing_support {

// Runs a command on a private session bus with the AT-SPI bus up and Qt's bridge on.
inline std::string screenReaderLauncher()
{
    return std::string("dbus-run-session -- sh '") + MOTIVO_SOURCE_DIR + "/tests/support/with-screen-reader-bus.sh'";
}

// The body of such a test off X11; skipped where the session bus or the AT-SPI
// bus launcher is missing. The caller returns after it.
inline void rerunUnderXvfbForScreenReader()
{
    if (std::system("command -v dbus-run-session >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "dbus-run-session (dbus-daemon) is not installed";
    if (std::system("test -x /usr/libexec/at-spi-bus-launcher") != 0)
        GTEST_SKIP() << "the AT-SPI bus launcher (at-spi2-core) is not installed";
    rerunUnderXvfb({}, screenReaderLauncher());
}

}  // namespace testing_support
