#pragma once
// TDHRelEffect: the demonstration of a motive developed by "rel. sequence up", a result edited and taken into the piece.

#include "app/demo/DynamicHelpThread.h"

class TDHRelEffect : public TDynamicHelpThread {
public:
    TDHRelEffect(TBaseService* service, TForHelpService* helpService) : TDynamicHelpThread(service, helpService) {}

protected:
    void Execute() override;

private:
    [[no_unique_address]] TInstanceCounter<"TDHRelEffect"> m_instances;
};
