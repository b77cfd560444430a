/*
 * Swaps the process-wide message box handler, shows one message and checks where it went: to the
 * handler in place or, with none, to standard error. Each test puts the previous handler back.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(MessageBox, HandlerReceivesTextAndCaption)
{
    std::vector<std::pair<std::string, std::string>> shown;
    auto previous = platform::replaceMessageBoxHandler(
        [&](const std::string& text, const std::string& caption) { shown.emplace_back(text, caption); });
    platform::showMessageBox("Unable to open file\nsong.xml", "Error");
    // Put back before the assertions: a failing ASSERT leaves the test at once, and the handler
    // would stay behind with a reference to the dead `shown`.
    platform::replaceMessageBoxHandler(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Unable to open file\nsong.xml");
    EXPECT_EQ(shown[0].second, "Error");
}

TEST(MessageBox, WithoutAHandlerTheMessageGoesToStandardError)
{
    auto previous = platform::replaceMessageBoxHandler({});
    testing::internal::CaptureStderr();
    platform::showMessageBox("Unable to open file\nsong.xml", "Error");
    const std::string written = testing::internal::GetCapturedStderr();
    platform::replaceMessageBoxHandler(previous);
    EXPECT_EQ(written, "Error: Unable to open file\nsong.xml\n");
}

}  // namespace
