#include "editor/EditorFixture.h"
#include "editor/FakeServices.h"

#include "editor/widgets/Buttons.h"
#include "editor/variantview/ChordVariantStrategy.h"
#include "editor/drawing/Glyphs.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "support/ManualTimer.h"
#include "support/RecordingMidi.h"

#include <memory>
#include <string>
#include <vector>

using editor_fakes::TViewRig;

namespace {

class ModeButtonTest : public EditorTest {
protected:
    TVariantView& view() { return *rig->view; }
    void pressMode()
    {
        mode->buttonDown();
        mode->buttonUp();
    }

    testing_support::ScopedManualTimers timers;
    testing_support::ScopedRecordingDriver midi;
    std::unique_ptr<TViewRig> rig = std::make_unique<TViewRig>();
    TFlatButton* mode = new TFlatButton(rig->window.get(), glyphRects.buttonGlyphs.toChordEditor);  // the window owns it
};

// The service positions every new model: the note model comes back at the motive's
// start (after its anacrusis), not where the first one was left.
TEST_F(ModeButtonTest, TwoPressesGiveANoteModelAtTheMotivesStart)
{
    view().setModeButton(mode);
    rig->motive.setZatakt(60);  // content from 180
    rig->motive.notes = {TNote(180, 20, 60), TNote(240, 22, 60), TNote(300, 24, 120)};
    rig->showNotes();
    ASSERT_FALSE(view().hidePopup());
    ASSERT_EQ(view().getModel()->getPosition(), 180);
    view().getModel()->setPosition(300);
    view().refreshHalves();
    rig->service.captions.clear();

    struct Step {
        bool chords;
        const char* caption;
    };
    for (const Step step : {Step{true, "chord editor"}, Step{false, "motive editor"}}) {
        pressMode();
        TVariantModel* model = view().getModel();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->isChordModel(), step.chords);
        EXPECT_EQ(model->getMotive(), &rig->motive);
        EXPECT_EQ(model->getPosition(), 180);
        // The strategies were made anew for the model, and no clip of the old ones is left.
        EXPECT_EQ(dynamic_cast<TChordVariantStrategy*>(view().getCurrentStrategy()) != nullptr, step.chords);
        EXPECT_TRUE(view().getClipMaker().clips.empty());
        EXPECT_EQ(view().getClipMaker().currentClip.id, -1);
        // Both halves were refreshed at the position: the waiting one offers its candidates there.
        EXPECT_TRUE(view().isHalfEmpty(view().getCurrentHalf()));
        EXPECT_FALSE(view().isHalfEmpty(view().otherHalf()));
        EXPECT_EQ(rig->service.captions.back(), step.caption);
    }
    EXPECT_EQ(rig->service.captions, (std::vector<std::string>{"chord editor", "motive editor"}));
    auto& notes = dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(view().otherHalf()));
    EXPECT_EQ(notes.getCandidatesPosition(), 180);
    EXPECT_EQ(mode->normalImage, glyphRects.buttonGlyphs.toChordEditor);
}

}  // namespace
