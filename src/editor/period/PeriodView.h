#pragma once
// TBaseViewNode, TPhraseView, TSentenceView and TPeriodView: the form of the piece
// (period, sentences, phrases) over the controls of the period panel. Every node
// knows its header column and every phrase its cards; the tree owns no control.
//
// Card order is period order (a card's index is its canvas id minus the first card
// id). Item order numbers the header columns and cards in preorder from 0: the
// period header, then each sentence header followed by its phrases, each phrase
// header followed by its cards.

#include "model/InstanceCounter.h"

#include <vector>

class TColoredBoxSet;
class TKeyBox;
class TMotive;
class TPlayPanel;
class TUMotiveSet;

class TBaseViewNode {
public:
    virtual ~TBaseViewNode() = default;
    virtual TColoredBoxSet* getItem() const = 0;
    virtual bool isLeaf() const = 0;
    // Only a phrase has cards; the others answer null.
    virtual const std::vector<TUMotiveSet*>* getCards() const = 0;
    // The child nodes in order; empty for a phrase.
    virtual std::vector<const TBaseViewNode*> getChildren() const = 0;
};

class TPhraseView : public TBaseViewNode {
public:
    TColoredBoxSet* getItem() const override { return header; }
    bool isLeaf() const override { return true; }
    const std::vector<TUMotiveSet*>* getCards() const override { return &cards; }
    std::vector<const TBaseViewNode*> getChildren() const override { return {}; }

    std::vector<TUMotiveSet*> cards;  // in the phrase's order
    TColoredBoxSet* header = nullptr;

private:
    [[no_unique_address]] TInstanceCounter<"TPhraseView"> m_instances;
};

class TSentenceView : public TBaseViewNode {
public:
    TColoredBoxSet* getItem() const override { return header; }
    bool isLeaf() const override { return false; }
    const std::vector<TUMotiveSet*>* getCards() const override { return nullptr; }
    std::vector<const TBaseViewNode*> getChildren() const override;

    std::vector<TPhraseView> phrases;
    TColoredBoxSet* header = nullptr;

private:
    [[no_unique_address]] TInstanceCounter<"TSentenceView"> m_instances;
};

class TPeriodView : public TBaseViewNode {
public:
    TColoredBoxSet* getItem() const override { return header; }
    bool isLeaf() const override { return false; }
    const std::vector<TUMotiveSet*>* getCards() const override { return nullptr; }
    std::vector<const TBaseViewNode*> getChildren() const override;

    // Every card in card order, a copy of the cache (filled on first use; the tree
    // never changes after the panel's build).
    std::vector<TUMotiveSet*> getMotiveSets() const { return motiveSets(); }
    // The same list without a copy, for the panel's frequent walks.
    const std::vector<TUMotiveSet*>& motiveSets() const;
    // The card of that index in card order; null out of range.
    TUMotiveSet* getMotiveSet(int index) const;
    // The card whose canvas has that id (the play messages' routing); null for an id
    // of no card.
    TUMotiveSet* findMotiveSetByCanvasId(int canvasId) const;
    int getMotiveSetCount() const { return static_cast<int>(motiveSets().size()); }
    // The first card whose canvas shows this very motive (not an equal copy); null when none.
    TUMotiveSet* findMotiveSet(const TMotive* motive) const;
    // The play panel of the header of phrase n, counted over all sentences; null when none.
    TPlayPanel* getPhrasePlayPanel(int n) const;
    // The header column of phrase (sentence) n, counted from 0; null when none.
    TColoredBoxSet* getPhraseHeader(int n) const;
    TColoredBoxSet* getSentenceHeader(int n) const;
    // The Left in the strip of item n in item order; -1 when there is no item n.
    int getItemLeft(int n) const;
    int getItemCount() const;

    std::vector<TSentenceView> sentences;
    TColoredBoxSet* header = nullptr;
    TKeyBox* keyBox = nullptr;

private:
    mutable std::vector<TUMotiveSet*> cardCache;

    [[no_unique_address]] TInstanceCounter<"TPeriodView"> m_instances;
};
