// The period view tree over the default piece's strip: item lefts in preorder,
// card order and canvas ids, phrase play panels, lookups by motive identity and
// the card cache.

#include "editor/period/PeriodView.h"

#include "editor/period/ColoredBoxes.h"

#include "editor/period/PeriodPanelRig.h"

#include <gtest/gtest.h>

namespace {

using period_rig::PanelRig;

// Builds the panel through the rig and checks the finished view tree against the piece it came
// from. Each test calls build() once and works on a reference to the view, while the rig, a
// fixture member, lives on until the test ends. A change to rig.period has to come before build(),
// as in the test without sentences. Cards, motives and nodes are compared by address, so an equal
// but separate object does not pass.
class PeriodViewTest : public EditorTest {
protected:
    PanelRig rig;
};

// Each item starts where the one before it ends: a header takes 23 pixels, a card 235. The first
// card thus lies at 3 * 23 = 69, the second at 69 + 235 = 304 and the next phrase header at 304 +
// 235 = 539.
TEST_F(PeriodViewTest, ItemLeftsRunInPreorderFromTheKeyBox)
{
    const TPeriodView& view = rig.build().getView();
    const int keyBoxWidth = view.keyBox->width();
    EXPECT_EQ(view.keyBox->x(), 0);

    // P S1 A c c B c c S2 A1 c c B1 c c: columns 23 wide, 2/4 cards 235.
    const int expected[] = {0, 23, 46, 69, 304, 539, 562, 797, 1032, 1055, 1078, 1313, 1548, 1571, 1806};
    ASSERT_EQ(view.getItemCount(), 15);
    for (int item = 0; item < 15; ++item)
        EXPECT_EQ(view.getItemLeft(item), keyBoxWidth + expected[item]) << "item " << item;
    // Index 14 is the last item; an index past either end gives -1, not a position.
    EXPECT_EQ(view.getItemLeft(15), -1);
    EXPECT_EQ(view.getItemLeft(-1), -1);
    // The last left edge needs that card's own width added: 7 headers * 23 + 8 cards * 235 = 2041
    // = 1806 + 235.
    EXPECT_EQ(rig.panel->getStripWidth(), keyBoxWidth + 1806 + 235);
}

TEST_F(PeriodViewTest, CardsComeInPeriodOrderWithCanvasIdsAndGroupNumbers)
{
    const TPeriodView& view = rig.build().getView();
    const std::vector<TUMotiveSet*> cards = view.getMotiveSets();
    ASSERT_EQ(cards.size(), 8u);
    int index = 0;
    for (TSentenceData& sentence : rig.period.sentences)
        for (TPhraseData& phrase : sentence.phrases)
            for (TMotive& motive : phrase.motives) {
                SCOPED_TRACE(index);
                TUMotiveSet* card = cards[static_cast<std::size_t>(index)];
                EXPECT_EQ(card->getMotive(), &motive);
                EXPECT_EQ(card->canvas->getCanvasId(), 48 + index);
                EXPECT_EQ(view.findMotiveSetByCanvasId(48 + index), card);
                // Integer division puts cards 0 to 3 in group 1 and 4 to 7 in group 2, one group
                // for each sentence.
                EXPECT_EQ(card->getGroupNumber(), 1 + index / 4);
                EXPECT_EQ(view.getMotiveSet(index), card);
                EXPECT_EQ(view.findMotiveSet(&motive), card);
                ++index;
            }
    EXPECT_EQ(view.getMotiveSet(8), nullptr);

    struct Header {
        const TColoredBoxSet* column;
        std::uint8_t kind;
        std::uint8_t label;
    };
    const Header headers[] = {{view.header, GROUP_PERIOD, 0},
                              {view.sentences[0].header, GROUP_SENTENCE, 1},
                              {view.sentences[1].header, GROUP_SENTENCE, 2},
                              {view.sentences[0].phrases[1].header, GROUP_PHRASE, 6},
                              {view.sentences[1].phrases[0].header, GROUP_PHRASE, 10},
                              {view.sentences[1].phrases[1].header, GROUP_PHRASE, 11}};
    for (const Header& header : headers) {
        EXPECT_EQ(header.column->getKind(), header.kind);
        EXPECT_EQ(header.column->getLabelCode(), header.label);
    }
}

// The index does not restart with a sentence: the first one holds phrases 0 and 1, so 2 is the
// first phrase of the second.
TEST_F(PeriodViewTest, PhrasePlayPanelsCountOverAllSentences)
{
    const TPeriodView& view = rig.build().getView();
    EXPECT_EQ(view.getPhrasePlayPanel(0), view.sentences[0].phrases[0].header->playPanel);
    EXPECT_EQ(view.getPhrasePlayPanel(2), view.sentences[1].phrases[0].header->playPanel);
    EXPECT_EQ(view.getPhrasePlayPanel(3), view.sentences[1].phrases[1].header->playPanel);
    EXPECT_EQ(view.getPhrasePlayPanel(4), nullptr);
    EXPECT_EQ(view.getPhrasePlayPanel(-1), nullptr);
}

TEST_F(PeriodViewTest, LookupIsByIdentityAndTheCacheIsNotShared)
{
    const TPeriodView& view = rig.build().getView();
    // The copy has an address of its own, so a lookup that compared contents would wrongly find a
    // card.
    const TMotive copy(*rig.motive(2));
    EXPECT_EQ(view.findMotiveSet(&copy), nullptr);

    std::vector<TUMotiveSet*> first = view.getMotiveSets();
    first.clear();
    EXPECT_EQ(view.getMotiveSets(), view.getMotiveSets());
    EXPECT_EQ(view.getMotiveSets().size(), 8u);

    // Children: nodes in order; only phrases are leaves with cards.
    ASSERT_EQ(view.getChildren().size(), 2u);
    EXPECT_EQ(view.getChildren()[1], &view.sentences[1]);
    EXPECT_FALSE(view.isLeaf());
    // Nodes above the phrases give null instead of an empty list, so the pointer has to be tested
    // before it is read.
    EXPECT_EQ(view.getCards(), nullptr);
    EXPECT_EQ(view.sentences[0].getChildren()[1], &view.sentences[0].phrases[1]);
    EXPECT_TRUE(view.sentences[0].phrases[1].isLeaf());
    EXPECT_EQ(view.sentences[0].phrases[1].getCards()->size(), 2u);
    EXPECT_TRUE(view.sentences[0].phrases[1].getChildren().empty());
}

TEST_F(PeriodViewTest, PieceWithoutSentencesHasOnlyThePeriodHeader)
{
    rig.period.clearSentences();
    const TPeriodView& view = rig.build().getView();
    EXPECT_TRUE(view.getMotiveSets().empty());
    EXPECT_EQ(view.getItemCount(), 1);
    EXPECT_EQ(view.getItemLeft(0), view.keyBox->width());
    EXPECT_EQ(view.getItemLeft(1), -1);
    EXPECT_EQ(view.getPhrasePlayPanel(0), nullptr);
}

}  // namespace
