#pragma once
// Composing in the real program's main window with the keys alone (a KeyHand,
// whatever the window system), in the user's steps: Tab to the cards, the edit
// position moved along the staff, the editor opened on the note rows or the chord
// row, a row chosen and entered, the last note lengthened, the editor closed. Each
// step says whether it came; its waits are deadlines only a fault reaches.

#include "app/window/MainWindow.h"

#include "editor/canvas/UMotiveCanvas.h"
#include "editor/period/UMotiveSet.h"
#include "editor/variantview/ChordVariantStrategy.h"
#include "editor/variantview/EditorWindow.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"

#include "support/KeyHand.h"
#include "support/MainWindowProbe.h"

#include <QApplication>
#include <QWidget>

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace app_test {

class KeyboardComposer {
public:
    KeyboardComposer(TMainWindow& window, testing_support::KeyHand& keys) : window(window), keys(keys) {}

    // The card that holds the keyboard focus (its index in the strip), -1 when none.
    int focusedCard() const
    {
        const QWidget* focus = QApplication::focusWidget();
        const std::vector<TUMotiveSet*> cards = window.getMotiveCards();
        for (std::size_t i = 0; i < cards.size(); ++i)
            if (focus != nullptr && (focus == cards[i] || cards[i]->isAncestorOf(focus)))
                return static_cast<int>(i);
        return -1;
    }
    TUMotiveCanvas* focusedCanvas() const
    {
        const int card = focusedCard();
        return card < 0 ? nullptr : window.getMotiveCards()[static_cast<std::size_t>(card)]->canvas;
    }

    // Tab from wherever the focus is until a card holds it (the cards are one
    // stop of the window's areas, so a round of the areas reaches them).
    bool tabToTheCards()
    {
        return keys.typeUntil(testing_support::keys::kTab, [this] { return focusedCard() >= 0; }, 30) >= 0;
    }
    // Home: the first card.
    bool toTheFirstCard()
    {
        return keys.type(testing_support::keys::kHome) && testing_support::waitFor([this] { return focusedCard() == 0; });
    }

    // Left or Right until the focused card's edit position is at the tick.
    bool editPositionTo(int tick)
    {
        TUMotiveCanvas* canvas = focusedCanvas();
        if (canvas == nullptr)
            return false;
        const auto& key = canvas->getEditTime() > tick ? testing_support::keys::kLeft : testing_support::keys::kRight;
        return keys.typeUntil(key, [&] { return canvas->getEditTime() == tick; }) >= 0;
    }

    // Return (Shift+Return for the chord row): the editor opens at the edit
    // position, on the note rows or the chord row.
    bool openEditor(bool chordRow = false)
    {
        using namespace testing_support::keys;
        if (chordRow ? !keys.type({kShift, kReturn}) : !keys.type(kReturn))
            return false;
        return testing_support::waitFor([&] {
            const TVariantModel* model = view().getModel();
            return editor().isVisible() && model != nullptr && model->isChordModel() == chordRow;
        });
    }
    // Escape: the editor closes.
    bool closeEditor()
    {
        return keys.type(testing_support::keys::kEscape)
               && testing_support::waitFor([this] { return !editor().isVisible(); });
    }

    // The row lit for entering: the waiting half's, where the next note goes.
    int litRow() { return notes(view().otherHalf()).getHoveredRow(); }
    // Up or Down until the pitch's row is lit (the rows stand by pitch, the highest
    // at the top).
    bool chooseRow(int pitch)
    {
        for (int typed = 0; typed < 60 && litRow() != pitch; ++typed) {
            const bool up = litRow() < 0 || litRow() < pitch;
            if (!keys.type(up ? testing_support::keys::kUp : testing_support::keys::kDown))
                return false;
        }
        return litRow() == pitch;
    }
    // Return: the lit row's note entered at the edit position, the motive one note
    // longer.
    bool enterRow()
    {
        const std::size_t before = motive().notes.size();
        return keys.type(testing_support::keys::kReturn)
               && testing_support::waitFor([&] { return motive().notes.size() == before + 1; });
    }
    // The keypad's +: the last note one step longer.
    bool lengthenTheLastNote()
    {
        if (motive().notes.empty())
            return false;
        const int before = std::abs(motive().notes.back().duration);
        return keys.type(testing_support::keys::kKeypadPlus)
               && testing_support::waitFor([&] { return std::abs(motive().notes.back().duration) > before; });
    }

    // Up steps through the chords and their voicings in offering order (Down back),
    // starting at the first chord's first voicing: Up until the voicing at the
    // index of the chord at the index is chosen, in whichever half takes the keys.
    bool chooseVoicing(int chord, int voicing)
    {
        const auto chosen = [&] {
            const TSelectedChord& selection = chords().getSelection();
            return selection.voicingChosen && selection.index == chord
                   && voicing < static_cast<int>(selection.markers.size())
                   && selection.chosenMarker == selection.markers[static_cast<std::size_t>(voicing)].first;
        };
        return keys.typeUntil(testing_support::keys::kUp, chosen, 60) >= 0;
    }
    // Return on the chord row: the chosen chord and voicing put in, as the push
    // back toward the middle line does; the half has done with its candidates.
    bool enterChord()
    {
        TChordVariantStrategy& half = chords();
        return keys.type(testing_support::keys::kReturn)
               && testing_support::waitFor([&] { return half.getSelection().chordPicked && half.getCandidates().empty(); });
    }
    // The chord half that takes the keys: the current one.
    TChordVariantStrategy& chords() { return dynamic_cast<TChordVariantStrategy&>(*view().getCurrentStrategy()); }

    TVariantView& view() { return *probe(window).editor()->getView(); }
    TWMotiveEditor& editor() { return *probe(window).editor(); }
    TNoteVariantStrategy& notes(int half) { return dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(half)); }
    TMotive& motive() { return *view().getModel()->getMotive(); }

private:
    TMainWindow& window;
    testing_support::KeyHand& keys;
};

}  // namespace app_test
