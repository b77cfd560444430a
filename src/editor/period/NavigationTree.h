#pragma once
// TNavigationTree, the tree of the piece's form beside the period panel, with
// TIntHolder, the value of one of its nodes, and TNavigationForm, the plain data a
// fill takes (the form with the strip Left of every item).

#include "editor/services/PeriodPanelListeners.h"
#include "model/InstanceCounter.h"

#include <QIcon>
#include <QTreeWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TMessageBundle;
class TPeriodData;

// The value of a tree node: the Left, in the period panel's strip, of the header
// column or card the node stands for.
struct TIntHolder {
    int value = 0;
};

// What a fill shows. Every Left is a position in the period panel's strip.
struct TNavigationPhrase {
    std::uint8_t letter = 5;        // letter code 5..15 of the phrase header ("A".."A2")
    int left = 0;                   // the phrase header column
    std::vector<int> motiveLefts;   // the phrase's cards, in order
};

struct TNavigationSentence {
    int left = 0;                   // the sentence header column
    std::vector<TNavigationPhrase> phrases;
};

struct TNavigationForm {
    int left = 0;                   // the period header column
    std::vector<TNavigationSentence> sentences;
};

// The form of `period`, each item's Left taken from itemLeft(n), n numbering the
// items in preorder from 0: the period header, then for each sentence its header
// and for each of its phrases the phrase header followed by its cards.
TNavigationForm navigationFormOf(const TPeriodData& period, const std::function<int(int)>& itemLeft);

class TNavigationTree : public QTreeWidget {
public:
    static constexpr int kImageSize = 16;
    enum ImageIndex { PeriodImage = 0, SentenceImage = 1, PhraseImage = 2, MotiveImage = 3 };

    // Needs the glyph sheet (raises platform::Exception when it cannot be loaded).
    TNavigationTree(QWidget* owner, const TMessageBundle* bundle);

    // Replaces every node. Nodes are made in preorder, so node n stands for item n
    // of the view tree; the root, the sentences and only the first phrase of the
    // whole tree are expanded. Tells the listener nothing.
    void fillTree(const TNavigationForm& form);

    // The value of a node of this tree; -1 for a node that is not one of its current nodes.
    int nodeValue(const QTreeWidgetItem* node) const;
    // One holder per node, in the order the nodes were made (preorder).
    const std::vector<TIntHolder>& getHolders() const { return holders; }
    // The node picture of an image index.
    const QIcon& image(ImageIndex index) const { return images[static_cast<std::size_t>(index)]; }

    // A click on a node: the listener is told the node's value, then no node stays
    // selected, so the same node can be clicked again.
    void onTreeClick(QTreeWidgetItem* node);

    TNavigationTreeListener* listener = nullptr;  // not owned; set by the owner

private:
    void initImages();
    QTreeWidgetItem* makeNode(QTreeWidgetItem* parent, const QString& text, ImageIndex image, int value);

    std::array<QIcon, 4> images;
    const TMessageBundle* bundle = nullptr;  // not owned
    std::vector<TIntHolder> holders;
    [[no_unique_address]] TInstanceCounter<"TNavigationTree"> m_instances;
};
