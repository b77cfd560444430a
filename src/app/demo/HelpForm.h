#pragma once
// The caption window of the demonstrations: a small stay-on-top strip showing one
// explanatory page from dataFolder() + kDynamicHelpFolder. While it exists it holds
// the application's key hook: any key anywhere in the program asks to cancel.
// Its title tells the user so; where the window is a popup (Wayland) no title bar
// shows it, and the window shows it in a caption strip of its own above the page.

#include "model/InstanceCounter.h"

#include <QObject>
#include <QWidget>

#include <string>

class QTextBrowser;
class TCaptionStrip;
class TMessageBundle;

class THelpForm : public QWidget {
public:
    static constexpr int kClientWidth = 300;
    static constexpr int kClientHeight = 150;

    // Whether the window system shows the window only as a popup, without a title bar.
    static bool shownAsPopup();

    THelpForm(QWidget* owner, const TMessageBundle* bundle, bool popup = shownAsPopup());
    ~THelpForm() override;

    // Loads the page; the caller shows the window.
    void showPage(const std::string& page);
    // Called for every key the application receives while this window exists.
    void cancelOnKey();
    // While the main window asks the user something, the keys answer the question
    // and cancel nothing.
    void setKeysCancel(bool on) { keysCancel = on; }
    // Read by the demonstration engine on the user-interface thread.
    bool isCancelled() const { return cancelled; }

    QTextBrowser* getBrowser() const { return browser; }
    // The strip showing the title; null where the window system shows it.
    TCaptionStrip* getCaptionStrip() const { return captionStrip; }
    // The window holding the application's key hook; null when none exists.
    static const THelpForm* keyHookOwner();

private:
    // Sees every key before its receiver and lets it go on unchanged.
    class KeyHook : public QObject {
    public:
        explicit KeyHook(THelpForm* form) : form(form) {}
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        THelpForm* form;
    };

    QTextBrowser* browser = nullptr;
    TCaptionStrip* captionStrip = nullptr;  // child, on a popup only
    const TMessageBundle* bundle = nullptr;  // not owned
    bool cancelled = false;
    bool keysCancel = true;
    KeyHook keyHook{this};
    [[no_unique_address]] TInstanceCounter<"THelpForm"> m_instances;
};
