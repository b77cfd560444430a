// The browser opener: the desktop's opener answers once, when it has ended, by
// its exit status; a missing page and an installed opener answer at once. A fake
// desktop opener stands in for xdg-open, so no browser starts here.

#include "platform/qt/Browser.h"

#include "support/FakeDesktopOpener.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryFile>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Answer = std::pair<bool, std::string>;

// Opens the address and collects the answers that reach `receiver`.
class Asker {
public:
    void open(const QUrl& url)
    {
        platform::openInBrowser(url, &receiver, [this](bool opened, const std::string& reason) {
            answers.emplace_back(opened, reason);
        });
    }
    // Runs the event loop until the first answer (generously, on a loaded machine),
    // then lets everything already posted arrive, so that a second answer would too.
    void waitForAnswer()
    {
        testing_support::waitFor([this] { return !answers.empty(); }, 30000);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QObject receiver;
    std::vector<Answer> answers;
};

QString textOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

class Browser : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(page.open()); }

    QUrl present() const { return QUrl::fromLocalFile(page.fileName()); }
    std::string noBrowser() const { return "No web browser could be started for " + present().toString().toStdString() + "."; }

    QTemporaryFile page{QDir::tempPath() + QStringLiteral("/page-XXXXXX.html")};
};

TEST_F(Browser, TheDesktopOpenerAnswersOnceByHowItEnded)
{
    const struct {
        const char* what;
        std::string script;  // the fake opener's body; empty: none on PATH
        Answer answer;
    } cases[] = {
        {"a browser took the address", "exit 0", {true, ""}},
        {"no browser was found", "exit 3", {false, noBrowser()}},
        {"the opener failed otherwise", "exit 1", {false, noBrowser()}},
        {"the opener was killed", "kill -KILL $$", {false, noBrowser()}},
        {"no opener is installed", "", {false, noBrowser()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::FakeDesktopOpener opener(c.script);
        Asker asker;
        asker.open(present());
        EXPECT_TRUE(asker.answers.empty()) << "the answer waits for the opener's end";
        asker.waitForAnswer();
        EXPECT_EQ(asker.answers, std::vector<Answer>{c.answer});
        if (!c.script.empty()) {
            EXPECT_EQ(textOf(opener.asked()), present().toString() + QStringLiteral("\n"));
        }
    }
}

TEST_F(Browser, AMissingPageIsReportedAtOnceWithoutAskingTheDesktop)
{
    testing_support::FakeDesktopOpener opener("exit 0");
    const QUrl missing = QUrl::fromLocalFile(page.fileName() + QStringLiteral(".gone"));
    Asker asker;
    asker.open(missing);
    const std::vector<Answer> missingAnswer{{false, "The page " + missing.toLocalFile().toStdString() + " is missing."}};
    EXPECT_EQ(asker.answers, missingAnswer);
    EXPECT_FALSE(QFile::exists(opener.asked()));
}

TEST_F(Browser, AnInstalledOpenerTakesTheAddressUntilReplaced)
{
    testing_support::FakeDesktopOpener desktopOpener("exit 0");
    std::vector<QUrl> asked;
    bool opens = true;
    const platform::UrlOpener desktop = platform::replaceUrlOpener([&](const QUrl& url, std::string& reason) {
        asked.push_back(url);
        if (!opens)
            reason = "No browser here.";
        return opens;
    });
    Asker asker;
    asker.open(present());
    opens = false;
    asker.open(present());
    EXPECT_EQ(asked, (std::vector<QUrl>{present(), present()}));
    EXPECT_EQ(asker.answers, (std::vector<Answer>{{true, ""}, {false, "No browser here."}})) << "answered at once";
    EXPECT_FALSE(QFile::exists(desktopOpener.asked()));
    EXPECT_TRUE(platform::replaceUrlOpener(desktop));  // the test's own comes back
}

}  // namespace
