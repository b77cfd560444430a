/*
 * Draws a random run of editor gestures, writes it out as a script and replays it on the live
 * candidate view, checking the view after each step. generateScript comes first, because it fills
 * the steps that Execute walks through. The worker only sets the order and the holding times,
 * while the work on the view and its buttons is passed to the user-interface thread. What goes
 * wrong there comes back as an exception and is recorded under the step's number. The flags for a
 * cancel and for a lost motive decide when the replay ends and how the editor is left.
 */
#include "app/selftest/TestVariantViewThread.h"

#include "app/background/ForHelpService.h"
#include "app/demo/HelpForm.h"
#include "app/window/MainWindow.h"
#include "editor/services/BaseService.h"
#include "editor/widgets/Buttons.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/UMotiveSet.h"
#include "editor/variantview/VariantView.h"
#include "engine/VariantModels.h"
#include "model/Composition.h"
#include "model/MessageBundle.h"
#include "model/Utilities.h"
#include "model/XmlWriting.h"
#include "platform/qt/PointerConfinement.h"

#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Shared by all instances, so it is read and written only under seedLock.
std::optional<unsigned> fixedSeed;
std::mutex seedLock;

// The draws' step kinds, by the index the type tables hold.
enum Draw { kDown = 0, kPreviousMotive, kToStart, kTaktStart, kPreviousNote, kNextNote, kNextMotive, kPlay, kMode };

const std::vector<int> kNoteTable{0, 1, 2, 3, 4, 5, 6, 7, 8};
// Leaves out kTaktStart, kPreviousNote and kNextNote (3 to 5), which are drawn in note mode only.
const std::vector<int> kChordTable{0, 1, 2, 6, 7, 8};

// The navigation entries: the bundle key, the note menu's entry and the chord menu's.
struct TNavigation {
    const char* key;
    int noteEntry;
    int chordEntry;
};
// The order must follow the enum from kPreviousMotive to kNextMotive, because the draw indexes
// this array with type - kPreviousMotive: kNextMotive is 6 and finds entry 5. The replay searches
// by text instead.
const TNavigation kNavigations[] = {
    {"PRESS_TO_PREVIOUS_MOTIVE", 0, 0}, {"PRESS_TO_START", 1, 1},     {"PRESS_TO_TAKT_START", 2, 0},
    {"PRESS_TO_PREVIOUS_NOTE", 3, 0},   {"PRESS_TO_NEXT_NOTE", 4, 0}, {"PRESS_TO_NEXT_MOTIVE", 5, 2},
};

// x is drawn in a statement of its own before y, so the order of the two draws is fixed and one
// seed gives one script. The point lies within 0 to 479 and 0 to 449.
QPoint randomViewPoint(const std::function<int()>& random)
{
    const int x = random() % kVariantTestViewWidth;
    const int y = random() % kVariantTestViewHeight;
    return {x, y};
}

TDo makeStep(std::string type, QPoint at = {})
{
    TDo step;
    step.type = std::move(type);
    step.x = at.x();
    step.y = at.y();
    return step;
}

// Compares addresses and never reads through motive, so it may be asked about a motive that has
// already been freed.
bool isMotiveOfPiece(const TPeriodData& piece, const TMotive* motive)
{
    for (const TSentenceData& sentence : piece.sentences)
        for (const TPhraseData& phrase : sentence.phrases)
            for (const TMotive& candidate : phrase.motives)
                if (&candidate == motive)
                    return true;
    return false;
}

}  // namespace

// Both axes advance together until the shorter one is used up, then the longer goes on alone. From
// (0, 0) to (3, 1) the points are (1, 1), (2, 1) and (3, 1): the start is left out, and the count
// is the larger of the two distances.
std::vector<QPoint> straightDragPoints(QPoint from, QPoint to)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    int nx = std::abs(dx);
    int ny = std::abs(dy);
    const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    const int sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    std::vector<QPoint> points;
    points.reserve(static_cast<std::size_t>(std::max(nx, ny)));
    QPoint at = from;
    while (nx > 0 || ny > 0) {
        if (nx > 0) {
            at.rx() += sx;
            --nx;
        }
        if (ny > 0) {
            at.ry() += sy;
            --ny;
        }
        points.push_back(at);
    }
    return points;
}

// A small state machine: with the button up, a draw picks a press, a navigation entry or a button;
// with it down, a drag, a tremble or the release. The steps can far outnumber the draws, since one
// drag or tremble adds a step for each of its points.
std::vector<TDo> drawVariantViewSteps(bool fromNote, bool allowModeChange, const TMessageBundle& bundle,
                                      const std::function<int()>& random)
{
    std::vector<TDo> steps;
    bool noteMode = fromNote;
    bool pressed = false;
    QPoint current;
    // Gives 20 to 119 draws.
    const int count = random() % 100 + 20;
    for (int draw = 0; draw < count; ++draw) {
        if (!pressed) {
            const std::vector<int>& table = noteMode ? kNoteTable : kChordTable;
            const int type = table[static_cast<std::size_t>(random() % static_cast<int>(table.size()))];
            if (type == kDown) {
                current = randomViewPoint(random);
                steps.push_back(makeStep(bundle.getText("PRESS"), current));
                pressed = true;
            } else if (type == kPlay) {
                steps.push_back(makeStep(bundle.getText("PRESS_PLAY")));
            } else if (type == kMode) {
                if (allowModeChange) {
                    steps.push_back(makeStep(bundle.getText("PRESS_CHANGE_MODE")));
                    // Follows the mode that the editor will have at this point of the replay, so
                    // that the next draw uses the matching table.
                    noteMode = !noteMode;
                } else {
                    // The key the bundle does not hold: an empty step that does nothing.
                    steps.push_back(makeStep(bundle.getText("PRESS_PLAY_BUTTON")));
                }
            } else {
                steps.push_back(makeStep(bundle.getText(kNavigations[type - kPreviousMotive].key)));
            }
            continue;
        }
        // While pressed, each draw has about one chance in three to release, so a press usually
        // holds several drags and trembles.
        const int kind = random() % 3;
        if (kind == 0) {
            const QPoint target = randomViewPoint(random);
            for (const QPoint& at : straightDragPoints(current, target))
                steps.push_back(makeStep(bundle.getText("MOVE"), at));
            current = target;
        } else if (kind == 1) {
            // A tremble has 1 to 200 moves, each one pixel along both axes. Nothing holds the
            // point inside the view: from x = 0 it can go to -1, and the replay limits it to the
            // clip rectangle.
            const int trembles = random() % 200 + 1;
            for (int i = 0; i < trembles; ++i) {
                current.rx() += random() % 2 == 0 ? 1 : -1;
                current.ry() += random() % 2 == 0 ? 1 : -1;
                steps.push_back(makeStep(bundle.getText("MOVE"), current));
            }
        } else {
            steps.push_back(makeStep(bundle.getText("UP"), current));
            pressed = false;
        }
    }
    // The draws can run out with the button still down; this release gives every press its
    // partner.
    if (pressed)
        steps.push_back(makeStep(bundle.getText("UP"), current));
    return steps;
}

// The closing quote of each attribute value is written here and not taken from the bundle's texts,
// so the two have to be kept in step when the format changes.
std::string variantViewScriptText(const std::vector<TDo>& steps, const TMessageBundle& bundle)
{
    const std::string open = bundle.getText("OPEN_BRACKET");
    const std::string attribute = bundle.getText("TO_ATTRIBUTE");
    const std::string down = bundle.getText("PRESS");
    const std::string move = bundle.getText("MOVE");
    std::ostringstream out;
    out << open << bundle.getText("TEST") << bundle.getText("CLOSE_BRACKET") << '\n';
    for (const TDo& step : steps) {
        writeIndent(out, 1);
        out << open << bundle.getText("DO") << ' ' << bundle.getText("TYPE") << attribute << step.type << '"';
        // A release also carries a point, which the replay uses, but the script's text gives
        // points for presses and moves only.
        if (step.type == down || step.type == move)
            out << ' ' << bundle.getText("X") << attribute << step.x << "\" " << bundle.getText("Y") << attribute
                << step.y << '"';
        out << bundle.getText("CLOSE_BRACKET_WITH_END") << '\n';
    }
    out << bundle.getText("OPEN_BRACKET_WITH_END") << bundle.getText("TEST") << bundle.getText("CLOSE_BRACKET");
    return out.str();
}

// -- The thread

TTestVariantViewThread::TTestVariantViewThread(TBaseService* service, TForHelpService* helpService, std::string name)
    : TDynamicHelpThread(service, helpService, std::move(name))
{
    // Set at construction, so that the verdict can name the script however the run ends.
    verdict.setFile("script", scriptPath());
    setShowsVerdict(true);
}

void TTestVariantViewThread::setFixedSeed(std::optional<unsigned> seed)
{
    const std::lock_guard lock(seedLock);
    fixedSeed = seed;
}

std::string TTestVariantViewThread::scriptPath()
{
    return std::string(kLogFolder) + kScriptFile;
}

// Seeds rand, draws the steps and writes them out. The steps are stored before the file is opened,
// so they are present even after a failed write; the caller has to go by the return value.
bool TTestVariantViewThread::generateScript(bool fromNote, bool allowModeChange, std::string& reason)
{
    {
        const std::lock_guard lock(seedLock);
        // Without a fixed seed, the time in whole seconds decides the draw. The lock covers the
        // reading of the seed only, not the drawing.
        std::srand(fixedSeed ? *fixedSeed : static_cast<unsigned>(std::time(nullptr)));
    }
    startsInNoteMode = fromNote;
    steps = drawVariantViewSteps(fromNote, allowModeChange, *bundle, [] { return std::rand(); });

    std::error_code error;
    // The error is not looked at, because a folder that could not be made shows itself when the
    // file below fails to open.
    std::filesystem::create_directories(programFolder() + kLogFolder, error);
    const std::string path = programFolder() + scriptPath();
    // Binary mode keeps the line ends as single LF characters on every platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out.is_open())
        out << variantViewScriptText(steps, *bundle);
    // The flush pushes the buffered text out now, so that a full disk is reported here and not
    // lost when the stream closes.
    if (!out.is_open() || !out.flush()) {
        reason = "the script " + scriptPath() + " could not be written";
        return false;
    }
    return true;
}

// Adds the key's cancel to the base's conditions, since a cancelled replay has ended without a
// failure and would otherwise count as passed.
bool TTestVariantViewThread::hasPassed() const
{
    return hasEnded() && !verdict.hasFailed() && !cancelledByKey && !isStopRequested();
}

// The cancel is asked about first because it alone reports how far the replay came, as in "was
// cancelled after 5 of its 60 steps."
std::string TTestVariantViewThread::verdictText() const
{
    if (cancelledByKey)
        return verdict.text("was cancelled after " + std::to_string(stepsRun) + " of its "
                            + std::to_string(steps.size()) + " steps.");
    if (isStopRequested() || !hasEnded())
        return verdict.text("was stopped before its end.");
    return verdict.text("passed all its " + std::to_string(steps.size()) + " steps.");
}

// The index counts from 0 and must lie within steps, whose type is read for the name. A step
// without a type is shown as "empty", so that the brackets are never blank.
void TTestVariantViewThread::recordFailure(std::size_t index, const std::string& what)
{
    verdict.fail("step " + std::to_string(index) + " (" + (steps[index].type.empty() ? "empty" : steps[index].type) + ")",
                 what);
}

// Carries a failure across the threads: the text is caught on the user-interface thread and thrown
// again on the worker, where the loop in Execute can tie it to the step. The original exception
// type is lost; only its text arrives.
void TTestVariantViewThread::onUi(const std::function<void()>& call)
{
    std::string what;
    if (!TBackgroundRun::synchronised(call, &what))
        throw std::runtime_error(what);
}

// Sets the scene, replays the steps and then undoes the setting in every case. The breaks in the
// loop leave only the loop, so the held press, the caption window, the editor and the disabled
// windows are dealt with after a failure or a cancel too.
void TTestVariantViewThread::Execute()
{
    createHelpWindow();
    text = "helpSelectNotes1.html";
    showHelpPage();
    // The replay calls the mouse handlers directly, so it still reaches the view while the windows
    // are closed to the user's own input.
    synchronised([this] { helpService->enableWindows(false); });
    // A failure to open the editor is recorded, but the loop still runs; steps that find no view
    // return without doing anything.
    try {
        openEditorIfClosed();
    } catch (const std::exception& error) {
        verdict.fail("opening the motive editor", error.what());
    }

    for (std::size_t i = 0; i < steps.size() && !isStopRequested(); ++i) {
        std::string what;
        // When executeStep throws, checkAfter is skipped and the exception's text stands as the
        // finding.
        try {
            executeStep(steps[i]);
            what = checkAfter(steps[i]);
        } catch (const std::exception& error) {
            what = error.what();
            // An empty text means that the step passed, so an exception without a message needs
            // one here or it would go unnoticed.
            if (what.empty())
                what = "an unexpected error";
        } catch (...) {
            what = "an unexpected error";
        }
        // Counts a failed step as well, and is set before the breaks, so the cancel text has the
        // right number.
        stepsRun = i + 1;
        // A failed step does not end the replay by itself: the message is shown and the next step
        // follows, unless the motive was lost, a key cancelled or a stop was requested.
        if (!what.empty()) {
            recordFailure(i, what);
            const std::string caption = verdict.caption(false, bundle);
            TBackgroundRun::synchronised(
                [i, caption] { showMessage("error at " + std::to_string(i) + "step.", caption); });
        }
        // Any further step would work on freed memory.
        if (modelOnFreedMotive)
            break;
        // The caption window is looked at on the user-interface thread. A window that is gone
        // counts as a cancel too, since no key could reach it any more.
        synchronised([this] { cancelledByKey = helpWindow == nullptr || helpWindow->isCancelled(); });
        if (cancelledByKey)
            break;
    }

    synchronised([this] {
        TVariantView* view = helpService->getEditorView();
        if (view == nullptr)
            return;
        // With the motive freed, the ordinary release is passed over, as it would work with the
        // model; the pointer is let go, the model dropped and the editor hidden instead.
        if (modelOnFreedMotive) {
            // Nothing may draw or sound from that model any more: it goes unread.
            view->releasePointer();
            view->releaseModel();
            if (QWidget* editor = view->getEditorWindow())
                editor->hide();
            return;
        }
        // A press the replay left open must not keep the pointer confined.
        if (view->isPressing())
            view->viewMouseUp();
    });
    closeHelpWindow();
    try {
        closeEditorIfOpened();
    } catch (const std::exception&) {
        // The editor goes with the window anyway; the verdict has the steps'.
    }
    synchronised([this] { helpService->enableWindows(true); });
}

// An editor that already holds a model is used as it stands, and openedEditor stays false so that
// the end of the run leaves it open.
void TTestVariantViewThread::openEditorIfClosed()
{
    onUi([this] {
        TVariantView* view = helpService->getEditorView();
        if (view == nullptr || view->getModel() != nullptr)
            return;
        const std::vector<TUMotiveSet*> cards = helpService->getMotiveCards();
        if (cards.empty() || cards.front()->canvas == nullptr)
            throw std::runtime_error("the piece has no motive card");
        TUMotiveCanvas* canvas = cards.front()->canvas;
        // A press and release on the card, as a hand opens the standing editor: the
        // note row gives the note editor, the row below it the chord editor.
        const int x = 20;
        // The second height is capped two pixels above the canvas's lower edge, to stay on a low
        // card: with kNoteRowBottom at 45 and a height of 50, the smaller of 53 and 48 is taken.
        const int y = startsInNoteMode ? TUMotiveCanvas::kNoteRowBottom / 2
                                       : std::min(TUMotiveCanvas::kNoteRowBottom + 8, canvas->height() - 2);
        canvas->canvasMouseDown(Qt::LeftButton, {Qt::LeftButton, Qt::NoModifier}, x, y);
        canvas->canvasMouseUp(Qt::LeftButton, {Qt::LeftButton, Qt::NoModifier}, x, y);
        if (view->getModel() == nullptr)
            throw std::runtime_error("the first card opened no editor");
        // Set only once a model is there, so a click that opened nothing leaves nothing to close.
        openedEditor = true;
        // The card may open its editor in the other mode; one click on the mode button then brings
        // it to the mode in which the script starts.
        if (view->getModel()->isNoteModel() != startsInNoteMode)
            if (auto* editor = dynamic_cast<TWMotiveEditor*>(view->getEditorWindow())) {
                editor->getModeButton()->buttonDown();
                editor->getModeButton()->buttonUp();
            }
    });
}

void TTestVariantViewThread::closeEditorIfOpened()
{
    if (!openedEditor)
        return;
    // The view and its model are fetched again, because a replayed step may have closed the editor
    // in the meantime.
    onUi([this] {
        if (TVariantView* view = helpService->getEditorView(); view != nullptr && view->getModel() != nullptr)
            view->closeEditor();
    });
}

// Runs after each step that did not throw and returns the first thing found wrong. The lost motive
// is looked for after every kind of step, the held press and the confined pointer only after a
// release.
std::string TTestVariantViewThread::checkAfter(const TDo& step)
{
    std::string wrong;
    onUi([this, &step, &wrong] {
        TVariantView* view = helpService->getEditorView();
        if (view == nullptr)
            return;
        // The model's motive is only compared by address with those now in the piece. This comes
        // first because it is the one finding that must end the replay.
        if (TVariantModel* model = view->getModel(); model != nullptr && model->getMotive() != nullptr
                                                     && !isMotiveOfPiece(*service->getPeriodData(), model->getMotive())) {
            wrong = "the editor was left on a motive that is no longer in the piece";
            modelOnFreedMotive = true;
        }
        else if (step.type == bundle->getText("UP") && view->isPressing())
            wrong = "the view still takes the release's press as held";
        else if (step.type == bundle->getText("UP") && !(platform::clipCursorRect() == platform::pointerDevice().screenRect()))
            wrong = "the pointer is still confined after the release";
    });
    return wrong;
}

// Finds the action by comparing the step's type with the bundle's texts, so the bundle must give
// the same texts as when the script was drawn. A type that matches none of them does nothing.
void TTestVariantViewThread::executeStep(const TDo& step)
{
    const TMessageBundle& texts = *bundle;
    if (step.type == texts.getText("PRESS")) {
        onUi([this, &step] {
            TVariantView* view = helpService->getEditorView();
            if (view == nullptr)
                return;
            // Must come before the press, as it sets the currentX and currentY that are passed on.
            pointAt(*view, QPoint(step.x, step.y));
            view->viewMouseDown(Qt::LeftButton, Qt::NoModifier, currentX, currentY);
        });
        return;
    }
    if (step.type == texts.getText("MOVE")) {
        onUi([this, &step] {
            TVariantView* view = helpService->getEditorView();
            if (view == nullptr)
                return;
            const QPoint origin = view->mapToGlobal(QPoint(0, 0));
            // A drag the view confined: the pointer stops at the clip's edge, and the
            // view sees that edge point.
            const TRect clip = platform::clipCursorRect();
            // The right and bottom edges lie outside the clip, hence the - 1; the max keeps the
            // upper limit from falling below the lower one, which std::clamp does not allow. With
            // the origin at 100 and a clip from 100 to 580, a step to x = 500 is held at 579, and
            // the view is given 479.
            const int x = std::clamp(origin.x() + step.x, clip.left, std::max(clip.left, clip.right - 1));
            const int y = std::clamp(origin.y() + step.y, clip.top, std::max(clip.top, clip.bottom - 1));
            platform::setCursorPos({x, y});
            currentX = x - origin.x();
            currentY = y - origin.y();
            view->viewMouseMove(Qt::NoModifier, currentX, currentY);
        });
        return;
    }
    if (step.type == texts.getText("UP")) {
        onUi([this, &step] {
            TVariantView* view = helpService->getEditorView();
            if (view == nullptr)
                return;
            pointAt(*view, QPoint(step.x, step.y));
            view->viewMouseUp();
        });
        return;
    }
    for (const TNavigation& navigation : kNavigations)
        if (step.type == texts.getText(navigation.key)) {
            clickNavigation(navigation.noteEntry, navigation.chordEntry);
            return;
        }
    if (step.type == texts.getText("PRESS_PLAY"))
        clickButton(true);
    else if (step.type == texts.getText("PRESS_CHANGE_MODE"))
        clickButton(false);
}

// Moves the real pointer in screen coordinates and keeps the point in the view's own. Unlike a
// move step, it does not hold the point inside the clip.
void TTestVariantViewThread::pointAt(const TVariantView& view, QPoint at)
{
    const QPoint origin = view.mapToGlobal(QPoint(0, 0));
    platform::setCursorPos({origin.x() + at.x(), origin.y() + at.y()});
    currentX = at.x();
    currentY = at.y();
}

// Press and release are two separate calls on the user-interface thread with the hold between them
// on the worker, so the interface can go on working while the entry is held. pressedEntry can be
// read here because onUi returns only after its call has run.
void TTestVariantViewThread::clickNavigation(int noteEntry, int chordEntry)
{
    bool pressedEntry = false;
    onUi([this, noteEntry, chordEntry, &pressedEntry] {
        TVariantView* view = helpService->getEditorView();
        if (view == nullptr)
            return;
        const QPoint at = view->getCandidatePoint(noteEntry, chordEntry);
        // No such entry in this half (or no model): a press at (-1, -1) would land
        // outside the view, so the step is skipped.
        if (at == QPoint(-1, -1))
            return;
        pointAt(*view, at);
        view->viewMouseDown(Qt::LeftButton, Qt::NoModifier, currentX, currentY);
        pressedEntry = true;
    });
    if (!pressedEntry)
        return;
    // A stop request shortens the hold, but the release below still follows, so the press is not
    // left open.
    pause(kNavigationHoldMs);
    onUi([this] {
        if (TVariantView* view = helpService->getEditorView())
            view->viewMouseUp();
    });
}

void TTestVariantViewThread::clickButton(bool playButton)
{
    onUi([this, playButton] {
        // Cleared first, so that without an editor the code below does not release a button from
        // an earlier click.
        button = nullptr;
        TVariantView* view = helpService->getEditorView();
        auto* editor = view != nullptr ? dynamic_cast<TWMotiveEditor*>(view->getEditorWindow()) : nullptr;
        if (editor == nullptr)
            return;
        button = playButton ? editor->getPlayButton() : editor->getModeButton();
        const QPoint origin = button->mapToGlobal(QPoint(0, 0));
        // Three pixels in from the button's corner, so that the pointer lies on the button while
        // it is pressed.
        platform::setCursorPos({origin.x() + 3, origin.y() + 3});
        button->buttonDown();
    });
    if (button == nullptr)
        return;
    pause(kButtonHoldMs);
    onUi([this] {
        // Tested again after the hold, on the thread where the button is used.
        if (button)
            button->buttonUp();
    });
}
