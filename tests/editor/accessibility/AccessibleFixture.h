#pragma once
// What the accessibility tests share: a listener in place of a screen reader's
// bridge that keeps every update Qt passes on, and C major's staff positions as
// notation names them (position 0 is D1: position p is the letter
// "CDEFGAB"[(p + 1) % 7] in octave 1 + (p + 1) / 7).

#include "editor/EditorFixture.h"
#include "editor/FakeServices.h"

#include "editor/accessibility/Accessibility.h"
#include "editor/variantview/NoteVariantStrategy.h"
#include "editor/variantview/VariantView.h"
#include "support/ManualTimer.h"
#include "support/RecordingMidi.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>

#include <algorithm>
#include <string>
#include <vector>

namespace accessible_fixture {

struct Heard {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
};

inline std::vector<Heard>& heard()
{
    static std::vector<Heard> events;
    return events;
}

inline void hear(QAccessibleEvent* event)
{
    QAccessibleInterface* target = event->accessibleInterface();
    heard().push_back({event->type(), target ? target->role() : QAccessible::NoRole,
                       target ? target->text(QAccessible::Name) : QString()});
}

inline bool wasHeard(QAccessible::Event type, QAccessible::Role role, const QString& name)
{
    return std::any_of(heard().begin(), heard().end(),
                       [&](const Heard& h) { return h.type == type && h.role == role && h.name == name; });
}

inline std::string cMajorPitch(int position)
{
    return std::string(1, "CDEFGAB"[(position + 1) % 7]) + std::to_string(1 + (position + 1) / 7);
}

inline int rowMiddle(int pitch)
{
    return noteview::pitchRowTop(pitch) + 9;
}

// The interfaces of the program; the updates Qt passes on (only where a reader's
// bridge is active: on X11 with the AT-SPI bus) come to hear.
class AccessibleTest : public EditorTest {
protected:
    void SetUp() override
    {
        accessibility::install();
        heard().clear();
        previousHandler = QAccessible::installUpdateHandler(hear);
    }
    void TearDown() override { QAccessible::installUpdateHandler(previousHandler); }

    static QAccessibleInterface* of(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }
    static QString name(QAccessibleInterface* iface) { return iface ? iface->text(QAccessible::Name) : QString(); }

    QAccessible::UpdateHandler previousHandler = nullptr;
};

// The motive editor's view over the fakes, standing open over an empty motive
// (C major, 2/4); notes are chosen in half 1, the waiting half.
class AccessibleEditorTest : public AccessibleTest {
protected:
    void SetUp() override
    {
        AccessibleTest::SetUp();
        rig.service.player.open(0);
    }
    TVariantView& view() { return *rig.view; }
    TNoteVariantStrategy& strategy(int half)
    {
        return dynamic_cast<TNoteVariantStrategy&>(*view().getStrategy(half));
    }
    void standOpen()
    {
        rig.showNotes();
        ASSERT_FALSE(view().hidePopup());
    }
    // The child of the row chosen now, -1 for none.
    int selectedRow()
    {
        QAccessibleInterface* editor = of(&view());
        for (int i = 1; i < editor->childCount(); ++i)
            if (editor->child(i)->state().selected)
                return i;
        return -1;
    }
    // A click in the standing editor on the row, an eighth's column into half 1.
    void clickRow(int pitch)
    {
        view().viewMouseDown(Qt::LeftButton, Qt::NoModifier, TVariantView::kMiddleX + 40, rowMiddle(pitch));
        view().viewMouseUp();
    }

    testing_support::ScopedManualTimers timers;
    testing_support::ScopedRecordingDriver midi;
    editor_fakes::TViewRig rig;
};

}  // namespace accessible_fixture
