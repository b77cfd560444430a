/*
 * Drives the MIDI output port dialog against a recording driver with a chosen number of devices.
 * The form fills its list and sends its messages while it is constructed, so the driver, the
 * message recorder and a planned failure have to be in place before the form is made. Widgets are
 * then found by object name, and the choice is read back through getDeviceIndex(), which gives -1
 * for an empty list.
 */
#include "editor/widgets/MidiDeviceForm.h"

#include "model/MessageBundle.h"
#include "platform/MessageBox.h"

#include "support/RecordingMidi.h"

#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <memory>
#include <utility>
#include <vector>

namespace {

using testing_support::Message;
using testing_support::MessageRecorder;

// A function that returns a value cannot use ASSERT, so a missing or differently typed widget is
// reported as a failure and null comes back to the caller.
template <typename Widget>
Widget* control(const TMidiForm& form, const char* name)
{
    auto* widget = form.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

std::vector<std::string> entries(const QComboBox& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i)
        names.push_back(list.itemText(i).toStdString());
    return names;
}

TEST(TMidiForm, PreselectsTheCurrentDevice)
{
    // A current device outside 0 to count - 1 falls back to the first entry: with 3 devices, 2 is
    // kept, while 3, 5 and -1 all give 0.
    const struct {
        int devices;
        int current;
        int selected;
    } cases[] = {
        {3, 1, 1}, {3, 2, 2}, {3, 0, 0}, {3, 5, 0}, {3, 3, 0}, {3, -1, 0}, {1, 0, 0}, {1, -1, 0},
    };
    const TEngMessageBundle bundle;
    for (const auto& c : cases) {
        testing_support::ScopedRecordingDriver driver(c.devices);
        MessageRecorder recorder;
        TMidiForm form(nullptr, &bundle, c.current);
        auto* list = control<QComboBox>(form, "deviceList");
        ASSERT_NE(list, nullptr);
        std::vector<std::string> expected;
        for (int i = 0; i < c.devices; ++i)
            expected.push_back("Recording device " + std::to_string(i));
        EXPECT_EQ(entries(*list), expected);
        EXPECT_EQ(form.getDeviceIndex(), c.selected) << c.devices << " devices, current " << c.current;
        EXPECT_TRUE(recorder.messages.empty());
    }
}

// The index stays readable after either button: Cancel leaves 2 in place and only result() tells
// the two apart, so a caller has to check result() before using the index.
TEST(TMidiForm, OkGivesTheChosenEntryAndCancelGivesNoChoice)
{
    testing_support::ScopedRecordingDriver driver(3);
    const TEngMessageBundle bundle;
    for (const char* button : {"okButton", "cancelButton"}) {
        TMidiForm form(nullptr, &bundle, 0);
        control<QComboBox>(form, "deviceList")->setCurrentIndex(2);
        control<QPushButton>(form, button)->click();
        const bool ok = std::string(button) == "okButton";
        EXPECT_EQ(form.result(), ok ? QDialog::Accepted : QDialog::Rejected) << button;
        EXPECT_EQ(form.getDeviceIndex(), 2) << button;
    }
}

TEST(TMidiForm, WithoutDevicesItWarnsAndSelectsNothing)
{
    testing_support::ScopedRecordingDriver driver(0);
    const TEngMessageBundle bundle;
    MessageRecorder recorder;
    TMidiForm form(nullptr, &bundle, 0);
    EXPECT_EQ(recorder.messages, (std::vector<Message>{{"There are no MIDI devices.", "Warning"}}));
    EXPECT_EQ(control<QComboBox>(form, "deviceList")->count(), 0);
    EXPECT_EQ(form.getDeviceIndex(), -1);
    // OK is accepted with an empty list too, so Accepted alone does not mean that a device was
    // chosen; the index has to be tested for -1 as well.
    control<QPushButton>(form, "okButton")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.getDeviceIndex(), -1);
}

TEST(TMidiForm, AFailedDeviceQueryIsReportedAndWhatWasListedStays)
{
    testing_support::ScopedRecordingDriver driver(2);
    driver.failDeviceQuery();
    const TEngMessageBundle bundle;
    MessageRecorder recorder;
    TMidiForm form(nullptr, &bundle, 1);
    EXPECT_EQ(recorder.messages,
              (std::vector<Message>{{"The error occurs while loading of the Midi Devices list", "Error"}}));
    // The error does not empty the list: both devices remain and the current one is still
    // preselected.
    EXPECT_EQ(control<QComboBox>(form, "deviceList")->count(), 2);
    EXPECT_EQ(form.getDeviceIndex(), 1);
}

TEST(TMidiForm, Layout)
{
    testing_support::ScopedRecordingDriver driver(2);
    const TEngMessageBundle bundle;
    TMidiForm form(nullptr, &bundle, 0);
    EXPECT_EQ(form.windowTitle().toStdString(), "MIDI Devices");
    // Equal minimum and maximum sizes fix the form at 167 by 81. The children fit it with margins
    // of 5: 5 + 157 + 5 across for the list, 51 + 25 + 5 down past the buttons.
    EXPECT_EQ(form.minimumSize(), QSize(167, 81));
    EXPECT_EQ(form.maximumSize(), QSize(167, 81));

    auto* label = control<QLabel>(form, "Label1");
    auto* list = control<QComboBox>(form, "deviceList");
    auto* ok = control<QPushButton>(form, "okButton");
    auto* cancel = control<QPushButton>(form, "cancelButton");
    ASSERT_TRUE(label && list && ok && cancel);
    EXPECT_EQ(label->text().toStdString(), "Select output port:");
    EXPECT_EQ(label->pos(), QPoint(5, 5));
    EXPECT_EQ(list->geometry(), QRect(5, 24, 157, 21));
    EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(ok->text().toStdString(), "OK");
    EXPECT_EQ(ok->geometry(), QRect(5, 51, 75, 25));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancel->text().toStdString(), "Cancel");
    EXPECT_EQ(cancel->geometry(), QRect(87, 51, 75, 25));
    EXPECT_FALSE(cancel->isDefault());

    // Centred on the desktop, also when shown.
    QRect centred(QPoint(), QSize(167, 81));
    centred.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    form.show();
    EXPECT_EQ(form.geometry().center(), centred.center());
}

}  // namespace
