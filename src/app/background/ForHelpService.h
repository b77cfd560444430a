#pragma once
// What the demonstration engine (the demonstrations and the variant-view
// self-test built on it) and the self-tests ask of the main window: the cards,
// the way tabs and result targets they drive, pieces to build, save, export and
// open, and the window states a demonstration sets and restores. The main window
// implements it; the threads call it inside a synchronised call and the drag
// recorder directly, always on the user-interface thread (checked in debug builds).
// Files are read through platform::XmlDocument, which needs no document object.

#include <string>
#include <vector>

class QWidget;
class TDocuments;
class TDragged;
class TFlatButtonWithID;
class TMotive;
class TPanelChooser;
class TPeriodPanel;
class TPlayPanel;
class TUMotiveCanvas;
class TUMotiveSet;
class TVariantView;

class TForHelpService {
public:
    virtual ~TForHelpService() = default;

    // A copy of the period panel's cards in period order.
    virtual std::vector<TUMotiveSet*> getMotiveCards() = 0;
    // The panel of the cards; null while the piece has none.
    virtual TPeriodPanel* getPeriodPanel() = 0;
    // The piece as a document: saved, opened, built from an outline, put aside
    // while a demonstration runs and brought back. Its entries check their thread.
    virtual TDocuments& getDocuments() = 0;
    // The piece as the cards show it, as a standard MIDI file; a failure leaves no file.
    virtual bool exportMidiFile(const std::string& fileName) = 0;
    virtual TVariantView* getEditorView() = 0;
    // Main window and editor window together; enabling gives the main window the focus.
    virtual void enableWindows(bool enabled) = 0;
    virtual void setMainWindowEnabled(bool enabled) = 0;
    virtual void markPlaying() = 0;
    // True once the motive player has stopped since the last markPlaying.
    virtual bool isPlaybackFinished() = 0;
    virtual void setDemoMode(bool on) = 0;
    // The way tab of that index in tab order; null out of range.
    virtual TPanelChooser* getWayPanel(int index) = 0;
    // The play button, canvas and grip of the first result of "sequence up", and the
    // canvas and grip of the first result of "rel. sequence up".
    virtual TFlatButtonWithID* getSimpleWayDemoTarget() = 0;
    virtual TUMotiveCanvas* getSimpleWayResultTargetA() = 0;
    virtual TUMotiveCanvas* getRelWayResultTargetA() = 0;
    virtual TDragged* getSimpleWayResultTargetB() = 0;
    virtual TDragged* getRelWayResultTargetB() = 0;
    // The play panel of phrase n's header column, phrases counted over all
    // sentences from 0; null when there is no such phrase.
    virtual TPlayPanel* getPhrasePlayPanel(int n) = 0;
    virtual void placeAtMainWindowLeft(QWidget* control) = 0;
    virtual void placeAtMainWindowRight(QWidget* control) = 0;
    virtual void scrollToPeriodItem(int n) = 0;
    // Shows the way tab; an effect panel takes the motive as its first result.
    virtual void showWayWithMotive(int index, TMotive* motive) = 0;
    virtual void playPeriod() = 0;
    virtual void playMotiveCard(int index) = 0;
    virtual void playSentence(int n) = 0;
    virtual void playPhrase(int n) = 0;
    // The editor view's next showing starts in its first half.
    virtual void resetEditorView() = 0;
};
