#pragma once
// The listeners of the main window's picture buttons. A button does not act
// itself: its press goes to one of these, which forwards it to one user action,
// so a button and the menu item of the same action behave alike.

#include "editor/services/BaseActionInterface.h"
#include "editor/widgets/Buttons.h"
#include "model/InstanceCounter.h"

#include <string>

class TMainWindow;

// A listener that calls one operation of the action interface.
template <void (TBaseActionInterface::*Operation)(), ClassName TraceName>
class TActionButtonListener : public TButtonListener {
public:
    explicit TActionButtonListener(TBaseActionInterface* actions) : actions(actions) {}
    void buttonPressed(QWidget*) override { (actions->*Operation)(); }

    TBaseActionInterface* const actions;  // not owned

private:
    [[no_unique_address]] TInstanceCounter<TraceName> m_instances;
};

using THowToSimpleWayButtonListener =
    TActionButtonListener<&TBaseActionInterface::doDemoSimpleEffect, "THowToSimpleWayButtonListener">;
using THowToRelWayButtonListener =
    TActionButtonListener<&TBaseActionInterface::doDemoRelEffect, "THowToRelWayButtonListener">;
using THowToPitchButtonListener =
    TActionButtonListener<&TBaseActionInterface::doDemoSelectNotes, "THowToPitchButtonListener">;
using THowToChordButtonListener =
    TActionButtonListener<&TBaseActionInterface::doDemoSelectChord, "THowToChordButtonListener">;
using THomePageButtonListener =
    TActionButtonListener<&TBaseActionInterface::openHomePage, "THomePageButtonListener">;

// A help button: the manual at its chapter. Its trace name is its own, apart from
// the motive editor's help button.
class TLilacHelpButtonListener : public TButtonListener {
public:
    TLilacHelpButtonListener(TBaseActionInterface* actions, std::string chapterKey)
        : actions(actions), chapterKey(std::move(chapterKey))
    {
    }
    void buttonPressed(QWidget*) override { actions->showHelpChapter(chapterKey); }

    TBaseActionInterface* const actions;  // not owned
    const std::string chapterKey;

private:
    [[no_unique_address]] TInstanceCounter<"TLilacHelpButtonListener"> m_instances;
};

// The instrument-set buttons run the main window's actions, exactly as a menu
// item of the same action would.
enum class TInstrSetAction { New, Modify, Delete };

template <TInstrSetAction Action, ClassName TraceName>
class TInstrSetButtonListener : public TButtonListener {
public:
    explicit TInstrSetButtonListener(TMainWindow* window) : window(window) {}
    void buttonPressed(QWidget*) override;

    TMainWindow* const window;  // not owned

private:
    [[no_unique_address]] TInstanceCounter<TraceName> m_instances;
};

using TNewInstrSetListener = TInstrSetButtonListener<TInstrSetAction::New, "TNewInstrSetListener">;
using TModifyInstrSetListener = TInstrSetButtonListener<TInstrSetAction::Modify, "TModifyInstrSetListener">;
using TDeleteInstrSetListener = TInstrSetButtonListener<TInstrSetAction::Delete, "TDeleteInstrSetListener">;
