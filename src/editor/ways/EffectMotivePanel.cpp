/*
 * Shows three result panels with their play buttons and handles their layout, playback and piece
 * format for the ways derived from it. A source passed to fillResults goes through computeResult,
 * finishResult and setMotive for one result after another, while a button press is turned by its
 * id into playResult, moreEffect or playAll. A new format changes the results' motives at once but
 * only marks the canvases' layout as pending. The getters, showEvent and the history operations
 * call formatResults first, so code that touches the results array directly must decide whether it
 * needs that too.
 */
#include "editor/ways/EffectMotivePanel.h"

#include "editor/services/BaseService.h"
#include "editor/drawing/Glyphs.h"
#include "editor/ways/RawPanel.h"
#include "model/MessageBundle.h"
#include "platform/MessageBox.h"
#include "sound/MotivePlayer.h"

#include <algorithm>
#include <exception>
#include <utility>

TEffectMotivePanel::TEffectMotivePanel(QWidget* owner, TScheme* scheme, TBaseService* service, bool withMore)
    : TMotivePanelBase(owner, scheme, service),
      sourceMotive(TKey(0, false), TMeasure(2, 120), 0),
      withMore(withMore)
{
    buildControls();
}

TEffectMotivePanel::~TEffectMotivePanel() = default;

TFlatButtonWithID* TEffectMotivePanel::createButton(const TRect& image, const TRect& downImage, int id,
                                                    const char* hintKey)
{
    // The panel is the Qt parent, so it deletes the button.
    auto* button = new TFlatButtonWithID(this, image, downImage, 0, id);
    button->pressListener = this;
    button->joinGroup(buttonGroup);
    // Without a service or a bundle the button still works, with an empty tooltip.
    const TMessageBundle* bundle = service != nullptr ? service->getMessageBundle() : nullptr;
    button->setToolTip(QString::fromStdString(bundle != nullptr ? bundle->getText(hintKey) : std::string()));
    button->resize(kButtonWidth, kButtonHeight);
    return button;
}

void TEffectMotivePanel::buildControls()
{
    const TButtonGlyphs& glyphs = glyphRects.buttonGlyphs;
    for (int i = 0; i < kResultCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        results[at] = new TRawPanel(this, service);
        // The id doubles as the result index: buttonPressed hands ids 0 to 2 straight to
        // playResult.
        playButtons[at] = createButton(glyphs.editorPlay, glyphs.wayPlayDown, i, "play");
        results[at]->setPlayButton(playButtons[at]);
    }
    if (withMore)
        moreButton = createButton(glyphs.wayMore, glyphs.wayMore, kMoreId, "more");
    playAllButton = createButton(glyphs.editorPlay, glyphs.editorPlay, kPlayAllId, "play all");
    // Runs last because layoutControls dereferences the three results, their play buttons and
    // playAllButton; only moreButton may be null.
    layoutControls();
}

// Places the results from left to right, each starting kResultGap after the previous one, then the
// column buttons by the right edge reached. It reads the arrays directly because formatResults
// calls it.
void TEffectMotivePanel::layoutControls() const
{
    int x = kResultLeft;
    for (int i = 0; i < kResultCount; ++i) {
        TRawPanel* result = results[static_cast<std::size_t>(i)];
        const int width = result->getPanelWidth();
        const int height = result->getPanelHeight();
        result->setGeometry(x, kResultTop, width, height);
        playButtons[static_cast<std::size_t>(i)]->setGeometry(x + TDragged::getWidth() - kPlayButtonInset,
                                                              kResultTop + height, kButtonWidth, kButtonHeight);
        x += width + kResultGap;
    }
    // Takes back the gap added after the last result, so x is that result's right edge.
    x -= kResultGap;
    if (moreButton != nullptr) {
        // The buttons move left with narrow results but stop at the column. With a right edge of
        // 900, "more" sits at 900 and "play all" at 928; with an edge of 1000 they sit at 953 and
        // 981.
        moreButton->setGeometry(std::min(kColumnLeft, x), kColumnTop, kButtonWidth, kButtonHeight);
        x = moreButton->x() + kButtonWidth + 1;
    }
    // Without "more", x is still the results' right edge, so "play all" is placed by that edge, at
    // most at 981.
    playAllButton->setGeometry(std::min(kColumnLeft + kButtonWidth + 1, x), kColumnTop, kButtonWidth, kButtonHeight);
}

void TEffectMotivePanel::setFormat(const TMeasure& measure, const TKey& key, short anacrusis)
{
    // A source kept from the old piece is forgotten: "more" must not draw results
    // in a format the new piece does not have.
    sourceMotive.clear();
    sourceMotive.key = key;
    sourceMotive.measure = measure;
    sourceMotive.zatakt = anacrusis;
    // Quietly: the canvases follow when they are formatted.
    for (TRawPanel* result : results) {
        TMotive& motive = result->getMotive();
        motive.zatakt = anacrusis;
        motive.measure = measure;
        motive.key = key;
        motive.notes.clear();
        motive.chords.clear();
    }
    // Set before the visibility test, since formatResults does nothing unless a format is pending.
    formatPending = true;
    if (isVisible())
        formatResults();
}

// Brings the canvases up to the format already stored in their motives. Several format changes
// while the panel is hidden cost one layout, when the first caller needs it.
void TEffectMotivePanel::formatResults() const
{
    if (!formatPending)
        return;
    // Cleared before the work, so a getter called during the layout returns at once instead of
    // starting it again.
    formatPending = false;
    layoutControls();
    for (TRawPanel* result : results) {
        TUMotiveCanvas* canvas = result->getCanvas();
        // Only the width follows the new format; position and height stay as they are.
        canvas->setGeometry(canvas->x(), canvas->y(), canvas->getPreferredWidth(), canvas->height());
        canvas->formatChanged();
        // Comes after the format change, so no undo step from the old format remains.
        canvas->clearHistory();
    }
}

void TEffectMotivePanel::showEvent(QShowEvent* event)
{
    // The pending layout is done before the base class handles the show.
    formatResults();
    TMotivePanelBase::showEvent(event);
}

TRawPanel* TEffectMotivePanel::getResult(int index) const
{
    formatResults();
    return results[static_cast<std::size_t>(index)];
}

TFlatButtonWithID* TEffectMotivePanel::getPlayButton(int index) const
{
    formatResults();
    return playButtons[static_cast<std::size_t>(index)];
}

TFlatButtonWithID* TEffectMotivePanel::getMoreButton() const
{
    formatResults();
    return moreButton;
}

TFlatButtonWithID* TEffectMotivePanel::getPlayAllButton() const
{
    formatResults();
    return playAllButton;
}

// Ids 0 to 2 play a result, 3 asks for more and 4 plays all. A sender of another type or with
// another id is ignored.
void TEffectMotivePanel::buttonPressed(QWidget* sender)
{
    // Reached from a button's mouse press: nothing may leave through the event loop.
    try {
        const auto* button = dynamic_cast<const TFlatButtonWithID*>(sender);
        if (button == nullptr)
            return;
        if (button->id >= 0 && button->id < kResultCount)
            playResult(button->id);
        else if (button->id == kMoreId)
            moreEffect();
        else if (button->id == kPlayAllId)
            playAll();
    } catch (const std::exception& error) {
        platform::showMessageBox(error.what(), "Motivo");
    }
}

void TEffectMotivePanel::playResult(int index)
{
    TRawPanel* result = getResult(index);
    if (result->getMotive().notes.empty())
        return;
    if (TMotivePlayer* player = service->getMotivePlayer())
        player->playMotive(result->getMotive(), result->getCanvas());
}

void TEffectMotivePanel::playAll()
{
    // Goes in index order, and because playResult queues, the results sound one after another;
    // empty ones leave no entry.
    for (int i = 0; i < kResultCount; ++i)
        playResult(i);
}

// Afterwards the copy's notes and chords are moved from, so callers must read sourceMotive
// instead; key, measure and anacrusis are still intact in the copy.
void TEffectMotivePanel::keepSourceMotive(TMotive& copy)
{
    sourceMotive.key = copy.key;
    sourceMotive.measure = copy.measure;
    sourceMotive.notes = std::move(copy.notes);
    sourceMotive.chords = std::move(copy.chords);
    sourceMotive.zatakt = copy.zatakt;
}

void TEffectMotivePanel::clearResultHistories()
{
    formatResults();
    for (TRawPanel* result : results)
        result->getCanvas()->clearHistory();
}

void TEffectMotivePanel::snapshotResults()
{
    formatResults();
    for (TRawPanel* result : results)
        result->getCanvas()->takeSnapshot();
}

// Leaves out the canvas passed in; a canvas that is not one of the three results, or null, leaves
// out none.
void TEffectMotivePanel::snapshotOtherResults(TUMotiveCanvas* canvas)
{
    formatResults();
    for (TRawPanel* result : results)
        if (result->getCanvas() != canvas)
            result->getCanvas()->takeSnapshot();
}

bool TEffectMotivePanel::isDuplicate(const TMotive& candidate, const std::vector<TMotive>& accepted) const
{
    return isDuplicateResult(candidate, sourceMotive, accepted);
}

// The leading :: in the body selects the engine's function; without it the name would find this
// member and recurse without end.
void TEffectMotivePanel::markAllChordTones(TNoteList& notes)
{
    ::markAllChordTones(notes);
}

void TEffectMotivePanel::computeResult(int, const TMotive&, TMotive&) {}

void TEffectMotivePanel::finishResult(int, TMotive&) {}

// Finishing changes the motive in place before it is shown, so the canvas receives the finished
// notes.
void TEffectMotivePanel::showResult(int index, TMotive& taken)
{
    finishResult(index, taken);
    getResult(index)->setMotive(taken);
}

// The source must not be one of the result motives, since showing result 0 would replace it before
// results 1 and 2 are computed. Each result is shown before the next is computed.
void TEffectMotivePanel::fillResults(const TMotive& source)
{
    for (int i = 0; i < kResultCount; ++i) {
        TMotive result(source.key, source.measure, source.zatakt);
        computeResult(i, source, result);
        showResult(i, result);
    }
}

void TEffectMotivePanel::setFirstResultMotive(const TMotive& m)
{
    getResult(0)->setMotive(m);
}

// The counter is carried on for the caller: starting at 5, the canvases get 5, 6 and 7 and the
// counter leaves as 8. The array is read directly, so numbering does not trigger a pending layout.
void TEffectMotivePanel::collectResults(std::vector<TRawPanel*>& all, int& counter)
{
    for (TRawPanel* result : results) {
        result->getCanvas()->setCanvasId(counter++);
        all.push_back(result);
    }
}
