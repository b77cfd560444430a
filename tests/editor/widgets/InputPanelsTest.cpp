/*
 * Drives the input panels for tempo, key and anacrusis through their child controls and compares
 * the texts, sizes and values that result. Each test calls initControls right after construction,
 * before it touches a control. Values then run both ways: calls such as setTempo, showKey and
 * select move the controls, and signals emitted by hand stand for the user's choice. The random
 * setters are run many times over to check their limits.
 */
#include "editor/widgets/InputPanels.h"

#include "editor/drawing/BufferedPanels.h"
#include "editor/drawing/Glyphs.h"
#include "model/Random.h"

#include "editor/EditorFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

struct TempoListener : TTempPanelListener {
    void tempoChosen(int tempo) override { tempos.push_back(tempo); }
    std::vector<int> tempos;
};

class InputPanelsTest : public EditorTest {
protected:
    QWidget window;
};

TEST_F(InputPanelsTest, TempoNamesFollowTheValue)
{
    TTempPanel panel(&window, nullptr);
    panel.initControls();
    EXPECT_EQ(panel.size(), QSize(165, 21));
    EXPECT_EQ(panel.spinBox->value(), 100);
    // The pairs 62 and 63, 107 and 108, and 137 and 138 stand on either side of a limit between
    // two names, so a limit moved by one shows up here.
    const struct {
        int tempo;
        const char* name;
    } cases[] = {{150, "Fast"}, {50, "Wide"}, {62, "Wide"}, {63, "Slowly"}, {100, "Moderately"},
                 {107, "Moderately"}, {108, "Reservedly"}, {137, "Animatedly"}, {138, "Fast"}};
    for (const auto& c : cases) {
        panel.setTempo(c.tempo);
        EXPECT_EQ(panel.nameCombo->currentText().toStdString(), c.name) << c.tempo;
        EXPECT_EQ(panel.spinBox->value(), c.tempo);
    }
    // Accepts a spin box without a findable line edit as well as one whose line edit is read-only;
    // either way no tempo can be typed in.
    EXPECT_TRUE(panel.spinBox->findChild<QLineEdit*>() == nullptr || panel.spinBox->findChild<QLineEdit*>()->isReadOnly());
}

TEST_F(InputPanelsTest, ChoosingANameTellsTheListener)
{
    TTempPanel panel(&window, nullptr);
    panel.initControls();
    TempoListener listener;
    panel.tempoListener = &listener;
    panel.setTempo(70);
    EXPECT_TRUE(listener.tempos.empty());  // code setting the tempo tells nobody
    // Qt sends activated for a user's choice and not for a change made by code, so the test emits
    // it itself.
    emit panel.nameCombo->activated(3);
    EXPECT_EQ(panel.spinBox->value(), 100);
    panel.spinBox->stepUp();
    EXPECT_EQ(panel.nameCombo->currentIndex(), 3);
    // The choice also moves the spin box from 70 to 100, yet it is told once and not a second time
    // for the changed value. The step then adds 101, which still lies within the fourth name.
    EXPECT_EQ(listener.tempos, (std::vector<int>{100, 101}));
}

TEST_F(InputPanelsTest, RandomTempoStaysInRange)
{
    TTempPanel panel(&window, nullptr);
    panel.initControls();
    for (int i = 0; i < 100; ++i) {
        panel.setRandomTempo();
        EXPECT_GE(panel.spinBox->value(), 50);
        EXPECT_LE(panel.spinBox->value(), 149);
    }
}

TEST_F(InputPanelsTest, KeysOfBothModes)
{
    TKeyPanel panel(&window, nullptr);
    panel.initControls();
    EXPECT_EQ(panel.size(), QSize(126, 48));
    EXPECT_EQ(panel.keyCombo->currentText().toStdString(), "1 Sharp: e-moll");  // the start key
    // A negative number counts flats and a positive one sharps, and true means minor: -3 with true
    // reads as three flats, c-moll.
    panel.showKey(TKey(-3, true));
    EXPECT_EQ(panel.keyCombo->currentText().toStdString(), "3 Flats: c-moll");
    EXPECT_EQ(panel.getKey(), TKey(-3, true));

    panel.showKey(TKey(2, false));
    EXPECT_EQ(panel.keyCombo->currentText().toStdString(), "2 Sharps: D-dur");
    // setCurrentIndex alone does not send activated, so the signal follows by hand. The change of
    // mode keeps the two sharps and renames the key from D-dur to h-moll.
    panel.modeCombo->setCurrentIndex(1);
    emit panel.modeCombo->activated(1);
    EXPECT_EQ(panel.keyCombo->currentText().toStdString(), "2 Sharps: h-moll");
    // One entry for each signature from -7 to 7, which is 7 + 1 + 7.
    EXPECT_EQ(panel.keyCombo->count(), 15);
    EXPECT_EQ(panel.getKey(), TKey(2, true));
}

TEST_F(InputPanelsTest, RandomKeysAlwaysHaveAccidentals)
{
    TKeyPanel panel(&window, nullptr);
    panel.initControls();
    for (int i = 0; i < 100; ++i) {
        panel.setRandomKey();
        const int signature = panel.getKey().getSignature();
        EXPECT_NE(signature, 0);
        EXPECT_GE(signature, -7);
        EXPECT_LE(signature, 7);
    }
}

TEST_F(InputPanelsTest, AnacrusisOfEachMotiveType)
{
    TZataktPanel panel(&window, nullptr, TMeasure(2, 120));
    panel.initControls();
    EXPECT_EQ(panel.size(), QSize(177, 96));
    EXPECT_EQ(panel.durationCombo->count(), 7);
    EXPECT_EQ(panel.typeList->currentRow(), 2);
    EXPECT_EQ(panel.getZatakt(), 60);  // amphibrachys with an eighth
    // All three types stand inside the list, none scrolled away.
    window.show();
    for (int row = 0; row < panel.typeList->count(); ++row) {
        const QRect shown = panel.typeList->visualItemRect(panel.typeList->item(row));
        EXPECT_TRUE(panel.typeList->viewport()->rect().contains(shown)) << row;
    }
    EXPECT_EQ(panel.durationLabel->text().toStdString(), "Duration before the measure bar:");

    panel.select(0, 1);
    // For this type the chosen duration lies after the bar, and the anacrusis is the rest of the
    // measure: 2 * 120 - 60 = 180.
    EXPECT_EQ(panel.getZatakt(), 180);
    EXPECT_EQ(panel.durationLabel->text().toStdString(), "Duration after the measure bar:");
    EXPECT_EQ(panel.picture->glyph.left, glyphRects.buttonGlyphs.iambus.left);
    EXPECT_EQ(panel.picture->width(), panel.picture->getGlyphWidth());

    // This type has no anacrusis, so the result is 0 whatever duration index is passed, and the
    // duration controls disappear.
    panel.select(1, 4);
    EXPECT_EQ(panel.getZatakt(), 0);
    EXPECT_TRUE(panel.durationCombo->isHidden());
    EXPECT_TRUE(panel.durationLabel->isHidden());
}

TEST_F(InputPanelsTest, DurationsFollowTheMeter)
{
    const struct {
        TMeasure measure;
        int entries;
    } cases[] = {{TMeasure(2, 120), 7}, {TMeasure(3, 120), 8}, {TMeasure(2, 60), 3}, {TMeasure(3, 60), 5}};
    for (const auto& c : cases) {
        TZataktPanel panel(&window, nullptr, c.measure);
        panel.initControls();
        EXPECT_EQ(panel.durationCombo->count(), c.entries) << c.measure.getLength();
    }
    TZataktPanel panel(&window, nullptr, TMeasure(3, 120));
    panel.initControls();
    // Index 7 is the last of the eight entries of this meter. The next meter has three, so the
    // choice cannot be kept and falls back to the first entry.
    panel.select(2, 7);
    panel.setMeasure(TMeasure(2, 60));
    EXPECT_EQ(panel.durationCombo->currentIndex(), 0);
    EXPECT_EQ(panel.durationCombo->currentText().toStdString(), "Sixteenth");
    // Index 2 exists in both lists, so this time the choice survives the change of meter.
    panel.select(2, 2);
    panel.setMeasure(TMeasure(3, 120));
    EXPECT_EQ(panel.durationCombo->currentIndex(), 2);
}

TEST_F(InputPanelsTest, RandomChoicesStayInRange)
{
    TZataktPanel panel(&window, nullptr, TMeasure(2, 60));
    panel.initControls();
    int trochees = 0;
    for (int i = 0; i < 300; ++i) {
        panel.setRandomChoice();
        const int type = panel.typeList->currentRow();
        ASSERT_GE(type, 0);
        if (type == 1)
            ++trochees;
        else
            EXPECT_LT(panel.durationCombo->currentIndex(), panel.durationCombo->count());
        EXPECT_GE(panel.getZatakt(), 0);
        // The limit is the length of the measure, 2 * 60 = 120: an anacrusis must stay shorter
        // than that.
        EXPECT_LT(panel.getZatakt(), 120);
    }
    // The limits lie evenly around 100, a third of the 300 draws, and are wide enough to allow for
    // chance.
    EXPECT_GT(trochees, 50);
    EXPECT_LT(trochees, 150);
}

}  // namespace
