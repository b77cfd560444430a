#pragma once
// The manual window: the program's own HTML manual (dataFolder() + kManualFolder)
// in a text browser under a strip of Table of Contents, << Back and Forward >>
// buttons. The main window creates it on first use and owns it; closing only hides it.

#include "model/InstanceCounter.h"

#include <QUrl>
#include <QWidget>

#include <string>

class QPushButton;
class QTextBrowser;
class TBaseService;
class TMessageBundle;

// The address of a page of the shipped manual. QUrl::fromLocalFile escapes what a
// hand-built "file:///" text would break on ('#', '%', spaces in the folder).
QUrl manualPageUrl(const std::string& page);
// The home page: the bundle's "site url", a path under the program folder (the
// manual's table of contents) or a full address.
QUrl homePageUrl(const TMessageBundle* bundle);

class TTheoryForm : public QWidget {
public:
    static constexpr int kClientWidth = 898;
    static constexpr int kClientHeight = 698;
    static constexpr int kPanelHeight = 35;

    TTheoryForm(QWidget* owner, TBaseService* service);
    ~TTheoryForm() override;

    // Shows the manual page of that file name: restored to normal size when it was
    // minimised or maximised, and brought to the front.
    void showPage(const std::string& page);
    // The page under the bundle's chapter key ("introduction_manual" and so on).
    void showChapter(const std::string& chapterKey);

    void contentsBtnClick();
    void backBtnClick();
    void forwardBtnClick();

    QUrl currentPage() const;
    QTextBrowser* getBrowser() const { return webBrowser; }
    QPushButton* getContentsButton() const { return contentsBtn; }
    QPushButton* getBackButton() const { return backBtn; }
    QPushButton* getForwardButton() const { return forwardBtn; }

private:
    const TMessageBundle* bundle() const;

    QTextBrowser* webBrowser = nullptr;
    QWidget* panel1 = nullptr;
    QPushButton* contentsBtn = nullptr;
    QPushButton* backBtn = nullptr;
    QPushButton* forwardBtn = nullptr;
    TBaseService* service = nullptr;  // the main window; not owned
    [[no_unique_address]] TInstanceCounter<"TTheoryForm"> m_instances;
};
