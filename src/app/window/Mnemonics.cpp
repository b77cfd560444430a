/*
 * Picks a distinct shortcut letter for each caption of one menu level where the letters allow it,
 * and writes the marked captions back to the actions. The QMenu and QMenuBar entry points collect
 * their actions, matchLetters assigns the letter positions, and withMnemonicAt builds the final
 * text. Captions must come in plain, because a second pass would double the ampersands that the
 * first one inserted.
 */
#include "app/window/Mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <map>
#include <set>

namespace {

constexpr int kNone = -1;

// The caption's letters, lower case, in the caption's order, each position once.
std::vector<int> letterPositions(const QString& caption)
{
    std::vector<int> positions;
    for (int i = 0; i < caption.size(); ++i)
        if (caption[i].isLetter())
            positions.push_back(i);
    return positions;
}

// Gives every caption a position whose letter no other caption holds: a free
// letter of its own first, else by an augmenting path (Kuhn's matching) one taken
// from a caption that can move to another.
std::vector<int> matchLetters(const std::vector<QString>& captions)
{
    std::vector<int> chosen(captions.size(), kNone);
    std::map<QChar, std::size_t> holder;
    auto take = [&](std::size_t item, int position) {
        holder[captions[item][position].toLower()] = item;
        chosen[item] = position;
        return true;
    };
    // With "Cut", "Copy" and "C", Cut takes c and Copy takes o. C finds c held, so Cut is placed
    // again and moves to u, and C then takes c. That last take overwrites the holder entry of the
    // letter given up, so no stale entry remains.
    std::function<bool(std::size_t, std::set<QChar>&)> place = [&](std::size_t item, std::set<QChar>& seen) {
        const std::vector<int> positions = letterPositions(captions[item]);
        for (const int position : positions) {
            const QChar letter = captions[item][position].toLower();
            if (!seen.contains(letter) && !holder.contains(letter))
                return take(item, position);
        }
        for (const int position : positions) {
            const QChar letter = captions[item][position].toLower();
            // Each letter is tried once per search, which ends the recursion. A letter not yet
            // seen here must have a holder, or the first loop would have taken it.
            if (!seen.insert(letter).second)
                continue;
            if (place(holder.at(letter), seen))
                return take(item, position);
        }
        return false;
    };
    for (std::size_t item = 0; item < captions.size(); ++item) {
        std::set<QChar> seen;
        place(item, seen);
    }
    return chosen;
}

// A position of kNone matches no index and leaves the caption unmarked. "R&D" with position 0
// becomes "&R&&D".
QString withMnemonicAt(const QString& caption, int position)
{
    QString marked;
    for (int i = 0; i < caption.size(); ++i) {
        if (i == position)
            marked += QLatin1Char('&');
        marked += caption[i];
        if (caption[i] == QLatin1Char('&'))
            marked += QLatin1Char('&');
    }
    return marked;
}

void giveMnemonics(const QList<QAction*>& actions)
{
    std::vector<QAction*> items;
    std::vector<QString> captions;
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        items.push_back(action);
        captions.push_back(action->text());
        // A submenu is matched on its own, so its items may reuse letters of this level.
        if (QMenu* submenu = action->menu())
            giveMnemonics(*submenu);
    }
    const std::vector<QString> marked = withMnemonics(captions);
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->setText(marked[i]);
}

}  // namespace

std::vector<QString> withMnemonics(const std::vector<QString>& captions)
{
    const std::vector<int> chosen = matchLetters(captions);
    std::vector<QString> marked;
    marked.reserve(captions.size());
    for (std::size_t i = 0; i < captions.size(); ++i)
        marked.push_back(withMnemonicAt(captions[i], chosen[i]));
    return marked;
}

void giveMnemonics(QMenu& menu)
{
    giveMnemonics(menu.actions());
}

void giveMnemonics(QMenuBar& bar)
{
    giveMnemonics(bar.actions());
}
