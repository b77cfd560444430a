/*
 * Gathers the controls of one TInstrForm into typed pointers at construction, so a test can press
 * and read them without searching each time. The single controls are looked up by name in the
 * member initialisers, then the constructor body fills the row arrays. The struct owns none of
 * them: it points into the form, so it must be dropped before the form goes and built again for a
 * new form.
 */
#pragma once
// Drives the instrument-set editor as a user does: its controls found by their
// names (a row's control by its array and its index in it, "nameLabels3").

#include "app/instruments/InstrumentForm.h"
#include "app/instruments/InstrumentFormControls.h"
#include "editor/canvas/UMotiveCanvas.h"
#include "editor/widgets/Buttons.h"

#include "support/ChildNamed.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>

#include <array>

namespace app_test {

// The base gets the form before any member is initialised, which is what lets the member
// initialisers below call named().
struct InstrFormControls : testing_support::NamedControls {
    explicit InstrFormControls(const TInstrForm& form) : NamedControls(form), form(form)
    {
        // The arrays are already all null here, since their own initialisers run before this body.
        fillRow(nameLabels, "nameLabels");
        fillRow(pitchButtons, "pitchButtons");
        fillRow(volumeLabels, "volumeLabels");
        fillRow(volumeButtons, "volumeButtons");
        fillRow(muteBoxes, "muteBoxes");
    }

    const TInstrForm& form;
    QWidget* client = named<QWidget>("client");
    QAction* NewAction = named<QAction>("NewAction");
    QAction* OpenAction = named<QAction>("OpenAction");
    QAction* SaveAction = named<QAction>("SaveAction");
    QAction* SaveAsAction = named<QAction>("SaveAsAction");
    QGroupBox* playModePanel = named<QGroupBox>("playModePanel");
    QGroupBox* sgiModePanel = named<QGroupBox>("sgiModePanel");
    QGroupBox* metronomePanel = named<QGroupBox>("metronomePanel");
    QGroupBox* testPanel = named<QGroupBox>("testPanel");
    QPushButton* okButton = named<QPushButton>("okButton");
    QPushButton* cancelButton = named<QPushButton>("cancelButton");
    QPushButton* helpBtn = named<QPushButton>("helpBtn");
    TFlatButton* playButton = named<TFlatButton>("playButton");
    TUMotiveCanvas* testCanvas = named<TUMotiveCanvas>("testCanvas");
    // The rows' controls, in the orders of their enums as the form keeps them.
    std::array<TNameControl*, VOICE_COUNT> nameLabels{};
    std::array<TEditButton*, VOICE_COUNT> pitchButtons{};
    std::array<TNameControl*, VOLUME_COUNT> volumeLabels{};
    std::array<TEditButton*, VOLUME_COUNT> volumeButtons{};
    std::array<TMuteCheckBox*, MUTE_COUNT> muteBoxes{};

private:
    // The length is deduced from the array, so a row asks for exactly as many children as its enum
    // count: names end in 0 up to count - 1.
    template <typename Control, std::size_t count>
    void fillRow(std::array<Control*, count>& row, const char* array) const
    {
        for (std::size_t i = 0; i < count; ++i)
            row[i] = testing_support::childNamed<Control>(form, QString::fromLatin1(array) + QString::number(i));
    }
};

}  // namespace app_test
