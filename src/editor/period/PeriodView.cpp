/*
 * Answers lookups over the tree of period, sentences and phrases by card index, canvas id, motive,
 * phrase number or item number. Card lookups go through motiveSets(), which flattens the tree once
 * into cardCache, so the tree must be complete before the first of them. Item positions come from
 * a fresh preorder walk instead. A lookup that finds nothing answers null, or -1 for a position.
 */
#include "editor/period/PeriodView.h"

#include "editor/period/ColoredBoxes.h"
#include "editor/services/PlaybackEvents.h"
#include "editor/period/UMotiveSet.h"

namespace {

void collectCards(const TBaseViewNode& node, std::vector<TUMotiveSet*>& cards)
{
    if (node.isLeaf()) {
        const std::vector<TUMotiveSet*>& own = *node.getCards();
        cards.insert(cards.end(), own.begin(), own.end());
        return;
    }
    for (const TBaseViewNode* child : node.getChildren())
        collectCards(*child, cards);
}

// Preorder search with one counter over the whole walk.
int itemLeft(const TBaseViewNode& node, int n, int& counter)
{
    if (++counter == n)
        return node.getItem()->x();
    if (node.isLeaf()) {
        for (const TUMotiveSet* card : *node.getCards())
            if (++counter == n)
                return card->x();
        return -1;
    }
    for (const TBaseViewNode* child : node.getChildren()) {
        // The counter is shared by reference, so a subtree without the item still moves it on by
        // its own size. Once past n it cannot match again.
        const int left = itemLeft(*child, n, counter);
        if (left != -1)
            return left;
    }
    return -1;
}

}  // namespace

std::vector<const TBaseViewNode*> TSentenceView::getChildren() const
{
    std::vector<const TBaseViewNode*> children;
    children.reserve(phrases.size());
    for (const TPhraseView& phrase : phrases)
        children.push_back(&phrase);
    return children;
}

std::vector<const TBaseViewNode*> TPeriodView::getChildren() const
{
    std::vector<const TBaseViewNode*> children;
    children.reserve(sentences.size());
    for (const TSentenceView& sentence : sentences)
        children.push_back(&sentence);
    return children;
}

const std::vector<TUMotiveSet*>& TPeriodView::motiveSets() const
{
    // Emptiness stands for not yet filled, so a tree without cards is walked again on each call,
    // with the same empty result.
    if (cardCache.empty())
        collectCards(*this, cardCache);
    return cardCache;
}

TUMotiveSet* TPeriodView::getMotiveSet(int index) const
{
    const std::vector<TUMotiveSet*>& cards = motiveSets();
    if (index < 0 || index >= static_cast<int>(cards.size()))
        return nullptr;
    return cards[static_cast<std::size_t>(index)];
}

TUMotiveSet* TPeriodView::findMotiveSetByCanvasId(int canvasId) const
{
    TUMotiveSet* card = getMotiveSet(canvasId - kFirstCardCanvasId);
    return card != nullptr && card->canvas->getCanvasId() == canvasId ? card : nullptr;
}

TUMotiveSet* TPeriodView::findMotiveSet(const TMotive* motive) const
{
    for (TUMotiveSet* card : motiveSets())
        if (card->getMotive() == motive)
            return card;
    return nullptr;
}

TColoredBoxSet* TPeriodView::getPhraseHeader(int n) const
{
    if (n < 0)
        return nullptr;
    // With sentences of 2 and 3 phrases, n = 3 passes the first sentence, becomes 1 and picks the
    // second phrase of the second sentence.
    for (const TSentenceView& sentence : sentences) {
        if (n < static_cast<int>(sentence.phrases.size()))
            return sentence.phrases[static_cast<std::size_t>(n)].header;
        n -= static_cast<int>(sentence.phrases.size());
    }
    return nullptr;
}

TColoredBoxSet* TPeriodView::getSentenceHeader(int n) const
{
    if (n < 0 || n >= static_cast<int>(sentences.size()))
        return nullptr;
    return sentences[static_cast<std::size_t>(n)].header;
}

TPlayPanel* TPeriodView::getPhrasePlayPanel(int n) const
{
    TColoredBoxSet* header = getPhraseHeader(n);
    return header != nullptr ? header->playPanel : nullptr;
}

int TPeriodView::getItemLeft(int n) const
{
    if (n < 0 || header == nullptr)
        return -1;
    // Starts at -1 because itemLeft increments before it compares, which makes the period header
    // item 0.
    int counter = -1;
    return itemLeft(*this, n, counter);
}

int TPeriodView::getItemCount() const
{
    if (header == nullptr)
        return 0;
    // One sentence holding two phrases of 2 cards each gives 1 + 1 + 3 + 3 = 8, the items 0 to 7
    // of getItemLeft.
    int count = 1;
    for (const TSentenceView& sentence : sentences) {
        ++count;
        for (const TPhraseView& phrase : sentence.phrases)
            count += 1 + static_cast<int>(phrase.cards.size());
    }
    return count;
}
