#pragma once
// What the main window's tests share: files in the program folder, the
// configuration file's text, a driver for the modal dialogs the window opens, and
// a fixture with the glyph sheet in place, no configuration or saved sets yet and
// MIDI going to recording devices.

#include "platform/qt/PointerConfinement.h"
#include "platform/qt/UiThreadCalls.h"
#include "app/selftest/TestMenu.h"
#include "app/window/MainWindow.h"
#include "app/FilesAndDialogs.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/VariantView.h"
#include "editor/drawing/GlyphSheetFixture.h"
#include "model/Utilities.h"
#include "support/MainWindowProbe.h"
#include "support/RecordingMidi.h"
#include "support/XTestHand.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace app_test {

inline std::string configPath()
{
    return programFolder() + "config.xml";
}

inline std::string configText(int device, const std::string& setName, int cursorDelay)
{
    return "<CONFIG>\n    <MIDI_DEVICE VALUE=\"" + std::to_string(device) + "\"/>\n    <INSTRUMENT_SCHEME_NAME NAME=\""
           + setName + "\"/>\n    <CURSOR_DELAY VALUE=\"" + std::to_string(cursorDelay) + "\"/>\n</CONFIG>";
}

// Answers the message boxes that come while it lives, one answer each, in turn;
// their texts are kept. A box that comes after the last answer is cancelled
// (or closed) and counted, so that a step that should not have asked fails
// instead of waiting for an answer.
class QuestionAnswers {
public:
    using Answer = std::function<void(QMessageBox&)>;

    explicit QuestionAnswers(std::vector<Answer> answers) : answers(std::move(answers))
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || box == answering)
                return;
            answering = box;
            texts.push_back(box->text().toStdString());
            if (next < this->answers.size()) {
                const Answer answer = this->answers[next++];
                answer(*box);
            } else {
                ++unexpected;
                box->done(QMessageBox::Cancel);
            }
        });
        poll.start(5);
    }
    // The answer that button gives, whether or not the box takes a hand's click.
    static Answer choose(QMessageBox::StandardButton button)
    {
        return [button](QMessageBox& box) { box.done(button); };
    }
    std::size_t answered() const { return next; }

    std::vector<std::string> texts;
    int unexpected = 0;

private:
    std::vector<Answer> answers;
    std::size_t next = 0;
    QPointer<QMessageBox> answering;
    QTimer poll;
};

// A press and release of the left button in the middle of the button, as a hand
// gives them: a disabled button takes neither.
inline void clickWithMouse(QAbstractButton& button)
{
    const QPointF local(button.width() / 2.0, button.height() / 2.0);
    const QPointF global = button.mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &release);
}

// A demonstration whose steps the test gives, at a quick pace.
class TScriptedDemo : public TDynamicHelpThread {
public:
    TScriptedDemo(TMainWindow* window, std::function<void(TScriptedDemo&)> steps)
        : TDynamicHelpThread(window, window), steps(std::move(steps))
    {
        setSleeper([](int) { QThread::msleep(1); });
    }
    std::function<void(TScriptedDemo&)> steps;
    // The step lists' fields the given steps set and read.
    using TDynamicHelpThread::currentX;
    using TDynamicHelpThread::currentY;
    using TDynamicHelpThread::index;
    using TDynamicHelpThread::succeeded;
    using TDynamicHelpThread::text;

protected:
    void Execute() override { steps(*this); }
};

// Waits (serving the run's calls) until the background run has finished, then
// joins it, so that what it wrote is seen here; false when it is still running
// after timeoutMs.
inline bool waitForRunEnd(QThread& run, int timeoutMs)
{
    if (!testing_support::waitFor([&run] { return run.isFinished(); }, timeoutMs))
        return false;
    platform::joinServingUiCalls(run);
    return true;
}

// The demonstration material fresh from the sources in the program folder.
inline void installDemonstrationMaterial()
{
    std::filesystem::remove_all(programFolder() + "dynamichelp");
    std::filesystem::copy(std::string(MOTIVO_SOURCE_DIR) + "/assets/dynamichelp", programFolder() + "dynamichelp");
}

// Stops what the window runs in the background and plays, then deletes it.
inline void closeWindow(std::unique_ptr<TMainWindow>& window)
{
    if (!window)
        return;
    probe(window).stopBackgroundRun();
    window->getMotivePlayer()->stopPlaying();
    window.reset();
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installGlyphAssets();
        std::error_code ignored;
        std::filesystem::remove(configPath(), ignored);
        std::filesystem::remove_all(programFolder() + "instruments", ignored);
        std::filesystem::remove_all(programFolder() + "mvos", ignored);
    }
    void TearDown() override { installGlyphAssets(); }

    testing_support::ScopedRecordingDriver midi{2};
};

// A main window built over a configuration of device 0, no set and level 6.
class OpenMainWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        writeFile(configPath(), configText(0, "", 6));
        window = std::make_unique<TMainWindow>();
        installSelfTests(*window);
    }
    void TearDown() override
    {
        window.reset();
        MainWindowTest::TearDown();
    }

    std::unique_ptr<TMainWindow> window;
};

// The main window of device 0, the named instrument set and level 6 shown on a
// real X server (at the screen's top left, or where a window manager puts it),
// with the pointer confinement the program's start puts in place.
inline std::unique_ptr<TMainWindow> showMainWindowOnX11(const std::string& instrumentSet, bool atTheTopLeft)
{
    writeFile(configPath(), configText(0, instrumentSet, 6));
    platform::installPointerConfinement(*QCoreApplication::instance());
    auto window = std::make_unique<TMainWindow>();
    installSelfTests(*window);
    if (atTheTopLeft)
        window->move(0, 0);
    window->show();
    return window;
}

// Stops what the editor runs and lets the pointer go free, then closes the window.
inline void closeMainWindowOnX11(std::unique_ptr<TMainWindow>& window)
{
    if (window) {
        probe(window).editor()->getView()->stopViewTimer();
        probe(window).editor()->getView()->releaseModel();
    }
    closeWindow(window);
    platform::releaseCursorClip();
}

// The main window of showMainWindowOnX11, of no instrument set at the screen's top
// left unless the test says otherwise before SetUp; off X11 nothing is built (the
// test reruns itself under Xvfb).
class ShownMainWindowOnX11 : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (!testing_support::onX11())
            return;
        prepareProgramFolder();
        window = showMainWindowOnX11(instrumentSet, atTheTopLeft);
    }
    // What the program folder holds besides the configuration when the window starts.
    virtual void prepareProgramFolder() {}
    void TearDown() override
    {
        closeMainWindowOnX11(window);
        MainWindowTest::TearDown();
    }

    std::string instrumentSet;
    bool atTheTopLeft = true;
    std::unique_ptr<TMainWindow> window;
};

}  // namespace app_test
