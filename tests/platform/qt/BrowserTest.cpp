// The desktop's opener says why no browser took an address. The test platform
// has no desktop services, so no browser starts here.

#include "platform/qt/Browser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryFile>

#include <string>
#include <vector>

namespace {

TEST(Browser, TheDesktopOpenerGivesItsReason)
{
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        GTEST_SKIP() << "a real desktop would start a browser";
    QTemporaryFile page(QDir::tempPath() + QStringLiteral("/page-XXXXXX.html"));
    ASSERT_TRUE(page.open());
    const QUrl present = QUrl::fromLocalFile(page.fileName());
    const QUrl missing = QUrl::fromLocalFile(page.fileName() + QStringLiteral(".gone"));
    const struct {
        const char* what;
        QUrl url;
        std::string reason;
    } cases[] = {
        {"a missing page", missing, "The page " + missing.toLocalFile().toStdString() + " is missing."},
        {"no desktop to open it", present,
         "No web browser could be started for " + present.toString().toStdString() + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        EXPECT_FALSE(platform::openInBrowser(c.url, reason));
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(Browser, AnInstalledOpenerTakesTheAddressUntilReplaced)
{
    std::vector<QUrl> asked;
    const platform::UrlOpener desktop = platform::replaceUrlOpener([&](const QUrl& url, std::string&) {
        asked.push_back(url);
        return true;
    });
    std::string reason;
    EXPECT_TRUE(platform::openInBrowser(QUrl(QStringLiteral("https://example.org/")), reason));
    EXPECT_EQ(asked, std::vector<QUrl>{QUrl(QStringLiteral("https://example.org/"))});
    EXPECT_TRUE(reason.empty());
    EXPECT_TRUE(platform::replaceUrlOpener(desktop));  // the test's own comes back
}

}  // namespace
