// TMainWindow's actions, menus and toolbar: one QAction per user action, shared by
// the menu item, the shortcut and the toolbar button, so all three end in the same
// operation; and the operations of the Tools and Help menus and the play buttons.

#include "app/window/MainWindow.h"

#include "app/dialogs/AboutForm.h"
#include "app/dialogs/TheoryForm.h"
#include "app/window/Mnemonics.h"
#include "editor/widgets/Buttons.h"
#include "model/Utilities.h"
#include "platform/qt/Browser.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <exception>

namespace {

// The one size the button specs leave out: placeToolbarButton gives it to each button it places,
// while left, width and top vary.
constexpr int kToolbarButtonHeight = 28;

// A toolbar button of the document and play row.
struct TToolbarButton {
    // Index into the action table of buttonPressed, not the position on the bar: Open has id 2 but
    // stands between New (0) and Save (1).
    int id;
    int left;
    int width;
    TRect picture;
    const char* hintKey;
};
// The document buttons touch: 5 + 28 = 33 is where Open starts, and 33 + 28 = 61 is where Save
// starts. Save ends at 89, so a gap of 21 separates it from Play at 110; Play ends at 137, one
// pixel before Stop. A changed width means shifting the buttons to its right.
constexpr TToolbarButton kNewButton{0, 5, 28, {298, 261, 312, 279}, "new"};
constexpr TToolbarButton kOpenButton{2, 33, 28, {319, 261, 340, 278}, "open"};
constexpr TToolbarButton kSaveButton{1, 61, 28, {253, 261, 271, 279}, "save"};
constexpr TToolbarButton kPlayButton{3, 110, 27, {319, 241, 328, 258}, "play"};
constexpr TToolbarButton kStopButton{4, 138, 27, {526, 237, 541, 252}, "stop"};

}  // namespace

// Binds the member function to this window and passes it to the overload below, so both kinds of
// action share its exception handling.
QAction* TMainWindow::makeAction(const char* caption, void (TMainWindow::*body)())
{
    return makeAction(caption, std::function<void()>([this, body] { (this->*body)(); }));
}
QAction* TMainWindow::makeAction(const char* caption, std::function<void()> body)
{
    // The window is the parent and deletes the action, so the action members are plain pointers.
    auto* action = new QAction(QString::fromUtf8(caption), this);
    // The handler runs inside the event loop: nothing may escape it.
    connect(action, &QAction::triggered, this, [this, body = std::move(body)] {
        try {
            body();
        } catch (const std::exception& error) {
            showMessage(error.what(), bundle.getText("error"));
        } catch (...) {
            showMessage("Unexpected error.", bundle.getText("error"));
        }
    });
    return action;
}

// The lambda keeps the key as a bare pointer and makes a string of it at each trigger, so the key
// must live as long as the action; the callers pass literals.
QAction* TMainWindow::makeChapterAction(const char* caption, const char* chapterKey)
{
    return makeAction(caption, std::function<void()>([this, chapterKey] { showHelpChapter(chapterKey); }));
}

// Must run before createMenus, which puts these pointers into the menus. The toolbar needs them
// only once a button is pressed.
void TMainWindow::createActions()
{
    newAction = makeAction("New", &TMainWindow::doNew);
    saveAction = makeAction("Save", &TMainWindow::doSave);
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAsAction = makeAction("Save As...", &TMainWindow::doSaveAs);
    openAction = makeAction("Open", &TMainWindow::doOpen);
    exportToMid = makeAction("Export to (*.mid)", &TMainWindow::doExportToMid);
    exportToMusicXml = makeAction("Export to MusicXML", &TMainWindow::doExportToMusicXml);
    // The close box's way: the question about unsaved work, then the end of the run.
    quitAction = makeAction("Quit", [this] { close(); });
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    playAllAction = makeAction("PlayAllAction", &TMainWindow::doPlayAll);
    stopPlayAction = makeAction("StopPlayAction", &TMainWindow::doStopPlay);
    newMidiDevice = makeAction("Midi Devices...", &TMainWindow::doNewMidiDevice);
    newInstr = makeAction("New Set of Instruments", &TMainWindow::NewInstrExecute);
    modifyInstr = makeAction("Instruments...", &TMainWindow::ModifyInstrExecute);
    deleteInstr = makeAction("Delete Set of Instruments", &TMainWindow::DeleteInstrExecute);
    // The order here is the order of the Demo menu, as createMenus walks the array.
    demoActions = {makeAction("How to select the notes for the motive", &TMainWindow::doDemoSelectNotes),
                   makeAction("How to select a chord and its arrangement", &TMainWindow::doDemoSelectChord),
                   makeAction("How to use simple (without Rel. prefix) methods of motive development",
                              &TMainWindow::doDemoSimpleEffect),
                   makeAction("How to use relative (with Rel. prefix) methods of motive development",
                              &TMainWindow::doDemoRelEffect)};
    helpChapterActions = {makeChapterAction("Table of Contents", "table_of_contents"),
                          makeChapterAction("Introduction", "introduction_manual"),
                          makeChapterAction("Chapter 1 - Theory", "chapter_1"),
                          makeChapterAction("Chapter 2 - User Interface", "chapter_2"),
                          makeChapterAction("Chapter 3 - Examples", "chapter_3")};
    aboutDialogAction = makeAction("About", &TMainWindow::doAbout);
    // The toolbar's actions have no menu item; the window holds them so that
    // they are there for the toolbar and any shortcut.
    addAction(playAllAction);
    addAction(stopPlayAction);
}

void TMainWindow::createMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->addActions({newAction, openAction, saveAction, saveAsAction, exportToMid, exportToMusicXml});
    file->addSeparator();
    file->addAction(quitAction);
    QMenu* tools = menuBar()->addMenu(QStringLiteral("Tools"));
    tools->addActions({newMidiDevice, modifyInstr});
    QMenu* demo = menuBar()->addMenu(QStringLiteral("Demo"));
    for (QAction* action : demoActions)
        demo->addAction(action);
    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    for (QAction* action : helpChapterActions)
        help->addAction(action);
    help->addAction(aboutDialogAction);

    // The Test menu's items are found by their plain names.
    giveMnemonics(*menuBar());
    createTestMenu(menuBar());
}

// Takes the base type so that buttons without an id can be placed too. Such a button gets the
// window as its listener like the rest, but buttonPressed does nothing for it until the caller
// sets another listener.
void TMainWindow::placeToolbarButton(TFlatButton* button, int left, int width, const char* hintKey, int top)
{
    button->setGeometry(left, top, width, kToolbarButtonHeight);
    button->joinGroup(toolbarGroup);
    button->pressListener = this;
    button->setToolTip(QString::fromStdString(bundle.getText(hintKey)));
    // Qt leaves a child hidden when it is added to a parent that is already visible, so it is
    // shown explicitly.
    button->show();
}

// The client area must exist by now: it is the parent that places and deletes the buttons,
// including Stop, whose pointer is dropped.
void TMainWindow::createToolbar()
{
    auto make = [this](const TToolbarButton& spec) {
        auto* button = new TFlatButtonWithID(client, spec.picture, spec.id);
        placeToolbarButton(button, spec.left, spec.width, spec.hintKey);
        return button;
    };
    newButton = make(kNewButton);
    openButton = make(kOpenButton);
    saveButton = make(kSaveButton);
    playButton = make(kPlayButton);
    make(kStopButton);
}

void TMainWindow::buttonPressed(QWidget* sender)
{
    // Gives null for a null sender as well as for a button without an id; both are ignored.
    const auto* button = dynamic_cast<TFlatButtonWithID*>(sender);
    if (button == nullptr)
        return;
    // The order must match the ids of the button specs: Stop has id 4 and so finds stopPlayAction,
    // the fifth entry. An id outside 0 to 4 does nothing.
    QAction* const byId[] = {newAction, saveAction, openAction, playAllAction, stopPlayAction};
    // Triggering the action instead of calling the operation keeps the exception handler of
    // makeAction around it, and a disabled action stays without effect.
    if (button->id >= 0 && button->id < static_cast<int>(std::size(byId)))
        byId[button->id]->trigger();
}

void TMainWindow::doPlayAll()
{
    platform::assertUiThread();
    playPeriod();
}

void TMainWindow::doStopPlay()
{
    platform::assertUiThread();
    motivePlayer.stopPlaying();
}

void TMainWindow::doNewMidiDevice()
{
    platform::assertUiThread();
    // Playing stops before the dialog opens, so it stays stopped even when the user cancels.
    motivePlayer.stopPlaying();
    const int chosen = chooseMidiDevice(config.midiDevice);
    if (chosen == -1)
        return;
    // On failure, told, then silently back to the configured device; without it the
    // run goes on with none.
    if (openMidiDevice(chosen, TDeviceFailure::TellAndReopen))
        config.setMidiDevice(chosen);
    // Reached after success and failure alike, since either may have changed the open device. The
    // choice is stored only if the device did not fail at once: with device 2 configured and 5
    // failing, the configuration still says 2.
    applyInstrumentSet();
}

void TMainWindow::doAbout()
{
    platform::assertUiThread();
    motivePlayer.stopPlaying();
    TAbout about(this, this, this);
    about.exec();
}

void TMainWindow::openHomePage()
{
    platform::assertUiThread();
    // Without a browser nothing on the screen would show that the click was heard.
    platform::openInBrowser(homePageUrl(&bundle), this, [this](bool opened, const std::string& reason) {
        if (!opened)
            showMessage(reason, bundle.getText("error"));
    });
}

void TMainWindow::showHelpChapter(std::string chapterKey)
{
    platform::assertUiThread();
    // Guarantees that theoryForm is not null in the next line.
    ensureTheoryForm();
    theoryForm->showChapter(chapterKey);
}

// Never creates the manual window: nothing happens until showHelpChapter has made it.
void TMainWindow::showTheoryForm()
{
    platform::assertUiThread();
    if (theoryForm)
        theoryForm->show();
}

// Without a Qt parent the form is a top-level window, and the unique_ptr is its only owner.
void TMainWindow::ensureTheoryForm()
{
    if (!theoryForm)
        theoryForm = std::make_unique<TTheoryForm>(nullptr, this);
}

// Harmless when no form was made. Afterwards ensureTheoryForm would build a new one.
void TMainWindow::deleteTheoryForm()
{
    theoryForm.reset();
}
