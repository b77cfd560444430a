// The painted buttons from the keyboard: Tab gives them the focus, a click does
// not take it, the focus shows as a dotted frame, and Space or Return presses
// them as a click does.

#include "editor/widgets/Buttons.h"

#include "editor/drawing/Glyphs.h"
#include "editor/period/PlayPanel.h"
#include "editor/ways/PanelChooser.h"

#include "editor/EditorFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

namespace {

// Keeps the sender of each press, so the size of the list is the number of presses.
struct CountingListener : TButtonListener {
    void buttonPressed(QWidget* sender) override { senders.push_back(sender); }
    std::vector<QWidget*> senders;
};

// The dark pixels on the row of the focus frame, three pixels inside the top edge.
int darkOnFrameRow(QWidget& control)
{
    const QImage picture = control.grab().toImage();
    int dark = 0;
    // Leaves out four columns at either end, where the frame's sides could add dark pixels. At a
    // width of 70 that leaves 62 columns, of which a dotted line blackens only a part.
    for (int x = 4; x < picture.width() - 4; ++x)
        if ((picture.pixel(x, 3) & 0xFFFFFF) == 0)
            ++dark;
    return dark;
}

class ButtonKeysTest : public EditorTest {
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        other = new QLineEdit(&window);
        other->move(150, 70);
        window.show();
        window.activateWindow();
        // Keyboard focus goes to widgets of the active window, so the tests must not start before
        // the window system has made this one active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    QLineEdit* other = nullptr;  // where the focus is before
    CountingListener listener;
};

struct Control {
    std::string name;
    // Creates the control as a child of owner and connects the listener through whatever member
    // that control has for it. The caller takes over the returned pointer.
    std::function<QWidget*(QWidget& owner, CountingListener& listener)> make;
    std::function<int(CountingListener& listener)> presses;
};

// Runs the same steps over each control: a click, Tab focus, the press keys, another key, and the
// loss of focus. The count runs on through a turn, so each expectation builds on the one before.
TEST_F(ButtonKeysTest, FocusShowsAndPressKeysPressAsAClickDoes)
{
    const TRect picture = glyphRects.buttonGlyphs.howTo;
    const Control controls[] = {
        {"real button",
         [picture](QWidget& owner, CountingListener& l) {
             auto* b = new TRealButton(&owner, picture, 0, false);
             b->listener = &l;
             return b;
         },
         [](CountingListener& l) { return int(l.senders.size()); }},
        {"flat button",
         [picture](QWidget& owner, CountingListener& l) {
             auto* b = new TFlatButton(&owner, picture);
             b->pressListener = &l;
             return b;
         },
         [](CountingListener& l) { return int(l.senders.size()); }},
        {"play button",
         [](QWidget& owner, CountingListener& l) {
             auto* b = new TPlayPanel(&owner);
             b->setListener(&l);
             return b;
         },
         [](CountingListener& l) { return int(l.senders.size()); }},
        {"way tab",
         [](QWidget& owner, CountingListener& l) {
             auto* b = new TPanelChooser(&owner, nullptr, "Repeat");
             b->group = &l;
             return b;
         },
         [](CountingListener& l) { return int(l.senders.size()); }},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        CountingListener counted;
        // Deleted at the end of each turn, which also takes it out of window. It is declared after
        // counted and so goes first, and its listener pointer never outlives the listener.
        std::unique_ptr<QWidget> button(control.make(window, counted));
        button->setGeometry(0, 0, 70, 28);
        button->show();
        // Puts the focus elsewhere first; otherwise a click that wrongly took it could not be told
        // from one that left it alone.
        other->setFocus();

        QTest::mouseClick(button.get(), Qt::LeftButton);
        const int byClick = control.presses(counted);
        EXPECT_EQ(byClick, 1);
        EXPECT_EQ(QApplication::focusWidget(), other) << "a click leaves the focus where it was";
        EXPECT_EQ(darkOnFrameRow(*button), 0);

        button->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(button->hasFocus());
        EXPECT_GT(darkOnFrameRow(*button), 10) << "the focus frame shows";
        if (control.name != "way tab") {  // a pressed tab stays pressed and tells nobody again
            QTest::keyClick(button.get(), Qt::Key_Space);
            QTest::keyClick(button.get(), Qt::Key_Return);
            // One press from the click and one from each key make 3.
            EXPECT_EQ(control.presses(counted), byClick + 2);
        }
        QTest::keyClick(button.get(), Qt::Key_A);
        EXPECT_EQ(control.presses(counted), control.name != "way tab" ? byClick + 2 : byClick) << "other keys pass";

        other->setFocus();
        EXPECT_EQ(darkOnFrameRow(*button), 0) << "the frame goes with the focus";
    }
}

TEST_F(ButtonKeysTest, ATabPressedByKeyShowsItsPanel)
{
    QWidget panel(&window);
    TPanelChooserGroup group;
    auto* chooser = new TPanelChooser(&window, &panel, "Repeat");
    group.addChooser(chooser);
    // Hidden beforehand, so the panel can only be showing at the end because the key press brought
    // it up.
    panel.hide();
    chooser->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chooser, Qt::Key_Return);
    EXPECT_TRUE(chooser->isPressed());
    // isHidden reads the panel's own flag, whereas isVisible would also depend on its parents
    // being shown.
    EXPECT_FALSE(panel.isHidden());
}

}  // namespace
