#pragma once
// The motive canvas: one motive's one or two measures on the grand staff, drawn by
// the note painter, over a row with a coloured box for each chord. It is the
// motive's change listener, so it repaints when the motive changes, and a listener
// of the motive player, so it can show which note sounds. Clicking a canvas that has
// a player plays its motive.

#include "editor/drawing/BufferedPanels.h"
#include "editor/drawing/NotePainter.h"
#include "model/InstanceCounter.h"
#include "model/Motives.h"
#include "sound/MotivePlayer.h"

#include <memory>

class QPainter;
class TCustomBitmap;
class TChord;

// Base of the staff-like canvases; leaves paintToBuffer pure.
class TBaseMotiveCanvas : public TCommonBufferedPanel {
public:
    explicit TBaseMotiveCanvas(QWidget* owner);

private:
    [[no_unique_address]] TInstanceCounter<"TBaseMotiveCanvas"> m_instances;
};

class TMotiveCanvas : public TBaseMotiveCanvas, public TMotivePlayerListener, public TMotiveListener {
public:
    static constexpr int kCanvasHeight = 180;
    static constexpr int kMeasureHeight = 151;   // one measure's drawing
    static constexpr int kChordRowTop = 153;     // the staff box is 180 - 27 high
    static constexpr int kChordBoxTop = 156;     // 180 - 24

    // Installs itself as the motive's listener, replacing any earlier one. With a
    // player, a click plays the motive.
    TMotiveCanvas(QWidget* owner, TMotive* motive, TMotivePlayer* player);
    ~TMotiveCanvas() override;

    void paintToBuffer() override;

    // Hooks for the subclasses. noteOn/noteOff call the first two on the player's
    // timer thread under its lock: an override only posts to the UI thread.
    virtual void onNoteOn(int motiveId, int noteIndex);
    virtual void onNoteOff(int motiveId, int noteIndex);
    virtual void onPosition(int tick);
    virtual void onBeforeEdit();

    // TMotivePlayerListener
    void noteOn(int motiveId, int noteIndex) override;
    void noteOff(int motiveId, int noteIndex) override;
    void playStarted() override;
    void playFinished() override;

    // TMotiveListener
    void motiveChanged() override;
    void positionChanged(int tick) override;
    void beforeEdit() override;

    void setUpPainter();
    int getPreferredWidth() const;
    static int getCanvasHeight() { return kCanvasHeight; }
    // After the motive's meter changed: new width and painter width.
    void refreshLayout();
    // The same, then the picture is drawn anew.
    void formatChanged();
    // Copies the motive in (this canvas stays its listener) and repaints.
    void setMotive(const TMotive& other);
    // Marks the note at noteIndex (list order) sounding or silent; no repaint.
    void setNoteSounding(bool sounding, int noteIndex);
    // Draws the whole picture into the shared buffer without flushing.
    void drawMotive(const TMotive& m);
    // For a motive with an anacrusis: the x in the measure drawing where the shown
    // part of the anacrusis measure begins, and the canvas x where the second
    // measure's picture begins.
    void getMeasureSplit(int& cut, int& secondX) const;

    TMotive* getMotive() const { return motive; }
    TMotivePlayer* getPlayer() const { return player; }

    // The shared motive buffer, one measure of the given meter wide and 151 high.
    static void createSharedBuffer(const TMeasure& measure);
    static void freeSharedBuffer();
    static TCustomBitmap* sharedMotiveBuffer() { return s_motiveBuffer.get(); }

    TNotePainter painter;
    TMotivePlayer* player = nullptr;                    // not owned; null: no play on click
    TMotivePlayerListener* playerListener = nullptr;    // told of start and finish; not owned
    int measureWidth = 0;
    TMotive* motive = nullptr;                          // not owned

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void drawChordBox(const TChord& chord, int x, int y);

private:
    void copyFromMotiveBuffer(int left, int right, int x);

    static std::unique_ptr<TCustomBitmap> s_motiveBuffer;

    [[no_unique_address]] TInstanceCounter<"TMotiveCanvas"> m_instances;
};
