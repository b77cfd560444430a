#pragma once
// TEffectMotivePanel: the common way panel. Three results side by side, each with a
// play button under it, "play all" and, for the ways that draw at random, "more".
// It lays the results out for the piece's meter, plays them and numbers their
// canvases; what a way computes comes from its subclass through computeResult and
// finishResult (the random ways keep their three results distinct there).
//
// A new format reaches the results' motives at once, and their canvases when the
// panel is next shown, or when anything asks for a result or a button first: only
// one way of the thirteen shows at a time, and the piece's start should not lay out
// and draw the twelve others.

#include "editor/widgets/Buttons.h"
#include "editor/ways/MotivePanelBase.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "engine/WayResults.h"
#include "model/InstanceCounter.h"
#include "model/Motives.h"

#include <array>
#include <vector>

class TRawPanel;

class TEffectMotivePanel : public TMotivePanelBase, public TButtonListener, public TUMotiveCanvasListener {
public:
    static constexpr int kResultCount = kResultsPerWay;

    // Button ids: 0..2 play result i.
    static constexpr int kMoreId = 3;
    static constexpr int kPlayAllId = 4;

    // Layout.
    static constexpr int kResultLeft = 6;
    static constexpr int kResultTop = 6;
    static constexpr int kResultGap = 5;
    static constexpr int kButtonWidth = 27;
    static constexpr int kButtonHeight = 26;
    static constexpr int kPlayButtonInset = 4;    // a play button's left, left of the canvas
    static constexpr int kColumnLeft = 953;       // "more", at most; "play all" one button further
    static constexpr int kColumnTop = 186;

    TEffectMotivePanel(QWidget* owner, TScheme* scheme, TBaseService* service, bool withMore);
    ~TEffectMotivePanel() override;

    // -- TMotivePanelBase. takeMotive stays with the ways.
    bool canAcceptMotive() override { return true; }
    // The kept source is forgotten (an empty motive in the new format), so "more"
    // draws nothing until a motive is dropped again; the results' motives take the
    // format and are emptied. Their canvases are laid out again and drawn, their
    // undo histories cleared, when the panel is shown or a result is asked for (at
    // once while the panel shows).
    void setFormat(const TMeasure& measure, const TKey& key, short anacrusis) override;
    // A format set while the panel was hidden and not yet given to the canvases.
    bool isFormatPending() const { return formatPending; }

    // -- TButtonListener: play buttons 0..2, "more" (3) and "play all" (4).
    void buttonPressed(QWidget* sender) override;

    // -- TUMotiveCanvasListener; only canvases the way registers with tell it.
    void canvasChordsChanged(TUMotiveCanvas* canvas) override { onResultChordsChanged(canvas); }
    void canvasSelected(TUMotiveCanvas* canvas) override { onResultSelected(canvas); }
    void canvasActivated(TUMotiveCanvas*) override {}

    // -- What the ways override.
    // "more": three new results from the kept source; nothing here.
    virtual void moreEffect() {}
    virtual void onResultChordsChanged(TUMotiveCanvas*) {}
    virtual void onResultSelected(TUMotiveCanvas*) {}
    // The way's computation of result `resultIndex` from `source` into `result`,
    // which arrives empty in the source's key, meter and anacrusis. A random way
    // draws one candidate per call. Nothing here: the result stays empty.
    virtual void computeResult(int resultIndex, const TMotive& source, TMotive& result);
    // What a way does to a taken result before it is shown (after the duplicate
    // test), e.g. marking chord tones; nothing here.
    virtual void finishResult(int resultIndex, TMotive& result);

    // -- Playing.
    // Queues the result after whatever plays; a result without notes is skipped.
    void playResult(int index);
    void playAll();

    // -- Operations the ways use.
    void setSourceMotive(const TMotive& m) { sourceMotive = m; }
    // The same for the copy acceptMotive hands over, without copying it again: its
    // lists move into the kept source, which keeps its own listener and history id.
    void keepSourceMotive(TMotive& copy);
    const TMotive& getSourceMotive() const { return sourceMotive; }
    // Empties the three results and forgets their undo histories.
    void clearResultHistories();
    void snapshotResults();
    void snapshotOtherResults(TUMotiveCanvas* canvas);
    // The candidate equals the kept source or an accepted motive (notes and chords);
    // the engine's duplicate rule, as markAllChordTones is the engine's.
    bool isDuplicate(const TMotive& candidate, const std::vector<TMotive>& accepted) const;
    static void markAllChordTones(TNoteList& notes);
    // Each result computed once by computeResult, finished and shown. A random way
    // keeps its results distinct inside its computeResult (engine/WayResults.h).
    void fillResults(const TMotive& source);

    // -- The main window's.
    // Result 0 shows m (the demonstrations).
    void setFirstResultMotive(const TMotive& m);
    // Numbers the three result canvases from counter on and appends the results.
    void collectResults(std::vector<TRawPanel*>& all, int& counter);

    // The results and buttons in the piece's format (a pending one is given first).
    TRawPanel* getResult(int index) const;
    TFlatButtonWithID* getPlayButton(int index) const;
    TFlatButtonWithID* getMoreButton() const;
    TFlatButtonWithID* getPlayAllButton() const;
    bool hasMore() const { return withMore; }

protected:
    void showEvent(QShowEvent* event) override;

    TMotive sourceMotive;  // the last source a way kept; C major, 2/4, empty at first

private:
    // Gives a pending format to the canvases. Const as the getters are: the format
    // was set already, only its layout and drawing waited.
    void formatResults() const;
    void buildControls();
    void layoutControls() const;
    TFlatButtonWithID* createButton(const TRect& image, const TRect& downImage, int id, const char* hintKey);
    void showResult(int index, TMotive& taken);

    TFlatGroup buttonGroup;
    TFlatButtonWithID* moreButton = nullptr;  // child; null without "more"
    TFlatButtonWithID* playAllButton = nullptr;  // child
    std::array<TRawPanel*, kResultCount> results{};  // children
    std::array<TFlatButtonWithID*, kResultCount> playButtons{};  // children
    bool withMore = false;
    mutable bool formatPending = false;

    [[no_unique_address]] TInstanceCounter<"TEffectMotivePanel"> m_instances;
};
