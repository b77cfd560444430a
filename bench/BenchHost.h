#pragma once
// The main window's side for the benchmarks, as little of it as the views and
// models ask for: the shared objects of a run and a piece of one motive.
// A benchmark derives from it for what else its subject asks.

#include "editor/services/BaseService.h"
#include "editor/variantview/ViewCompanions.h"
#include "engine/Scheme.h"
#include "engine/VariantModelAssistant.h"
#include "model/MessageBundle.h"
#include "model/Player.h"
#include "sound/InstrumentConf.h"
#include "sound/MotivePlayer.h"
#include "support/NullActions.h"
#include "support/NullBaseService.h"

#include <string>

namespace bench_support {

// The shared objects are real; the player stays closed, so previews cost nothing.
class BenchHost : public testing_support::NullBaseService, public testing_support::NullActions, public TVariantModelAsistent {
public:
    TPlayer* getPlayer() override { return &player; }
    TMotivePlayer* getMotivePlayer() override { return &motivePlayer; }
    const TMessageBundle* getMessageBundle() override { return &bundle; }
    TScheme* getScheme() override { return &scheme; }
    TInstrumentConf* getInstrumentConf() override { return &instruments; }
    int getCursorDelay() override { return cursorDelay; }
    TVariantModelAsistent* getVariantModelAsistent() override { return this; }
    // A piece of one motive: no neighbours to move to, nothing to scroll or mark.
    // Each of these overrides the service's and the assistant's alike.
    TMotiveAndListenerPair getMotiveAndListenerPair(const TMotive*) override { return {}; }
    TMotive* getNextMotive(const TMotive*) override { return nullptr; }
    TMotive* getPreviousMotive(const TMotive*) override { return nullptr; }
    void setCursorToMotiveStart(const TMotive*) override {}
    void setCursorTime(const TMotive*, int) override {}
    void scrollCardBesideEditor(const TMotive*, const TMotive*) override {}
    void setContrastMotive(const TMotive*) override {}
    void rhythmSchemeFromMotive(const TMotive*, int, int) override {}

    TPlayer player;
    TInstrumentConf instruments;
    TMotivePlayer motivePlayer{&player, &instruments};
    TEngMessageBundle bundle;
    TScheme scheme;
    int cursorDelay = 6;
};

}  // namespace bench_support
