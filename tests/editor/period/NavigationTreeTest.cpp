/*
 * Drives a real navigation tree widget with synthetic mouse and key events and checks what it
 * shows and what it tells its listener. The fixture fills the tree from a small two-sentence form
 * whose node values encode the item number, so one value identifies one node. Tests flatten the
 * tree into preorder, pick nodes by index and compare the listener's recorded values with the
 * expected ones. The index in that list, the item number and the index in the holders must agree,
 * and several tests rest on this.
 */
#include "editor/period/NavigationTree.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/Glyphs.h"
#include "model/Composition.h"
#include "model/MessageBundle.h"

#include "editor/EditorFixture.h"
#include "support/MessageRecorder.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <array>
#include <functional>
#include <stdexcept>

namespace {

struct RecordingTreeListener : TNavigationTreeListener {
    bool treeItemSelected(int value) override
    {
        // The value is stored before the throw, so a test can still see which node was told when
        // the listener fails.
        values.push_back(value);
        if (raise)
            throw std::runtime_error("no such item");
        return true;
    }
    std::vector<int> values;
    bool raise = false;
};

// Item n of the strip stands at Left 100 n + 7, so a node's value names its item.
int leftOfItem(int n)
{
    return 100 * n + 7;
}

// The default piece's form: A B | A1 B1, two motives in every phrase.
TPeriodData defaultForm()
{
    TPeriodData period;
    // Each array is one sentence and each letter one phrase of two motives, giving 1 period + 2
    // sentences + 4 phrases + 8 motives = 15 nodes.
    for (const auto letters : {std::array<std::uint8_t, 2>{5, 6}, std::array<std::uint8_t, 2>{10, 11}}) {
        TSentenceData& sentence = period.sentences.emplace_back();
        for (std::uint8_t letter : letters)
            sentence.phrases.emplace_back(2, letter, period.key, period.measure, period.zatakt);
    }
    return period;
}

std::vector<QTreeWidgetItem*> preorder(const QTreeWidget& tree)
{
    std::vector<QTreeWidgetItem*> nodes;
    // A std::function rather than a plain lambda, because the visitor has to call itself by name.
    // A node is pushed before its children, so its position in the result equals its item number.
    std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* node) {
        nodes.push_back(node);
        for (int i = 0; i < node->childCount(); ++i)
            visit(node->child(i));
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        visit(tree.topLevelItem(i));
    return nodes;
}

class NavigationTreeTest : public EditorTest {
protected:
    void SetUp() override
    {
        tree.setGeometry(0, 0, 150, 400);
        // The tree is filled before the listener is attached, so the recorded values start empty
        // whatever the first fill does.
        tree.fillTree(navigationFormOf(defaultForm(), leftOfItem));
        tree.listener = &listener;
        tree.show();
    }

    void click(QTreeWidgetItem* node)
    {
        // The position is only meaningful once the node is scrolled into view: item rectangles are
        // in viewport coordinates and shift with the scroll position.
        tree.scrollToItem(node);
        const QPointF at = tree.visualItemRect(node).center();
        // A fatal assertion in a helper leaves only the helper; the calling test goes on and fails
        // at its own expectations.
        ASSERT_TRUE(tree.viewport()->rect().contains(at.toPoint()));
        QMouseEvent press(QEvent::MouseButtonPress, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // Item views take mouse input on their viewport, not on the outer widget. sendEvent is
        // synchronous, so the listener has been told by the time click returns.
        QApplication::sendEvent(tree.viewport(), &press);
        QApplication::sendEvent(tree.viewport(), &release);
    }

    void key(int code)
    {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(&tree, &press);
    }

    // Declared before the tree, which receives its address on construction; members are built in
    // this order and destroyed in reverse, so the bundle outlives the tree.
    const TEngMessageBundle bundle;
    TNavigationTree tree{nullptr, &bundle};
    RecordingTreeListener listener;
};

TEST_F(NavigationTreeTest, DefaultPieceShowsItsFormInItemOrder)
{
    struct Node {
        int depth;
        const char* text;
        TNavigationTree::ImageIndex image;
        bool expanded;
    };
    using enum TNavigationTree::ImageIndex;
    // Row n describes item n. Only the first phrase is expected open, while the period and both
    // sentences are.
    const Node expected[] = {
        {0, "Period", PeriodImage, true},
        {1, "Sentence 1", SentenceImage, true},
        {2, "Phrase A", PhraseImage, true},
        {3, "Motive 1", MotiveImage, false},
        {3, "Motive 2", MotiveImage, false},
        {2, "Phrase B", PhraseImage, false},
        {3, "Motive 1", MotiveImage, false},
        {3, "Motive 2", MotiveImage, false},
        {1, "Sentence 2", SentenceImage, true},
        {2, "Phrase A1", PhraseImage, false},
        {3, "Motive 1", MotiveImage, false},
        {3, "Motive 2", MotiveImage, false},
        {2, "Phrase B1", PhraseImage, false},
        {3, "Motive 1", MotiveImage, false},
        {3, "Motive 2", MotiveImage, false},
    };
    const std::vector<QTreeWidgetItem*> nodes = preorder(tree);
    // Fatal, because the loop below uses one index for the nodes, the expected rows and the
    // holders.
    ASSERT_EQ(nodes.size(), std::size(expected));
    ASSERT_EQ(tree.getHolders().size(), std::size(expected));
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        SCOPED_TRACE(n);
        int depth = 0;
        // Depth is the number of ancestors: none for the period, three for a motive.
        for (const QTreeWidgetItem* up = nodes[n]->parent(); up; up = up->parent())
            ++depth;
        EXPECT_EQ(depth, expected[n].depth);
        EXPECT_EQ(nodes[n]->text(0).toStdString(), expected[n].text);
        EXPECT_EQ(tree.nodeValue(nodes[n]), leftOfItem(static_cast<int>(n)));
        EXPECT_EQ(tree.getHolders()[n].value, leftOfItem(static_cast<int>(n)));
        // Copies of an icon share its cache key, so equal keys show that the node carries that
        // very image without comparing pixels.
        EXPECT_EQ(nodes[n]->icon(0).cacheKey(), tree.image(expected[n].image).cacheKey());
        EXPECT_EQ(nodes[n]->isExpanded(), expected[n].expanded);
    }
}

TEST_F(NavigationTreeTest, NodePicturesAreCutFromTheGlyphSheet)
{
    const TButtonGlyphs& glyphs = glyphRects.buttonGlyphs;
    const std::pair<TNavigationTree::ImageIndex, TRect> pictures[] = {
        {TNavigationTree::PeriodImage, glyphs.treePeriod},
        {TNavigationTree::SentenceImage, glyphs.treeSentence},
        {TNavigationTree::PhraseImage, glyphs.treePhrase},
        {TNavigationTree::MotiveImage, glyphs.treeMotive},
    };
    const QImage& sheet = *getGlyphSheet();
    for (const auto& [index, rect] : pictures) {
        SCOPED_TRACE(index);
        // Both sides are brought to the same format, since images of different formats could
        // compare unequal for reasons other than the picture.
        const QImage shown = tree.image(index).pixmap(16, 16).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(16, 16));
        EXPECT_EQ(shown, sheet.copy(rect.left, rect.top, 16, 16).convertToFormat(QImage::Format_RGB32));
    }
    // The four pictures differ, so a node shown with the wrong index would be seen.
    EXPECT_NE(tree.image(TNavigationTree::PeriodImage).pixmap(16, 16).toImage(),
              tree.image(TNavigationTree::MotiveImage).pixmap(16, 16).toImage());
}

TEST_F(NavigationTreeTest, AClickTellsTheNodeValueOnceAndLeavesNoSelection)
{
    const std::vector<QTreeWidgetItem*> nodes = preorder(tree);
    // The period, a sentence, an open phrase and its motive; then the same motive again.
    const std::size_t clicked[] = {0, 8, 2, 4, 4};
    std::vector<int> expected;
    for (std::size_t n : clicked) {
        click(nodes[n]);
        expected.push_back(leftOfItem(static_cast<int>(n)));
        // The whole history is compared, so a click told twice would fail too. The values grow as
        // 7, 807, 207, 407, 407; the repeated 407 needs the selection to have been cleared in
        // between.
        EXPECT_EQ(listener.values, expected);
        EXPECT_TRUE(tree.selectedItems().isEmpty());
    }
}

TEST_F(NavigationTreeTest, KeyboardMovesAndRefillsTellNothing)
{
    tree.setFocus();
    tree.setCurrentItem(tree.topLevelItem(0));
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Down);
    // Three steps down from the period pass sentence 1 and phrase A and reach motive 1, item 3,
    // value 307.
    EXPECT_EQ(tree.nodeValue(tree.currentItem()), leftOfItem(3));  // the keys did move
    key(Qt::Key_Return);
    key(Qt::Key_Space);

    tree.fillTree(navigationFormOf(defaultForm(), leftOfItem));
    // Different values from the first fill, so old nodes left in place would show: item 14 must
    // now hold 50 * 14 = 700, not 1407.
    tree.fillTree(navigationFormOf(defaultForm(), [](int n) { return 50 * n; }));
    EXPECT_TRUE(listener.values.empty());
    // A refill replaces every node and holder.
    const std::vector<QTreeWidgetItem*> nodes = preorder(tree);
    EXPECT_EQ(nodes.size(), 15u);
    EXPECT_EQ(tree.getHolders().size(), 15u);
    EXPECT_EQ(tree.nodeValue(nodes[14]), 700);
}

TEST_F(NavigationTreeTest, OnlyTheFirstPhraseOfTheWholeTreeIsOpen)
{
    // A first sentence without phrases: the first phrase is in the second sentence.
    TNavigationForm form;
    form.sentences.resize(2);
    // In preorder the period is 0, the sentences 1 and 2, the phrases 3 and 5, and their motives 4
    // and 6, seven nodes in all. Letters 7 and 8 continue the A and B of 5 and 6.
    form.sentences[1].phrases = {{7, 10, {20}}, {8, 30, {40}}};
    tree.fillTree(form);
    const std::vector<QTreeWidgetItem*> nodes = preorder(tree);
    ASSERT_EQ(nodes.size(), 7u);
    EXPECT_EQ(nodes[3]->text(0).toStdString(), "Phrase C");
    EXPECT_TRUE(nodes[3]->isExpanded());
    EXPECT_EQ(nodes[5]->text(0).toStdString(), "Phrase D");
    EXPECT_FALSE(nodes[5]->isExpanded());
}

TEST_F(NavigationTreeTest, AFailingListenerIsReportedAndTheSelectionStillCleared)
{
    testing_support::MessageRecorder messages;
    listener.raise = true;
    // Item 1 is sentence 1, so the value recorded before the exception is 107. The exception must
    // not escape the event handler; its text arrives as a message instead.
    click(preorder(tree)[1]);
    EXPECT_EQ(listener.values, std::vector<int>{leftOfItem(1)});
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].first, "no such item");
    EXPECT_TRUE(tree.selectedItems().isEmpty());
}

}  // namespace
