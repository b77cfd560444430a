/*
 * Checks how instrument files on disk reach the form's lists: the files' names become a sorted
 * list, which fills a combo box and a list box row for row. Selection then looks a name up in that
 * list and applies its index to the combo box. The fixture writes the files before each test,
 * since TInstrConfList has its names as soon as it is constructed.
 */
#include "editor/widgets/InstrumentConfListControls.h"

#include "editor/EditorFixture.h"

#include "model/ProgramFolders.h"
#include "model/Utilities.h"
#include "sound/InstrumentConf.h"

#include <QComboBox>
#include <QListWidget>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class InstrConfListControlsTest : public EditorTest {
protected:
    void SetUp() override
    {
        fs::create_directories(folder);
        // The two files that differ only in case need a file system that tells them apart;
        // otherwise there would be three names, not four.
        for (const char* file : {"b.xml", "A.xml", "a.xml", "Piano.xml"})
            std::ofstream(folder / file) << "";
    }
    void TearDown() override { fs::remove_all(folder); }

    const fs::path folder = programFolder() + kInstrumentsFolder;
};

TEST_F(InstrConfListControlsTest, ListsReplaceTheirItemsByTheNamesInOrder)
{
    const TInstrConfList list;
    ASSERT_EQ(list.names, (std::vector<std::string>{"A", "Piano", "a", "b"}));

    QComboBox combo;
    combo.addItem("stale entry");
    fillComboBox(list, combo);
    ASSERT_EQ(combo.count(), 4);
    QListWidget listBox;
    listBox.addItem("stale entry");
    fillListBox(list, listBox);
    ASSERT_EQ(listBox.count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(combo.itemText(i).toStdString(), list.names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(listBox.item(i)->text().toStdString(), list.names[static_cast<std::size_t>(i)]);
    }
}

TEST_F(InstrConfListControlsTest, SelectInFindsTheNameWithoutCase)
{
    const TInstrConfList list;
    // Without case, "a" matches both A at 0 and a at 2, and the first match wins.
    const struct {
        std::string name;
        int selected;
    } cases[] = {
        {"A", 0}, {"a", 0}, {"piano", 1}, {"PIANO", 1}, {"B", 3}, {"organ", -1}, {"", -1}, {"pian", -1},
    };
    QComboBox combo;
    fillComboBox(list, combo);
    for (const auto& c : cases) {
        // Index 2 is the answer to none of the cases, so a call that changed nothing would fail in
        // each row.
        combo.setCurrentIndex(2);
        selectIn(list, combo, c.name);
        EXPECT_EQ(combo.currentIndex(), c.selected) << c.name;
    }

    // A combo box that holds fewer entries than the list keeps its selection.
    QComboBox shorter;
    shorter.addItems({"A", "Piano"});
    shorter.setCurrentIndex(1);
    selectIn(list, shorter, "b");
    EXPECT_EQ(shorter.currentIndex(), 1);
}

}  // namespace
