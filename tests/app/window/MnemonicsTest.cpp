// Mnemonics: a letter of each caption's own, free letters first, an earlier
// item giving up its letter when it has another, ampersands kept as text.

#include "app/window/Mnemonics.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <set>
#include <string>
#include <vector>

namespace {

std::vector<QString> strings(std::initializer_list<const char*> texts)
{
    std::vector<QString> list;
    for (const char* text : texts)
        list.push_back(QString::fromUtf8(text));
    return list;
}

TEST(MnemonicsTest, EachCaptionGetsALetterNoOtherHas)
{
    struct Row {
        const char* what;
        std::vector<QString> captions;
        std::vector<QString> expected;
    };
    // Captions are served in order: "Save" takes S, so "Save As..." passes its taken S and gets
    // the a. In the "ab", "a" row the second caption has no letter but the one "ab" took first, so
    // "ab" moves on to b. In the row with no letter left, "A" has nowhere to move, and the later
    // "a" stays unmarked.
    const Row rows[] = {
        {"first letters", strings({"New", "Open", "Save"}), strings({"&New", "&Open", "&Save"})},
        {"the next free letter", strings({"Save", "Save As...", "Export", "Export to XML"}),
         strings({"&Save", "S&ave As...", "&Export", "E&xport to XML"})},
        {"digits and signs are passed", strings({"Chapter 1", "Chapter 2", "Chapter 3"}),
         strings({"&Chapter 1", "C&hapter 2", "Ch&apter 3"})},
        {"an earlier item moves on", strings({"ab", "a"}), strings({"a&b", "&a"})},
        {"case aside", strings({"Rel", "rEL", "LER"}), strings({"&Rel", "r&EL", "&LER"})},
        {"no letter left", strings({"A", "a", "1"}), strings({"&A", "a", "1"})},
        {"ampersands stay text", strings({"Save & Quit"}), strings({"&Save && Quit"})},
        {"none", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(withMnemonics(row.captions), row.expected);
    }
}

// Taking the first free letter in turn leaves "Rel. Other" with nothing, as R, E, L, O, T and H
// are all gone by then. The case passes only if an earlier caption moves.
TEST(MnemonicsTest, ThirteenWaysEachGetOne)
{
    // Greedy first letters run out at the last of them.
    const std::vector<QString> ways =
        strings({"Sequence Up", "Sequence Down", "Variation", "Repeat", "Parts", "Other", "Rhythm",
                 "Rel. Sequence Up", "Rel. Sequence Down", "Rel. Rhythm", "Rel. Repeat", "Rel. Parts", "Rel. Other"});
    const std::vector<QString> marked = withMnemonics(ways);
    // The loop indexes both lists by the same i, so a shorter result must end the test here.
    ASSERT_EQ(marked.size(), ways.size());
    std::set<QChar> letters;
    for (std::size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(ways[i].toStdString());
        const qsizetype at = marked[i].indexOf(QLatin1Char('&'));
        ASSERT_GE(at, 0);
        // The marker is taken out of a copy, as marked is const. No caption here has an ampersand
        // of its own, so what remains must equal the input.
        EXPECT_EQ(QString(marked[i]).remove(at, 1), ways[i]);
        // Lower-casing makes S and s count as the same key; insert reports false for a repeat.
        EXPECT_TRUE(letters.insert(marked[i][at + 1].toLower()).second);
    }
}

TEST(MnemonicsTest, AMenuAndItsSubmenusAreMarked)
{
    QMenu menu;
    QMenu* develop = menu.addMenu(QStringLiteral("Develop by"));
    develop->addAction(QStringLiteral("Repeat"));
    develop->addAction(QStringLiteral("Rhythm"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Put back"));
    giveMnemonics(menu);
    // The submenu's own entry is action 0 of its parent and the separator takes index 1, so "Put
    // back" is at 2.
    EXPECT_EQ(menu.actions()[0]->text(), "&Develop by");
    EXPECT_TRUE(menu.actions()[1]->isSeparator());
    EXPECT_EQ(menu.actions()[2]->text(), "&Put back");
    EXPECT_EQ(develop->actions()[0]->text(), "&Repeat");
    // "Repeat" already has the R in this submenu, so "Rhythm" falls to its h.
    EXPECT_EQ(develop->actions()[1]->text(), "R&hythm");
}

}  // namespace
