#include "editor/variantview/VariantView.h"

#include "editor/services/BaseService.h"
#include "editor/drawing/Bitmaps.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/MenuControllers.h"
#include "editor/drawing/Glyphs.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantStrategy.h"
#include "engine/Scheme.h"
#include "engine/VariantModels.h"
#include "model/MessageBundle.h"
#include "model/Utilities.h"
#include "platform/Exception.h"
#include "platform/qt/PointerConfinement.h"
#include "platform/qt/UiThreadCalls.h"
#include "platform/qt/WindowPlacement.h"
#include "sound/MotivePlayer.h"
#include "sound/Timer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>

#include <algorithm>
#include <string>

namespace {

// Where the pointer starts in a half: this far from the middle line.
constexpr int kStartOffsetFromMiddle = 50;

}  // namespace

TVariantView::TVariantView(QWidget* owner, TBaseActionInterface* actions, TBaseService* service,
                           QWidget* editorWindow)
    : TDblBufferedPanel(owner), baseService(service), actionInterface(actions), editorWindow(editorWindow),
      preview(*this, service), closeListener(this), modeListener(this), playListener(this), helpListener(this)
{
    setFixedSize(kViewWidth, kViewHeight);
    setMouseTracking(true);  // moves without a press show the menu hints
    setFocusPolicy(Qt::ClickFocus);  // a standing editor opened by a key takes the keyboard
    createBuffer(kHalfWidth, kViewHeight, "TVariantView");
    pianoOffScreen = std::make_unique<TCustomBitmap>(kColumnWidth, getColumnHeight(), "TVariantView piano column");
    firstLineOffscreen =
        std::make_unique<TCustomBitmap>(kColumnWidth, getColumnHeight(), "TVariantView first line column");
    screenImage = std::make_unique<TCustomBitmap>(kViewWidth, kViewHeight, "TVariantView screen");
    timer = std::make_unique<TRealTimer>();
    timer->setResolution(1);
    timer->setHandler([this](TRealTimer*) { onViewTimer(); });
}

TVariantView::~TVariantView()
{
    // The timer's destructor waits for a handler under way, which posts to this view.
    timer.reset();
    if (pressing)
        freeCursor();
    deleteStrategies();
    deleteModel();
}

// Buttons

namespace {

TFlatButton* withPressListener(TFlatButton* button, TButtonListener* listener)
{
    if (button)
        button->pressListener = listener;
    return button;
}

}  // namespace

void TVariantView::setPlayButton(TFlatButton* button)
{
    playButton = withPressListener(button, &playListener);
}

void TVariantView::setModeButton(TFlatButton* button)
{
    modeButton = withPressListener(button, &modeListener);
}

void TVariantView::setCloseButton(TFlatButton* button)
{
    closeButton = withPressListener(button, &closeListener);
}

void TVariantView::setHelpButton(TFlatButton* button)
{
    helpButton = withPressListener(button, &helpListener);
}

// Drawing

void TVariantView::paintToBuffer()
{
    drawHalves();
}

void TVariantView::drawHalf(int half)
{
    TVariantStrategy* strategy = getStrategy(half);
    if (!strategy)
        return;
    strategy->paintHalf(half);
    const int x = half == 0 ? 0 : kMiddleX;
    screenImage->canvas().drawImage(x, 0, *backBuffer);
    showViewCanvas(x, 0, kHalfWidth, kViewHeight);
}

void TVariantView::drawHalves()
{
    drawHalf(0);
    drawHalf(1);
}

QPainter& TVariantView::getViewCanvas()
{
    // Every drawer brings its area to the screen with showViewCanvas.
    return screenImage->canvas();
}

void TVariantView::showViewCanvas(int x, int y, int width, int height)
{
    if (isVisible())
        repaint(x, y, width, height);
}

const QImage& TVariantView::getScreenImage() const
{
    return *screenImage;
}

void TVariantView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), *screenImage, area);
}

// Halves

int TVariantView::halfAt(int x, int currentHalf)
{
    if (x < kMiddleX)
        return 0;
    if (x > kMiddleX)
        return 1;
    return currentHalf;
}

bool TVariantView::isHalfEmpty(int half) const
{
    const TVariantStrategy* strategy = getStrategy(half);
    return !strategy || strategy->isEmpty();
}

int TVariantView::otherHalfRowAt(int y)
{
    TVariantStrategy* strategy = getOtherStrategy();
    return strategy ? strategy->rowAt(y) : -1;
}

void TVariantView::switchHalf()
{
    noSwitchSinceShow = 0;
    const int old = currentHalf;
    const int next = 1 - old;
    if (strategies[old])
        strategies[old]->deactivateHalf(old);
    if (strategies[next])
        strategies[next]->activateHalf(next);
    currentHalf = static_cast<std::uint8_t>(next);
    setClipListener(strategies[next].get());
    drawHalf(old);
    if (model && !model->isChordModel())
        preview.previewChordAtBarStart();
}

void TVariantView::getScreenOrigin(int& x, int& y) const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    x = origin.x();
    y = origin.y();
}

void TVariantView::addViewClip()
{
    int x = 0;
    int y = 0;
    getScreenOrigin(x, y);
    clipMaker.addClip(0, x, y, x + kViewWidth - 1, y + kViewHeight);
}

void TVariantView::nudgeCursor()
{
    // Only the oldest platform class lacks a move after a press; X11 reports one.
    if (windowsVersionClass() == 0)
        platform::setCursorPos(platform::cursorPos());
}

void TVariantView::setClipListener(TVariantStrategy* strategy)
{
    clipMaker.listeners.clear();
    if (strategy)
        clipMaker.listeners.push_back(strategy);
}

void TVariantView::freeCursor()
{
    clipMaker.releaseClip();
    clipMaker.dropListeners();
}

// The popup of a canvas drag

void TVariantView::showPopup(TScheme* newScheme, std::unique_ptr<TVariantModel> newModel, int x, int y)
{
    pressing = 1;
    const platform::ScreenPoint cursor = platform::cursorPos();
    savedCursor = QPoint(cursor.x, cursor.y);
    // A pen's press neither moves nor confines the pointer: the editor waits for
    // the pen to be let go on one of its rows.
    openOver(newScheme, std::move(newModel), x, y, !platform::pressIsAbsolute());
}

void TVariantView::showStanding(TScheme* newScheme, std::unique_ptr<TVariantModel> newModel, int x, int y)
{
    takeKeysFromFocus();
    pressing = 0;
    {
        // The clips are laid out as for a press, but nothing holds the pointer.
        TClipMaker::TWithoutConfinement keys(clipMaker);
        openOver(newScheme, std::move(newModel), x, y, false);
    }
    stand();
    QWidget* window = editorWindow ? editorWindow : this->window();
    window->activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void TVariantView::takeKeysFromFocus()
{
    if (demoMode)
        return;
    const QWidget* window = editorWindow ? editorWindow : this->window();
    // A second open over the standing editor keeps where the keys came from.
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && focused->window() == window)
        return;
    focusBeforeStanding = focused;
    keysWindow = focused != nullptr ? focused->window() : nullptr;
    if (keysWindow)
        qApp->installEventFilter(this);
}

void TVariantView::openOver(TScheme* newScheme, std::unique_ptr<TVariantModel> newModel, int x, int y, bool held)
{
    noSwitchSinceShow = 1;
    keyEditSnapshotted = 0;
    penAt.reset();
    showWindowAt(x, y);

    deleteStrategies();
    scheme = newScheme;
    model = std::move(newModel);
    chooseStartHalf();
    if (held)
        placeCursorAtStart();

    // What sounded for the previous show was silenced when it ended.
    preview.forgetSounding();
    lookAheadFlags = 0;
    preview.previewContextChord();
    preview.previewNoteBeforePosition();

    createStrategies();
    getOtherStrategy()->computeVariants(model->getPosition());
    getOtherStrategy()->paintInactiveHalf(otherHalf());

    drawHalves();
    // The keys and a pen's press lay the clips out too; nothing confines the pointer
    // for them (TClipMaker::TWithoutConfinement, an absolute press).
    getCurrentStrategy()->setUpClips();
    setClipListener(getCurrentStrategy());

    if (held && !demoMode)
        startViewTimer();

    getCurrentStrategy()->menuHover(-1, -1);
    updateModeButton();
    model->notifyChanged();
    model->notifyPosition();
    traceScriptLine("<DYNAMIC_HELP>\n");
}

void TVariantView::showWindowAt(int x, int y)
{
    QWidget* window = editorWindow ? editorWindow : this->window();
    const QSize size = window->frameGeometry().size();
    const TRect screen = platform::pointerDevice().screenRect();
    int left = x;
    if (left + size.width() > screen.right)
        left = screen.right - size.width();
    const int top = std::max(0, y - size.height());
    // Above the window the press came from (the main window, or a modal dialog's own
    // staff); a popup of it where windows are placed so, and a pointer hold taken
    // for a press in the popup goes to that window too.
    auto* editor = dynamic_cast<TWMotiveEditor*>(editorWindow);
    platform::placeWindow(*window, editor ? editor->standOverCurrentWindow() : nullptr, QPoint(left, top), true);
}

void TVariantView::chooseStartHalf()
{
    const int position = model->getPosition();
    TMotive* motive = model->getCurrentMotive();
    // A second show at the place of the last one, after exactly one pass, goes on in
    // the half the pass led to.
    if (position == rememberedPosition && passCount == 1 && motive == rememberedMotive && model->isNoteModel()
        && !model->isChordModel())
        currentHalf = startedInHalf1 ? 0 : 1;
    else
        currentHalf = 0;
    rememberedPosition = position;
    startedInHalf1 = currentHalf;
    passCount = 0;
    rememberedMotive = motive;
}

void TVariantView::placeCursorAtStart()
{
    const TNote before = model->isChordModel() ? TNote() : preview.getNoteBeforePosition();
    int originX = 0;
    int originY = 0;
    getScreenOrigin(originX, originY);
    const int x = originX + kHalfWidth + (currentHalf == 0 ? -kStartOffsetFromMiddle : kStartOffsetFromMiddle);
    const int y = originY + (before.pitch != NO_PITCH ? noteview::pitchRowTop(before.pitch) + 9 : kViewHeight / 2);
    platform::setCursorPos({x, y});
}

void TVariantView::trackMouse(Qt::KeyboardModifiers shift, int x, int y)
{
    if (!getCurrentStrategy())
        return;
    int originX = 0;
    int originY = 0;
    getScreenOrigin(originX, originY);
    const int clientX = x - originX;
    const int clientY = y - originY;
    // A pen's drag follows nothing: where it is let go counts.
    if (platform::pressIsAbsolute()) {
        penAt = QPoint(clientX, clientY);
        stopViewTimer();
        return;
    }
    wakeViewTimer();
    if (halfAt(clientX, currentHalf) != currentHalf)
        switchHalf();
    traceScriptLine("    <MOVE X=\"" + std::to_string(clientX) + "\" Y=\"" + std::to_string(clientY) + "\"/>\n");
    getCurrentStrategy()->mouseMoveWithButton(shift, clientX, clientY, currentHalf);
}

bool TVariantView::hidePopup()
{
    releasePointer();
    // Closed during the drag: the close ended the edit and gave the main window
    // back; the release has nothing left to do.
    if (!model)
        return false;
    if (platform::pressIsAbsolute()) {
        // A pen's press leaves the editor standing; let go on a row, it enters
        // that row as a tap there does.
        takeKeysFromFocus();
        stand();
        if (penAt && rect().contains(*penAt)) {
            viewMouseDown(Qt::LeftButton, Qt::NoModifier, penAt->x(), penAt->y());
            viewMouseUp();
        }
        penAt.reset();
        return false;
    }
    if (noSwitchSinceShow) {
        // Released before any pass: the window stays as a standing editor, and
        // the keys go on where the hand left off.
        takeKeysFromFocus();
        stand();
        return false;
    }
    if (editorWindow)
        platform::hidePlacedWindow(*editorWindow);
    preview.stopAll();
    deleteStrategies();
    platform::setCursorPos({savedCursor.x(), savedCursor.y()});
    traceScriptLine("</DYNAMIC_HELP>\n");
    deleteModel();
    return true;
}

void TVariantView::stand()
{
    if (getCurrentStrategy())
        getCurrentStrategy()->mouseUp(currentHalf);
    if (model && model->getMotive())
        baseService->scrollCardBesideEditor(model->getMotive(), model->getMotive());
    if (!baseService->enableActiveControl(false))
        baseService->setMainWindowEnabled(false);
    drawHalves();
}

// The standing editor's own mouse

void TVariantView::viewMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    if (!model)
        return;
    if (TMotivePlayer* player = baseService->getMotivePlayer())
        player->stopPlaying();
    clearSoundingMarks();

    const bool chordModel = model->isChordModel();
    const int half = halfAt(x, currentHalf);
    if (isHalfEmpty(0) && isHalfEmpty(1) && (!chordModel || half != currentHalf))
        return;
    if (!isHalfEmpty(currentHalf) && isHalfEmpty(otherHalf()) && half == otherHalf())
        return;

    bool switched = false;
    if (half != currentHalf) {
        switched = true;
        const int old = currentHalf;
        currentHalf = static_cast<std::uint8_t>(half);
        strategies[old]->deactivateHalf(old);
        setClipListener(getCurrentStrategy());
        if (!chordModel)
            preview.previewChordAtBarStart();
    } else {
        setClipListener(getCurrentStrategy());
    }

    if (!getCurrentStrategy()->mouseDown(x, y, currentHalf, switched))
        return;
    pressing = 1;
    ownPress = 1;
    if (!chordModel)
        preview.previewChordOfMeasure();
    drawHalves();
    getCurrentStrategy()->menuHover(-1, -1);
    // A pen's tap is the whole choice: nothing follows it, nothing ticks.
    if (!demoMode && !platform::pressIsAbsolute())
        startViewTimer();
}

void TVariantView::viewMouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    TVariantStrategy* strategy = getCurrentStrategy();
    if (!strategy)
        return;
    if (!pressing) {
        strategy->menuHover(currentHalf == 1 ? x - kMiddleX : x, y);
        return;
    }
    if (platform::pressIsAbsolute()) {
        stopViewTimer();
        return;
    }
    wakeViewTimer();
    if (model->isChordModel() && halfAt(x, currentHalf) != currentHalf)
        switchHalf();
    getCurrentStrategy()->mouseMoveWithButton(shift, x, y, currentHalf);
}

void TVariantView::viewMouseUp()
{
    releasePointer();
    if (getCurrentStrategy())
        getCurrentStrategy()->mouseUp(currentHalf);
    drawHalves();
}

void TVariantView::pointerEvent(const QSinglePointEvent& event)
{
    const QPoint at = event.position().toPoint();
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TabletPress:
        if (event.button() == Qt::LeftButton)
            viewMouseDown(event.button(), event.modifiers(), at.x(), at.y());
        break;
    case QEvent::MouseMove:
    case QEvent::TabletMove:
        viewMouseMove(event.modifiers(), at.x(), at.y());
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TabletRelease:
        if (event.button() == Qt::LeftButton)
            viewMouseUp();
        break;
    default:
        break;
    }
}

void TVariantView::mousePressEvent(QMouseEvent* event)
{
    pointerEvent(*event);
}

void TVariantView::mouseMoveEvent(QMouseEvent* event)
{
    pointerEvent(*event);
}

void TVariantView::mouseReleaseEvent(QMouseEvent* event)
{
    pointerEvent(*event);
}

void TVariantView::tabletEvent(QTabletEvent* event)
{
    pointerEvent(*event);
    event->accept();
}

void TVariantView::clearSoundingMarks()
{
    TMotive* motive = model->getMotive();
    if (!motive)
        return;
    clearSoundingFlags(motive->notes);
    motive->notifyChanged();
}

// Model and strategies

void TVariantView::createStrategies()
{
    if (model && model->isChordModel()) {
        strategies[0] = createChordVariantStrategy(this);
        strategies[1] = createChordVariantStrategy(this);
    } else {
        strategies[0] = createNoteVariantStrategy(this);
        strategies[1] = createNoteVariantStrategy(this);
    }
}

void TVariantView::deleteStrategies()
{
    for (auto& strategy : strategies) {
        if (strategy)
            clipMaker.removeListener(strategy.get());
        strategy.reset();
    }
}

void TVariantView::deleteModel()
{
    model.reset();
}

void TVariantView::setModel(std::unique_ptr<TVariantModel> newModel)
{
    model = std::move(newModel);
}

void TVariantView::releaseModel()
{
    deleteStrategies();
    deleteModel();
}

void TVariantView::refreshHalves()
{
    if (!model || !getCurrentStrategy())
        return;
    getCurrentStrategy()->clearVariants();
    lookAheadFlags = 0;
    preview.stopNotePreview();
    preview.stopClick();
    preview.previewContextChord();
    preview.previewNoteBeforePosition();
    getOtherStrategy()->computeVariants(model->getPosition());
    getOtherStrategy()->paintInactiveHalf(otherHalf());
    drawHalves();
}

void TVariantView::showEditorCaption(const std::string& hintKey)
{
    if (hintKey == editorCaption)
        return;
    editorCaption = hintKey;
    baseService->setEditorCaption(hintKey);
}

void TVariantView::updateModeButton()
{
    if (!model || !modeButton)
        return;
    const bool noteModel = model->isNoteModel();
    modeButton->setImages(noteModel ? glyphRects.buttonGlyphs.toChordEditor : glyphRects.buttonGlyphs.toNoteEditor);
    if (const TMessageBundle* bundle = baseService->getMessageBundle())
        modeButton->setToolTip(QString::fromStdString(bundle->getText(noteModel ? "edit chords" : "edit notes")));
}

void TVariantView::releasePointer()
{
    const bool pressed = pressing != 0;
    pressing = 0;
    ownPress = 0;
    stopViewTimer();
    freeCursor();
    if (auto* editor = dynamic_cast<TWMotiveEditor*>(editorWindow); editor && pressed)
        editor->pressEnded();
}

void TVariantView::closeEditor()
{
    releasePointer();
    if (TMotivePlayer* player = baseService->getMotivePlayer())
        player->stopPlaying();
    if (!baseService->enableActiveControl(true))
        baseService->setMainWindowEnabled(true);
    if (editorWindow)
        editorWindow->hide();
    preview.stopAll();
    deleteStrategies();
    deleteModel();
    // The keyboard goes back to where it opened the editor from.
    qApp->removeEventFilter(this);
    keysWindow.clear();
    if (QWidget* before = focusBeforeStanding.data()) {
        focusBeforeStanding.clear();
        before->activateWindow();
        before->setFocus(Qt::OtherFocusReason);
    }
}

void TVariantView::letGoOf(const TMotive& motive)
{
    if (model && model->refersTo(motive))
        closeEditor();
    // Another motive may come to the same address.
    if (rememberedMotive == &motive)
        resetHalfMemory();
}

void TVariantView::resetHalfMemory()
{
    rememberedPosition = -1;
    rememberedMotive = nullptr;
    passCount = 0;
    startedInHalf1 = 1;
}

// Timer

void TVariantView::startViewTimer()
{
    if (!getCurrentStrategy())
        return;
    timer->setInterval(static_cast<std::uint32_t>(getCurrentStrategy()->getTimerPeriod()));
    tickPending = false;
    restingSince.reset();
    try {
        timer->startTimer();
    } catch (const platform::Exception&) {
        // Without the timer only resting pushes and delayed previews stop.
    }
}

void TVariantView::wakeViewTimer()
{
    if (pressing && !demoMode && !timer->isRunning())
        startViewTimer();
}

void TVariantView::stopViewTimer()
{
    timer->stopTimer();
}

bool TVariantView::isViewTimerRunning() const
{
    return timer->isRunning();
}

void TVariantView::onViewTimer()
{
    // 1 ms ticks must not pile up in the queue: one waits at a time.
    if (tickPending.exchange(true))
        return;
    QObject* panel = baseService->getPostMessagePanel();
    platform::postEventToUiThread(panel ? panel : static_cast<QObject*>(this), std::make_unique<QEvent>(kTimerTickEvent));
}

void TVariantView::timerTick()
{
    tickPending = false;
    if (!timer->isRunning())
        return;  // posted just before the timer stopped
    const QWidget* window = editorWindow ? editorWindow : this->window();
    if (!window->isVisible()) {
        stopViewTimer();
        return;
    }
    TVariantStrategy* strategy = getCurrentStrategy();
    if (strategy == nullptr)
        return;
    // Found out mid-press to be a pen's: its position pushes nothing.
    if (platform::pressIsAbsolute()) {
        stopViewTimer();
        return;
    }
    strategy->timerTick();
    // Every strategy's tick reads the pointer (a round trip to the window system);
    // its reading serves here too. A tick that finds the pointer where the last one
    // found it, with nothing timed running, changes nothing: after a while of those
    // the timer rests.
    const platform::ScreenPoint pointer = platform::lastCursorPos();
    if (pointer == lastTickPointer && !strategy->needsTicksAtRest()) {
        const auto now = std::chrono::steady_clock::now();
        if (!restingSince)
            restingSince = now;
        else if (now - *restingSince >= std::chrono::milliseconds(kRestBeforeQuietMs))
            stopViewTimer();
    } else {
        restingSince.reset();
    }
    lastTickPointer = pointer;
}

bool TVariantView::event(QEvent* event)
{
    if (event->type() == kTimerTickEvent) {
        timerTick();
        return true;
    }
    // Tab is the mode button's key here, not a step through the window's controls.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && keyAct(key->key(), key->modifiers()))
            return true;
    }
    return TDblBufferedPanel::event(event);
}

// Self-test

QPoint TVariantView::getCandidatePoint(int noteItemIndex, int chordItemIndex)
{
    const QPoint none(-1, -1);
    if (!model)
        return none;
    TVariantStrategy* strategy = getCurrentStrategy();
    if (!strategy)
        return none;
    const int index = model->isChordModel() ? chordItemIndex : noteItemIndex;
    const std::vector<TRectWithCheck>& items = strategy->getMenuController().getItems();
    if (index < 0 || index >= static_cast<int>(items.size()))
        return none;
    const TRectWithCheck& item = items[static_cast<std::size_t>(index)];
    return QPoint(item.left + 29 + (currentHalf == 1 ? kMiddleX : 0), item.top + 19);
}
