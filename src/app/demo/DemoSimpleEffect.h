#pragma once
// TDHSimpleEffect: the demonstration of a motive developed by "sequence up" and a result taken into the piece.

#include "app/demo/DynamicHelpThread.h"

class TDHSimpleEffect : public TDynamicHelpThread {
public:
    TDHSimpleEffect(TBaseService* service, TForHelpService* helpService) : TDynamicHelpThread(service, helpService) {}

protected:
    void Execute() override;

private:
    [[no_unique_address]] TInstanceCounter<"TDHSimpleEffect"> m_instances;
};
