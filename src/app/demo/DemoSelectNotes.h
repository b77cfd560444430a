#pragma once
// TDHSelectNotes: the demonstration of the notes of a motive entered through the candidate view.

#include "app/demo/DynamicHelpThread.h"

class TDHSelectNotes : public TDynamicHelpThread {
public:
    TDHSelectNotes(TBaseService* service, TForHelpService* helpService) : TDynamicHelpThread(service, helpService) {}

protected:
    void Execute() override;

private:
    [[no_unique_address]] TInstanceCounter<"TDHSelectNotes"> m_instances;
};
