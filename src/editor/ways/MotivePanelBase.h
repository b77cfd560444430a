#pragma once
// TMotivePanelBase: the abstract way panel. The main window shows one way panel at a
// time in a shared area; a chooser hands it a dropped motive through acceptMotive
// and the piece's format reaches it through setFormat.

#include "model/InstanceCounter.h"
#include "platform/Types.h"

#include <QWidget>

class TBaseService;
class TKey;
class TMeasure;
class TMotive;
class TScheme;

class TMotivePanelBase : public QWidget {
public:
    static constexpr platform::COLORREF kPanelColour = 0xC8D0D4;

    TMotivePanelBase(QWidget* owner, TScheme* scheme, TBaseService* service);
    ~TMotivePanelBase() override;

    // Whether a motive dropped on the way's chooser may be handed to this way.
    virtual bool canAcceptMotive() = 0;
    // Takes the source motive and computes the way's results. The source is copied
    // once, before anything changes: it may be one of the way's own results, which
    // the way empties. Then the player stops (what sounds may be the results about
    // to be replaced) and the way takes the copy (takeMotive).
    void acceptMotive(const TMotive& source);
    // The piece's meter, key and anacrusis (ticks, 0 none) for the results.
    virtual void setFormat(const TMeasure& measure, const TKey& key, short anacrusis) = 0;

    TScheme* getScheme() const { return scheme; }
    TBaseService* getService() const { return service; }

protected:
    // The way's part of acceptMotive: the copy is the panel's own to keep or change.
    virtual void takeMotive(TMotive& copy) = 0;

    TScheme* scheme = nullptr;        // not owned
    TBaseService* service = nullptr;  // not owned

private:
    [[no_unique_address]] TInstanceCounter<"TMotivePanelBase"> m_instances;
};
