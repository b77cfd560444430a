#pragma once
// A period panel over the fakes: the default piece (or any other) in a plain
// window, a message panel that records what the cards' canvases post, and manual
// timers so that the real motive player plays only when the test ticks it.

#include "editor/EditorFixture.h"
#include "editor/FakeServices.h"

#include "editor/period/PeriodPanel.h"
#include "editor/services/PlaybackEvents.h"
#include "model/Composition.h"
#include "support/ManualTimer.h"
#include "support/RecordingMidi.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace period_rig {

constexpr int kPanelWidth = 800;

// The piece at start: two flats minor, 2/4, anacrusis 60, tempo 100, sentences A B | A1 B1
// of two motives each.
inline void buildDefaultPiece(TPeriodData& period, short zatakt = 60)
{
    period.clearSentences();
    period.key = TKey(-2, true);
    period.measure = TMeasure(2, 120);
    period.zatakt = zatakt;
    period.tempo = 100;
    const std::uint8_t letters[2][2] = {{5, 6}, {10, 11}};  // A B | A1 B1
    for (const auto& sentenceLetters : letters) {
        TSentenceData sentence;
        for (std::uint8_t letter : sentenceLetters)
            sentence.phrases.emplace_back(2, letter, period.key, period.measure, zatakt);
        period.sentences.push_back(std::move(sentence));
    }
}

// Sentences of `motivesPerSentence` motives in phrases of two.
inline void buildPiece(TPeriodData& period, int sentences, int motivesPerSentence)
{
    period.clearSentences();
    period.key = TKey(-2, true);
    period.measure = TMeasure(2, 120);
    period.zatakt = 60;
    for (int k = 0; k < sentences; ++k) {
        TSentenceData sentence;
        for (int left = motivesPerSentence; left > 0; left -= 2)
            sentence.phrases.emplace_back(std::min(2, left), static_cast<std::uint8_t>(LETTER_A + k % 11),
                                          period.key, period.measure, period.zatakt);
        period.sentences.push_back(std::move(sentence));
    }
}

// Takes what the timer thread posts, as the main window's message panel does.
class RecordingPostPanel : public QWidget {
public:
    struct Posted {
        bool motive;  // a start or finish; otherwise a note mark
        bool on;      // started, or note on
        int canvasId;
        int noteIndex;
    };

    bool event(QEvent* event) override
    {
        if (event->type() == TMotivePlayingEvent::kType) {
            const auto* posted = static_cast<const TMotivePlayingEvent*>(event);
            posts.push_back({true, posted->started, posted->canvasId, -1});
            return true;
        }
        if (event->type() == TNotePlayingEvent::kType) {
            const auto* posted = static_cast<const TNotePlayingEvent*>(event);
            posts.push_back({false, posted->on, posted->canvasId, posted->noteIndex});
            return true;
        }
        return QWidget::event(event);
    }

    std::vector<Posted> posts;
};

class PanelRig {
public:
    PanelRig() : service(&assistant)
    {
        ensureGlyphSheet();
        service.postPanel = &postPanel;
        buildDefaultPiece(period);
    }
    ~PanelRig()
    {
        // As the main window does before a rebuild: nothing may tell a freed canvas.
        service.motivePlayer.detachListenersAndStop();
        panel.reset();
    }
    PanelRig(const PanelRig&) = delete;
    PanelRig& operator=(const PanelRig&) = delete;

    TPeriodPanel& build()
    {
        panel.reset();
        panel = std::make_unique<TPeriodPanel>(&window, &period, &service, kPanelWidth);
        panel->setGeometry(0, 0, kPanelWidth, TPeriodPanel::getPanelHeight());
        return *panel;
    }
    TUMotiveSet* card(int index) const { return panel->getView().getMotiveSet(index); }
    TMotive* motive(int index) const { return card(index)->getMotive(); }
    // Ticks the player until it stops (bounded), then hands the posts to the UI thread.
    void playToEnd()
    {
        for (int i = 0; i < 10000 && service.motivePlayer.isPlaying(); ++i)
            timers.service().fire();
        QCoreApplication::processEvents();
    }
    // The canvases, in order, whose motives the player has queued.
    std::vector<TMotivePlayerListener*> queuedListeners() const
    {
        std::vector<TMotivePlayerListener*> listeners;
        for (const TPlayUnit& unit : service.motivePlayer.getAllUnits())
            if (unit.first && unit.listener != nullptr)
                listeners.push_back(unit.listener);
        return listeners;
    }

    testing_support::ScopedRecordingDriver midi;
    testing_support::ScopedManualTimers timers;
    testing_support::FakeAsistent assistant;
    editor_fakes::TFakeBaseService service;
    RecordingPostPanel postPanel;
    QWidget window;
    TPeriodData period;
    std::unique_ptr<TPeriodPanel> panel;
};

// One note per motive so that every motive sends units the player can report.
inline void giveEveryMotiveANote(TPeriodData& period)
{
    int pitch = 20;
    for (TSentenceData& sentence : period.sentences)
        for (TPhraseData& phrase : sentence.phrases)
            for (TMotive& motive : phrase.motives)
                motive.notes = {TNote(motive.getStartTime(), pitch++ % 30 + 10, 60)};
}

}  // namespace period_rig
