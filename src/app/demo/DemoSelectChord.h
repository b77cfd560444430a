#pragma once
// TDHSelectChord: the demonstration of chords chosen in the chord row of two cards.

#include "app/demo/DynamicHelpThread.h"

class TDHSelectChord : public TDynamicHelpThread {
public:
    TDHSelectChord(TBaseService* service, TForHelpService* helpService) : TDynamicHelpThread(service, helpService) {}

protected:
    void Execute() override;

private:
    [[no_unique_address]] TInstanceCounter<"TDHSelectChord"> m_instances;
};
