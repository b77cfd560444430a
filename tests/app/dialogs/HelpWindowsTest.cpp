// The manual window, the demonstrations' caption window and the About box.

#include "app/dialogs/AboutForm.h"
#include "app/demo/HelpForm.h"
#include "app/dialogs/TheoryForm.h"

#include "app/MainWindowFixture.h"
#include "editor/drawing/GlyphSheetFixture.h"
#include "editor/widgets/CaptionStrip.h"
#include "platform/qt/Browser.h"
#include "support/FakeDesktopOpener.h"
#include "support/MessageRecorder.h"
#include "support/NullActions.h"
#include "support/NullBaseService.h"
#include "support/XTestHand.h"

#include "model/MessageBundle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Answers the bundle request with the English texts and leaves everything else to NullBaseService.
// The bundle is a member, so the returned pointer holds only as long as the service lives; a form
// built on it must go first.
class BundleService : public testing_support::NullBaseService {
public:
    const TMessageBundle* getMessageBundle() override { return &bundle; }
    TEngMessageBundle bundle;
};

// Members are destroyed in reverse order of declaration, so form goes while the owner and the
// service it was given still exist. Keep form last when adding members.
class TheoryFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pages have to be in place before a chapter is shown, because the tests check the
        // text that was read as well as the address. A test that opens another page must add it to
        // this list.
        for (const char* page : {"table_of_contents.html", "introduction.html", "motive.html", "modal_me.html",
                                 "new_dialog.html", "sample_1.html"})
            installAsset(std::string("manual/") + page);
        form = std::make_unique<TTheoryForm>(&owner, &service);
    }

    QUrl page(const char* name) const { return manualPageUrl(name); }

    BundleService service;
    QWidget owner;
    std::unique_ptr<TTheoryForm> form;
};

TEST_F(TheoryFormTest, ChapterKeysOpenTheirPages)
{
    struct Row {
        const char* key;
        const char* file;
    };
    // Keys and file names do not follow one pattern: chapter_3 opens sample_1.html, and
    // motive_editor_modal opens modal_me.html. One form goes through all rows, so each key must
    // also replace the page left by the row before.
    const Row rows[] = {
        {"introduction_manual", "introduction.html"}, {"table_of_contents", "table_of_contents.html"},
        {"chapter_1", "motive.html"},                 {"chapter_2", "new_dialog.html"},
        {"chapter_3", "sample_1.html"},               {"motive_editor_modal", "modal_me.html"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        form->showChapter(row.key);
        EXPECT_EQ(form->currentPage(), page(row.file));
        EXPECT_TRUE(form->currentPage().isLocalFile());
        EXPECT_TRUE(form->isVisible());
        // The page's text was read, not just its address set.
        EXPECT_FALSE(form->getBrowser()->toPlainText().trimmed().isEmpty());
    }
    EXPECT_EQ(form->windowTitle(), "Manual");
    EXPECT_EQ(form->size(), QSize(898, 698));
    // The strip with the buttons takes the top 35 pixels and the page gets the rest: 698 - 35 =
    // 663.
    EXPECT_EQ(form->getBrowser()->geometry(), QRect(0, 35, 898, 663));
}

TEST_F(TheoryFormTest, BackAndForwardWalkTheHistory)
{
    form->showChapter("introduction_manual");
    form->getBackButton()->click();  // nothing before the first page
    EXPECT_EQ(form->currentPage(), page("introduction.html"));

    // From here the history grows to introduction, motive, contents, because the contents button
    // adds a step just as a chapter does. Two steps back then end at the introduction, and two
    // forward return to the contents.
    form->showChapter("chapter_1");
    form->getContentsButton()->click();
    EXPECT_EQ(form->currentPage(), page("table_of_contents.html"));

    form->getBackButton()->click();
    EXPECT_EQ(form->currentPage(), page("motive.html"));
    form->getBackButton()->click();
    EXPECT_EQ(form->currentPage(), page("introduction.html"));
    form->getForwardButton()->click();
    EXPECT_EQ(form->currentPage(), page("motive.html"));
    form->getForwardButton()->click();
    EXPECT_EQ(form->currentPage(), page("table_of_contents.html"));
    form->getForwardButton()->click();  // nothing after the last page
    EXPECT_EQ(form->currentPage(), page("table_of_contents.html"));
}

// The English texts, with the home page and the contents naming different pages.
class SplitHomeBundle : public TMessageBundle {
public:
    // The order matters: the override has to go in before the English table is copied, since an
    // entry under the same key that comes later is ignored. Added after the loop, it could lose to
    // the table's own text.
    SplitHomeBundle()
    {
        addText("site url", "manual/introduction.html");  // the first text under a key wins
        for (const TMessagePair& pair : englishMessageTable())
            addText(pair.key, pair.text);
    }
};

TEST_F(TheoryFormTest, TableOfContentsShowsTheContentsPageNotTheHomePage)
{
    class SplitHomeService : public testing_support::NullBaseService {
    public:
        const TMessageBundle* getMessageBundle() override { return &bundle; }
        SplitHomeBundle bundle;
    } split;
    // Guards the premise of the test. If the override did not take effect, home page and contents
    // could be the same page, and the last check would pass without telling them apart.
    ASSERT_EQ(split.bundle.getText("site url"), "manual/introduction.html");
    TTheoryForm manual(&owner, &split);
    // Starts from motive.html, which is neither candidate, so the page seen afterwards can only
    // come from the contents button.
    manual.showChapter("chapter_1");
    manual.getContentsButton()->click();
    EXPECT_EQ(manual.currentPage(), page("table_of_contents.html"));
}

// The page fills the window below the strip at any size the user gives it.
TEST_F(TheoryFormTest, ThePageFollowsTheWindowSize)
{
    form->showChapter("introduction_manual");
    // Goes below the opening size, above it and back to it, so the page must shrink as well as
    // grow. At 500 x 300 it is left with 500 x 265.
    for (const QSize size : {QSize(500, 300), QSize(1200, 900), QSize(898, 698)}) {
        SCOPED_TRACE(size.width());
        form->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(form->size(), size);
        EXPECT_EQ(form->getBrowser()->geometry(), QRect(0, 35, size.width(), size.height() - 35));
        // Mapped to the window, so the check holds whether the button's parent is the window
        // itself or a widget inside it.
        EXPECT_EQ(form->getContentsButton()->mapTo(form.get(), QPoint()), QPoint(5, 5));
    }
}

TEST_F(TheoryFormTest, ButtonsSitInTheStripAboveThePage)
{
    struct Row {
        QPushButton* button;
        const char* caption;
        QRect place;
    };
    // The buttons touch without overlapping: 5 + 105 = 110 starts the second, 110 + 75 = 185 the
    // third. They end at y = 30, inside the 35 pixel strip. A wider caption on one button means
    // moving those to its right.
    const Row rows[] = {
        {form->getContentsButton(), "Table of Contents", {5, 5, 105, 25}},
        {form->getBackButton(), "<< Back", {110, 5, 75, 25}},
        {form->getForwardButton(), "Forward >>", {185, 5, 75, 25}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.button->text(), row.caption);
        EXPECT_EQ(row.button->geometry(), row.place) << row.caption;
    }
}

TEST_F(TheoryFormTest, ClosingOnlyHidesAndTheNextChapterShowsItAgain)
{
    // The QPointer turns null if closing deletes the form. The assertion then ends the test before
    // the form is used through a dangling pointer.
    QPointer<TTheoryForm> watched(form.get());
    form->showChapter("introduction_manual");
    EXPECT_TRUE(form->close());
    QApplication::processEvents();
    ASSERT_FALSE(watched.isNull());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->currentPage(), page("introduction.html"));

    form->showChapter("chapter_1");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->currentPage(), page("motive.html"));
}

TEST_F(TheoryFormTest, AChapterRestoresAMinimisedWindowButContentsDoNot)
{
    form->showChapter("introduction_manual");
    // The two ways to a page differ here: the contents button changes the page and leaves the
    // window minimised, while showChapter also brings the window back to its normal state.
    form->setWindowState(Qt::WindowMinimized);
    form->getContentsButton()->click();
    EXPECT_TRUE(form->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(form->currentPage(), page("table_of_contents.html"));

    form->showChapter("chapter_1");
    // Only these two bits are compared, because windowState() can also carry the active flag,
    // which depends on the window manager.
    EXPECT_EQ(form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), Qt::WindowNoState);
    EXPECT_TRUE(form->isVisible());
}

TEST(ManualAddress, SpecialCharactersInTheFolderStayOneLocalPath)
{
    // '#' and '%' in a page name would cut or garble a hand-built "file:///" text.
    const QUrl url = manualPageUrl("odd #1 100%.html");
    EXPECT_TRUE(url.isLocalFile());
    // The folder and the page are joined without a separator, so programFolder() has to end with
    // one. toLocalFile() gives the decoded path, in which '#' and '%' must appear as they were
    // passed in.
    EXPECT_EQ(url.toLocalFile().toStdString(), programFolder() + "manual/odd #1 100%.html");
    EXPECT_TRUE(url.fragment().isEmpty());
}

class HelpFormTest : public ::testing::Test {
protected:
    // sendEvent delivers before it returns, so the event can live on the stack and callers can
    // check the form on the very next line.
    void sendKey(QWidget* receiver, QEvent::Type type, int key)
    {
        QKeyEvent event(type, key, Qt::NoModifier);
        QApplication::sendEvent(receiver, &event);
    }

    TEngMessageBundle bundle;
    QWidget owner;
    QWidget elsewhere;  // a key anywhere in the program counts
};

TEST_F(HelpFormTest, TheWindowIsASmallStayOnTopStrip)
{
    THelpForm form(&owner, &bundle);
    EXPECT_EQ(form.windowTitle(), "PRESS ANY KEY TO CANCEL");
    EXPECT_EQ(form.size(), QSize(300, 150));
    EXPECT_EQ(form.getBrowser()->geometry(), QRect(0, 0, 300, 150));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.isCancelled());
    // Constructing the form is enough to take the key hook; no further call is needed before keys
    // count.
    EXPECT_EQ(THelpForm::keyHookOwner(), &form);
}

TEST_F(HelpFormTest, AnyKeyTurnsTheCaptionAndSetsTheFlag)
{
    struct Row {
        const char* name;
        QEvent::Type type;
        int key;
    };
    // Qt offers a key as ShortcutOverride before it is handled as a shortcut, and a matching
    // shortcut can then keep the KeyPress from arriving. The form therefore has to react to both
    // event types, and to modifiers pressed alone.
    const Row rows[] = {
        {"letter", QEvent::KeyPress, Qt::Key_A},
        {"escape", QEvent::KeyPress, Qt::Key_Escape},
        {"shift alone", QEvent::KeyPress, Qt::Key_Shift},
        {"a shortcut's key", QEvent::ShortcutOverride, Qt::Key_S},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new form for each row, since a cancelled form stays cancelled. It is destroyed at the
        // end of the turn, which frees the hook for the next one.
        THelpForm form(&owner, &bundle);
        sendKey(&elsewhere, QEvent::KeyRelease, row.key);  // a release is no key press
        EXPECT_FALSE(form.isCancelled());
        sendKey(&elsewhere, row.type, row.key);
        EXPECT_TRUE(form.isCancelled());
        EXPECT_EQ(form.windowTitle(), "CANCELLING...");
        sendKey(&elsewhere, row.type, Qt::Key_B);  // further keys change nothing
        EXPECT_EQ(form.windowTitle(), "CANCELLING...");
    }
}

// As a popup (Wayland) no title bar shows the window's title: a strip above the
// page shows it, in full, and its change after a cancel. Elsewhere the window
// manager shows it and the page fills the window.
TEST_F(HelpFormTest, APopupShowsItsTitleInAStripAboveThePage)
{
    THelpForm framed(&owner, &bundle, false);
    EXPECT_EQ(framed.getCaptionStrip(), nullptr);
    EXPECT_EQ(framed.getBrowser()->geometry(), QRect(0, 0, 300, 150));
    EXPECT_EQ(framed.size(), QSize(300, 150));
    EXPECT_TRUE(framed.windowFlags() & Qt::WindowStaysOnTopHint);
    framed.close();  // one form at a time holds the keys

    THelpForm popup(&owner, &bundle, true);
    EXPECT_EQ(popup.windowType(), Qt::ToolTip);
    ASSERT_NE(popup.getCaptionStrip(), nullptr);
    TCaptionStrip& strip = *popup.getCaptionStrip();
    // The strip's height depends on the font, so it is read from the strip and only bounded from
    // below. The page keeps its full 300 x 150 and the window grows instead: a 20 pixel strip
    // would make it 300 x 170.
    const int top = strip.height();
    EXPECT_GE(top, strip.fontMetrics().height() + 2);
    EXPECT_TRUE(strip.font().bold());
    EXPECT_EQ(strip.geometry(), QRect(0, 0, 300, top));
    EXPECT_EQ(popup.getBrowser()->geometry(), QRect(0, top, 300, 150));
    EXPECT_EQ(popup.size(), QSize(300, top + 150));

    // The title fits when its indent and its text width together stay within the strip. The longer
    // and the changed title both go through this check, as the text is replaced while the window
    // is open.
    const auto showsInFull = [&strip](const QString& title) {
        EXPECT_EQ(strip.text().toStdString(), title.toStdString());
        EXPECT_LE(strip.indent() + strip.fontMetrics().horizontalAdvance(title), strip.width()) << title.toStdString();
    };
    showsInFull("PRESS ANY KEY TO CANCEL");
    sendKey(&elsewhere, QEvent::KeyPress, Qt::Key_A);
    ASSERT_TRUE(popup.isCancelled());
    showsInFull("CANCELLING...");
}

TEST_F(HelpFormTest, TheHookGoesWithTheWindow)
{
    auto first = std::make_unique<THelpForm>(&owner, &bundle);
    first.reset();
    EXPECT_EQ(THelpForm::keyHookOwner(), nullptr);
    // A key after the window is gone reaches no deleted window (the sanitizer would say).
    sendKey(&elsewhere, QEvent::KeyPress, Qt::Key_A);

    // A form built after the hook was released takes it over. It must start uncancelled, although
    // a key was sent just before it existed.
    THelpForm second(&owner, &bundle);
    EXPECT_EQ(THelpForm::keyHookOwner(), &second);
    EXPECT_FALSE(second.isCancelled());
    sendKey(&elsewhere, QEvent::KeyPress, Qt::Key_A);
    EXPECT_TRUE(second.isCancelled());
}

// Counts the requests to open the home page, so the About box can be clicked without starting a
// browser.
class HomePageCounter : public testing_support::NullActions {
public:
    void openHomePage() override { ++opened; }
    int opened = 0;
};

TEST(AboutBox, ShowsNameVersionLinkAndOk)
{
    BundleService service;
    HomePageCounter actions;
    QWidget owner;
    TAbout about(&owner, &service, &actions);
    // This has to be a reference: a copy taken here would stay 0 whatever the link does.
    const int& opened = actions.opened;

    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.size(), QSize(171, 144));
    // Equal minimum and maximum sizes keep the user from resizing the box.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_EQ(about.getNameLabel()->text(), "The Motivo.");
    EXPECT_EQ(about.getNameLabel()->pos(), QPoint(8, 8));
    EXPECT_FALSE(about.getVersionLabel()->text().trimmed().isEmpty());
    EXPECT_EQ(about.getVersionLabel()->pos(), QPoint(8, 24));
    EXPECT_EQ(about.getOkButton()->text(), "Ok");
    EXPECT_EQ(about.getOkButton()->geometry(), QRect(48, 110, 75, 25));

    // The home page is the local manual's contents, not a placeholder on the web.
    EXPECT_EQ(about.getHomePage(), manualPageUrl("table_of_contents.html"));
    QLabel* link = about.getLinkLabel();
    EXPECT_EQ(link->geometry(), QRect(8, 72, 121, 13));
    EXPECT_EQ(link->toolTip(), about.getHomePage().toString());
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

    const QPointF inside(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, inside, link->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // On a release the left button is the one that changed, but none is held any more, hence
    // NoButton as the second value. Press and release together must open the page exactly once.
    QMouseEvent release(QEvent::MouseButtonRelease, inside, link->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(link, &press);
    QApplication::sendEvent(link, &release);
    EXPECT_EQ(opened, 1);

    about.getOkButton()->click();
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

// No browser opens: the Home Page button and the About box's link each say why,
// in a message box, instead of doing nothing.
class HomePageWithoutABrowser : public app_test::OpenMainWindowTest {
protected:
    void SetUp() override
    {
        OpenMainWindowTest::SetUp();
        // The replacement opener records the address, fills in the reason and returns false. That
        // reason is the text the message box is expected to show.
        previous = platform::replaceUrlOpener([this](const QUrl& url, std::string& reason) {
            asked.push_back(url);
            reason = "No browser here.";
            return false;
        });
    }
    void TearDown() override
    {
        // The opener captures this fixture, so it must be replaced before the fixture is
        // destroyed; a later call would otherwise reach a dead object.
        platform::replaceUrlOpener(previous);
        OpenMainWindowTest::TearDown();
    }

    std::vector<QUrl> asked;
    platform::UrlOpener previous;
};

TEST_F(HomePageWithoutABrowser, TheButtonAndTheLinkSayWhy)
{
    // Each block below has its own recorder, so each click must give exactly this one message. The
    // asked list spans both blocks and therefore ends with two addresses.
    const std::vector<testing_support::Message> said{{"No browser here.", "Error"}};
    {
        testing_support::MessageRecorder messages;
        probe(window).homePageButton()->buttonDown();
        probe(window).homePageButton()->buttonUp();
        EXPECT_EQ(messages.messages, said);
    }
    {
        testing_support::MessageRecorder messages;
        TAbout about(window.get(), window.get(), window.get());
        about.getLinkLabel()->show();
        const QPointF inside(5, 5);
        // A release without a press before it is enough for the link to act.
        QMouseEvent release(QEvent::MouseButtonRelease, inside, about.getLinkLabel()->mapToGlobal(inside),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(about.getLinkLabel(), &release);
        EXPECT_EQ(messages.messages, said);
    }
    EXPECT_EQ(asked, (std::vector<QUrl>{manualPageUrl("table_of_contents.html"), manualPageUrl("table_of_contents.html")}));
}

// The desktop's opener starts but finds no browser (it ends with 3): once it has
// ended, the button and the link each say so, once, while the event loop runs.
class HomePageOnTheDesktop : public app_test::OpenMainWindowTest {};

TEST_F(HomePageOnTheDesktop, AnOpenerThatFindsNoBrowserIsReportedOnce)
{
    installAsset("manual/table_of_contents.html");
    // The fake opener stays in place for both clicks, so it has to outlive the loop.
    testing_support::FakeDesktopOpener opener("exit 3");
    const std::vector<testing_support::Message> said{
        {"No web browser could be started for " + manualPageUrl("table_of_contents.html").toString().toStdString() + ".",
         "Error"}};
    TAbout about(window.get(), window.get(), window.get());
    about.getLinkLabel()->show();
    const std::pair<const char*, std::function<void()>> clicks[] = {
        {"the Home Page button",
         [this] {
             probe(window).homePageButton()->buttonDown();
             probe(window).homePageButton()->buttonUp();
         }},
        {"the About box's link",
         [&about] {
             const QPointF inside(5, 5);
             QMouseEvent release(QEvent::MouseButtonRelease, inside, about.getLinkLabel()->mapToGlobal(inside),
                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(about.getLinkLabel(), &release);
         }},
    };
    for (const auto& [what, click] : clicks) {
        SCOPED_TRACE(what);
        // A fresh recorder for each click keeps the first report from satisfying the wait for the
        // second.
        testing_support::MessageRecorder messages;
        click();
        EXPECT_TRUE(messages.messages.empty()) << "the opener has not ended yet";
        // The wait ends at the first message, so by itself it could not notice a second report
        // still in the queue. The queue is therefore emptied before the messages are compared.
        EXPECT_TRUE(testing_support::waitFor([&] { return !messages.messages.empty(); }, 30000));
        // Whatever else the opener's end posted arrives as well.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(messages.messages, said);
    }
}

}  // namespace
