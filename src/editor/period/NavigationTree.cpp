/*
 * Flattens a period into strip positions, shows them as a four-level tree and reports the position
 * behind a clicked node. navigationFormOf asks a callback for the Left of each item, fillTree
 * makes one node per item, and onTreeClick passes the looked-up value to the listener. A node
 * carries no position itself, only an index into the holders, so nodes and holders are replaced
 * together. The node pictures are cut in the constructor, before a fill can use them.
 */
#include "editor/period/NavigationTree.h"

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/Glyphs.h"
#include "model/Composition.h"
#include "model/MessageBundle.h"
#include "model/Utilities.h"

#include <QPixmap>

#include <exception>

namespace {

// The node's index in the holders, under this role of column 0.
constexpr int kHolderRole = Qt::UserRole;

// Without a bundle the words come out empty, and the tree can still be filled.
std::string bundleText(const TMessageBundle* bundle, const char* key)
{
    return bundle ? bundle->getText(key) : std::string();
}

// The suffix survives a missing bundle: a null bundle and "2" give " 2".
QString textOf(const TMessageBundle* bundle, const char* key, const std::string& suffix)
{
    return QString::fromStdString(bundleText(bundle, key) + " " + suffix);
}

}  // namespace

// The calls to itemLeft must keep this order, because the counter is the item number. One sentence
// with phrases of two cards and one card gives period 0, sentence 1, phrase 2, cards 3 and 4,
// phrase 5, card 6.
TNavigationForm navigationFormOf(const TPeriodData& period, const std::function<int(int)>& itemLeft)
{
    int item = 0;
    TNavigationForm form;
    form.left = itemLeft(item++);
    for (const TSentenceData& sentence : period.sentences) {
        // This reference stays valid because nothing is added to form.sentences until the inner
        // loop is done.
        TNavigationSentence& sentenceForm = form.sentences.emplace_back();
        sentenceForm.left = itemLeft(item++);
        for (const TPhraseData& phrase : sentence.phrases) {
            TNavigationPhrase& phraseForm = sentenceForm.phrases.emplace_back();
            phraseForm.letter = phrase.letter;
            phraseForm.left = itemLeft(item++);
            for (std::size_t i = 0; i < phrase.motives.size(); ++i)
                phraseForm.motiveLefts.push_back(itemLeft(item++));
        }
    }
    return form;
}

TNavigationTree::TNavigationTree(QWidget* owner, const TMessageBundle* bundle)
    : QTreeWidget(owner), bundle(bundle)
{
    setColumnCount(1);
    setHeaderHidden(true);
    // Four levels deep in 150 pixels: the motives' names must still fit.
    setIndentation(14);
    setSelectionMode(QAbstractItemView::SingleSelection);
    initImages();
    // Clicks only: moving through the tree by keyboard must not scroll the panel.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node, int) { onTreeClick(node); });
}

void TNavigationTree::initImages()
{
    // The order must match ImageIndex, since makeNode picks the icon by that number.
    const TButtonGlyphs& glyphs = glyphRects.buttonGlyphs;
    const std::array<TRect, 4> pictures = {glyphs.treePeriod, glyphs.treeSentence, glyphs.treePhrase,
                                           glyphs.treeMotive};
    const QImage& sheet = *getGlyphSheet();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const QImage picture = sheet.copy(pictures[i].left, pictures[i].top, kImageSize, kImageSize);
        images[i] = QIcon(QPixmap::fromImage(picture));
    }
    setIconSize(QSize(kImageSize, kImageSize));
}

// With a null parent the node belongs to no tree yet, and the caller has to add it. The index is
// read before the holder is pushed, so it is exactly the new holder's place.
QTreeWidgetItem* TNavigationTree::makeNode(QTreeWidgetItem* parent, const QString& text, ImageIndex image,
                                           int value)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem();
    node->setText(0, text);
    node->setIcon(0, images[static_cast<std::size_t>(image)]);
    node->setData(0, kHolderRole, static_cast<int>(holders.size()));
    holders.push_back(TIntHolder{value});
    return node;
}

void TNavigationTree::fillTree(const TNavigationForm& form)
{
    // Both go together: an old node left in the tree would point into the new holders.
    clear();
    holders.clear();

    // The whole hierarchy is built before it enters the view, which then lays it out once.
    QTreeWidgetItem* root = makeNode(nullptr, QString::fromStdString(bundleText(bundle, "period")), PeriodImage, form.left);
    std::vector<QTreeWidgetItem*> expanded{root};
    bool firstPhrase = true;
    for (std::size_t k = 0; k < form.sentences.size(); ++k) {
        const TNavigationSentence& sentence = form.sentences[k];
        // Numbers repeat after four: the fifth sentence (k = 4) is labelled as group 1 again, as
        // in the panel's headers.
        const auto group = static_cast<std::uint8_t>(1 + k % 4);
        QTreeWidgetItem* sentenceNode =
            makeNode(root, textOf(bundle, "sentence", partLabel(group)), SentenceImage, sentence.left);
        expanded.push_back(sentenceNode);
        for (const TNavigationPhrase& phrase : sentence.phrases) {
            QTreeWidgetItem* phraseNode =
                makeNode(sentenceNode, textOf(bundle, "phrase", partLabel(phrase.letter)), PhraseImage, phrase.left);
            if (firstPhrase)
                expanded.push_back(phraseNode);
            firstPhrase = false;
            for (std::size_t i = 0; i < phrase.motiveLefts.size(); ++i)
                makeNode(phraseNode, textOf(bundle, "motive", intToString(static_cast<int>(i) + 1)), MotiveImage,
                         phrase.motiveLefts[i]);
        }
    }
    addTopLevelItem(root);
    // Expanding waits until the root is in the tree, because an item without a view ignores
    // setExpanded.
    for (QTreeWidgetItem* node : expanded)
        node->setExpanded(true);
}

// A null node leaves ok false, and so does a node without a number under the role; both give -1.
int TNavigationTree::nodeValue(const QTreeWidgetItem* node) const
{
    bool ok = false;
    const int index = node ? node->data(0, kHolderRole).toInt(&ok) : -1;
    if (!ok || index < 0 || static_cast<std::size_t>(index) >= holders.size())
        return -1;
    return holders[static_cast<std::size_t>(index)].value;
}

void TNavigationTree::onTreeClick(QTreeWidgetItem* node)
{
    // This runs from a signal, so an exception of the listener is shown here and does not reach
    // Qt's event loop.
    try {
        if (node && listener)
            listener->treeItemSelected(nodeValue(node));
    } catch (const std::exception& error) {
        showMessage(error.what(), "Motivo");
    }
    // Reached after a caught exception too.
    clearSelection();
}
