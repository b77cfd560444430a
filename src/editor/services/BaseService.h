#pragma once
// What the editing components ask of the main window: the shared objects of the
// run, lookups of motives, canvases and cards, and a few window services. The
// main window implements it; the components keep the pointer they are given.
// Every operation but getPostMessagePanel runs on the user-interface thread only
// (checked in debug builds); a thread hands its calls over through
// platform/qt/UiThreadCalls.

#include "engine/VariantModelAssistant.h"

#include <memory>
#include <string>

class QWidget;
class TColorPanelListener;
class TInstrumentConf;
class TMessageBundle;
class TMotive;
class TMotivePlayer;
class TMotivePlayerListener;
class TPeriodData;
class TPlayer;
class TScheme;
class TUMotiveCanvas;
class TVariantModel;

class TBaseService {
public:
    virtual ~TBaseService() = default;

    virtual TPlayer* getPlayer() = 0;
    virtual TMotivePlayer* getMotivePlayer() = 0;
    // The empty context for the registered canvas's motive; otherwise the
    // period panel decides.
    virtual TMotiveAndListenerPair getMotiveAndListenerPair(const TMotive* motive) = 0;
    // The variant view as the canvases' popup; null without an editor.
    virtual TColorPanelListener* getEditorColorPanelListener() = 0;
    // Queues the motive's chord source (when it has one), then the motive, after
    // whatever plays.
    virtual void playMotive(const TMotive* motive, TMotivePlayerListener* listener) = 0;
    virtual TScheme* getScheme() = 0;
    virtual const TMessageBundle* getMessageBundle() = 0;
    virtual TPeriodData* getPeriodData() = 0;
    virtual void selectWayTab(int index) = 0;
    // The hidden panel the timer threads post their events to; called on those
    // threads too (the player's and the view timer's).
    virtual QWidget* getPostMessagePanel() = 0;
    virtual bool isEditorVisible() = 0;
    // A universal canvas becomes the registered one; null clears it; any other
    // control changes nothing. Returns the registered canvas or null.
    virtual TUMotiveCanvas* setCurrentCanvas(QWidget* control) = 0;
    virtual int getMotiveCardCount() = 0;
    virtual int getEditorWidth() = 0;
    // The push-counter step of the variant view, from the cursor-delay level.
    virtual int getCursorDelay() = 0;
    virtual TInstrumentConf* getInstrumentConf() = 0;
    // The editor window's caption becomes the bundle text of the key.
    virtual void setEditorCaption(const std::string& hintKey) = 0;
    virtual void setMainWindowEnabled(bool enabled) = 0;
    // The motive's card moves beside the editor, on the reference card's side.
    virtual void scrollCardBesideEditor(const TMotive* motive, const TMotive* reference) = 0;
    // The player listener of the motive: the canvas showing it, looked for among
    // the cards, then the way results, then the registered canvas; null when none
    // shows it.
    virtual TMotivePlayerListener* getPlayerListenerOf(const TMotive* motive) = 0;
    // The motive of the next (previous) card; null at the ends or off the cards.
    virtual TMotive* getNextMotive(const TMotive* motive) = 0;
    virtual TMotive* getPreviousMotive(const TMotive* motive) = 0;
    virtual void setCursorToMotiveStart(const TMotive* motive) = 0;
    // The card showing the motive takes the edit position; the others lose theirs.
    virtual void setCursorTime(const TMotive* motive, int tick) = 0;
    virtual TVariantModelAsistent* getVariantModelAsistent() = 0;
    // A new model of that kind for the motive's canvas; null when no canvas shows
    // the motive. The note model stands at the motive's start.
    virtual std::unique_ptr<TVariantModel> getNoteVariantModel(TMotive* motive) = 0;
    virtual std::unique_ptr<TVariantModel> getChordVariantModel(TMotive* motive) = 0;
    virtual void setActiveControl(QWidget* control) = 0;
    // Enables the remembered control; false when none is remembered.
    virtual bool enableActiveControl(bool enabled) = 0;
    virtual bool isTheoryFormVisible() = 0;
    virtual void closeTheoryForm() = 0;
    // The motive is about to go with its owner (a card, a way result, a dialog's
    // staff): the editor lets go of it first, closing when it edits it or takes
    // its context from it. Makes no editor.
    virtual void motiveGoes(const TMotive& motive) = 0;
    // A canvas's motive was edited (an entry, an undo or redo step, automatic
    // chords, a drop), whichever canvas it is: the piece may have changed.
    virtual void motiveEdited(const TMotive* motive) = 0;
};
