#pragma once
// A player opened on a recording device, for tests of what the model sounds.

#include "model/Player.h"

#include "support/RecordingMidi.h"

#include <gtest/gtest.h>

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override { player.open(0); }

    std::vector<testing_support::RecordedMessage> sent() const { return recording.messages(); }

    testing_support::ScopedRecordingDriver recording{1};
    TPlayer player;
};
