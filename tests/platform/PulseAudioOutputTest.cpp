// The PulseAudio output against a sound server of the test's own with a null sink:
// when its stream is made, fed, kept small, widened by underruns, closed, and made
// again after a pause, after the server dropped it and after the server restarted. Every wait is on a state,
// with a deadline a busy machine never reaches.

#include "platform/GmSynth.h"
#include "platform/PulseAudioOutput.h"

#include "support/FakeSource.h"
#include "support/PrivateSoundServer.h"
#include "support/RealtimeThreads.h"
#include "support/SoundOutputChecks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::PulseAudioOutput;

constexpr double kRate = 44100;

using testing_support::CountingSource;
using testing_support::eventually;
using testing_support::expectAFreshStart;
using testing_support::expectTheSmallLatency;
using testing_support::FakeSource;
using testing_support::kLongRingOut;
using testing_support::serverTakesTheLatency;

class PulseAudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = testing_support::PrivateSoundServer::missingTools();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        server = std::make_unique<testing_support::PrivateSoundServer>();
        ASSERT_EQ(server->failure(), "");
    }

    std::unique_ptr<PulseAudioOutput> open(platform::AudioSource& source,
                                           unsigned narrowAfterUs = PulseAudioOutput::kNarrowAfterUs,
                                           unsigned ringOutUs = PulseAudioOutput::kRingOutUs)
    {
        std::string reason;
        auto output = PulseAudioOutput::open(source, "Motivo test", kRate, reason, narrowAfterUs, ringOutUs);
        EXPECT_NE(output, nullptr) << reason;
        return output;
    }

    // An output whose stream plays the source's steady level.
    std::unique_ptr<PulseAudioOutput> playingLoud(FakeSource& source,
                                                  unsigned narrowAfterUs = PulseAudioOutput::kNarrowAfterUs,
                                                  unsigned ringOutUs = PulseAudioOutput::kRingOutUs)
    {
        source.loud = true;
        auto output = open(source, narrowAfterUs, ringOutUs);
        if (!output)
            return nullptr;
        output->resume();
        EXPECT_TRUE(playing(*output)) << "the stream does not play";
        return output;
    }

    // An output whose stream plays the source's steady level as notes played in
    // time, at the steady latency the server took, its ring-out never ending while a
    // test looks.
    std::unique_ptr<PulseAudioOutput> playingSteady(FakeSource& source,
                                                    unsigned narrowAfterUs = PulseAudioOutput::kNarrowAfterUs);

    // Holds the source's next block back for `ms`, until the server reports the
    // underrun; false when it never does.
    static bool starve(PulseAudioOutput& output, FakeSource& source, int ms)
    {
        const int before = output.state().underruns;
        source.stallMs = ms;
        return eventually([&] { return output.state().underruns > before; });
    }

    // Starves the stream once for every step from `fromUs` to `mostUs`, and once more;
    // false when a stall was no underrun or the stream did not play on.
    bool starveStepByStep(PulseAudioOutput& output, FakeSource& source, unsigned fromUs, unsigned mostUs, int ms)
    {
        for (unsigned i = 0; i <= (mostUs - fromUs) / PulseAudioOutput::kLatencyStepUs + 1; ++i) {
            if (!starve(output, source, ms) || !playing(output, 2205)) {
                ADD_FAILURE() << "stall " << i;
                return false;
            }
        }
        return true;
    }

    // Until the stream runs and the source has rendered `frames` more.
    bool playing(const PulseAudioOutput& output, long long frames = 4410)
    {
        return testing_support::playing(output, frames);
    }

    bool gone(const PulseAudioOutput& output) { return testing_support::streamGone(output, *server); }

    std::unique_ptr<testing_support::PrivateSoundServer> server;
};

// A new stream's first request: silence for the part of the latency the stream did
// not take to start, then the source, the two together just the request.
TEST(PulseAudioOutputFirstRequest, SilenceShortensByTheStartAndTheRequestIsNotExceeded)
{
    const struct {
        const char* what;
        std::size_t frames;
        unsigned latencyUs;
        double waitedUs;
        std::size_t silent;  // floor((latency - waited) * 44.1 kHz), at most the request
    } rows[] = {
        {"started at once", 1024, 6000, 0, 264},
        {"started in a third of the latency", 1024, 6000, 2000, 176},
        {"started in the whole latency", 1024, 6000, 6000, 0},
        {"started later than the latency", 1024, 6000, 9000, 0},
        {"a request shorter than the silence", 100, 6000, 0, 100},
        {"a widened latency", 4096, 20000, 5000, 661},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto first = PulseAudioOutput::firstRequest(row.frames, row.latencyUs, row.waitedUs, 44100);
        EXPECT_EQ(first.silentFrames, row.silent);
        EXPECT_EQ(first.renderedFrames, row.frames - row.silent);
    }
}

// A steady stream's write finds its queue low when less than half the time between
// the server's request and its running dry is left: of the server's buffer, what
// played since the last write filled it up.
TEST(PulseAudioOutputFill, RunsLowWhenLessThanHalfTheTimeToRunningDryIsLeft)
{
    const struct {
        const char* what;
        double sinceUs;
        double bufferUs;
        double requestUs;
        bool low;  // buffer - since < (buffer - request) / 2
    } rows[] = {
        // PulseAudio's grant for 60 ms: 52.5 ms queued, requests of 22.5 ms; low past 37.5 ms.
        {"answered as the request came", 22500, 52500, 22500, false},
        {"late by less than half the 30 ms", 37000, 52500, 22500, false},
        {"late by more than half the 30 ms", 38000, 52500, 22500, true},
        {"later than the queue lasts", 60000, 52500, 22500, true},
        // pipewire-pulse's grant for 6 ms: 16 ms queued, requests of 5.3 ms; low past 10.65 ms.
        {"a narrow grant answered in time", 10000, 16000, 5300, false},
        {"a narrow grant answered late", 11000, 16000, 5300, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(PulseAudioOutput::runsLow(row.sinceUs, row.bufferUs, row.requestUs), row.low);
    }
}

// A hurry writes again what the stream holds beyond the lead (3 ms, 132 frames), as
// far back as the frames written are kept, and nothing when that would be hardly
// more than the guard and the fade (128 and 64 frames): nothing would be heard sooner.
TEST(PulseAudioOutputCut, LeavesTheLeadAndCutsOnlyMoreThanTheGuardAndTheFade)
{
    const struct {
        const char* what;
        long long queued;
        long long cut;
    } rows[] = {
        {"steady buffers of 30 ms", 1323, 1191},
        {"the small latency of 6 ms", 264, 0},
        {"a latency widened by two steps to 10 ms", 441, 309},
        {"a frame more than the guard and the fade beyond the lead", 325, 193},
        {"the guard and the fade beyond the lead", 324, 0},
        {"less than the lead", 100, 0},
        {"nothing, the server played past the writes", -50, 0},
        {"more than the frames kept", 10000, PulseAudioOutput::kKeptFrames},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(PulseAudioOutput::framesToCut(row.queued, 44100), row.cut);
    }
}

// The new frames fade in over the old, a step a frame; those after the fade and a
// cut into the same sound are left as they are.
TEST(PulseAudioOutputCut, FadesTheNewFramesInOverTheOld)
{
    std::vector<float> fresh(8, 1.0f);
    const std::vector<float> old(8, 0.0f);
    PulseAudioOutput::fadeIn(fresh.data(), old.data(), 3);
    EXPECT_EQ(fresh, (std::vector<float>{0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 1.0f, 1.0f}));

    std::vector<float> same{0.1f, -0.2f, 0.3f, -0.4f};
    const std::vector<float> before = same;
    PulseAudioOutput::fadeIn(same.data(), before.data(), 2);
    for (std::size_t i = 0; i < same.size(); ++i)
        EXPECT_FLOAT_EQ(same[i], before[i]) << i;
}

// The thread that renders runs real-time from the output's opening: asked of
// RealtimeKit, or, with none on the system bus (as here), by the process itself
// where it may; where neither grants it, it stays ordinary.
TEST_F(PulseAudioOutputTest, ItsRenderThreadRunsRealTimeWhereTheProcessMay)
{
    const auto before = testing_support::roundRobinThreads();
    FakeSource source;
    auto output = open(source);
    ASSERT_NE(output, nullptr);
    const auto after = testing_support::roundRobinThreads();
    if (testing_support::mayScheduleRealtime(1))
        EXPECT_EQ(after.size(), before.size() + 1) << "no thread of the output runs real-time";
    else
        EXPECT_EQ(after.size(), before.size());
}

TEST_F(PulseAudioOutputTest, MakesItsStreamAtTheFirstResumeAndWritesSilenceOnlyBeforeItsFirstBlock)
{
    FakeSource source;
    auto output = open(source);
    ASSERT_NE(output, nullptr);
    EXPECT_FALSE(output->state().streaming);
    EXPECT_TRUE(server->streams().empty()) << "a stream before anything was to be played";
    EXPECT_EQ(source.rendered, 0);

    output->resume();
    ASSERT_TRUE(playing(*output));
    expectAFreshStart(*output);
    EXPECT_EQ(server->streams().size(), 1u);
    // Silence only before the first block: the source's quiet is its own.
    const long long silent = output->state().silentFrames;
    ASSERT_TRUE(playing(*output, 44100));
    EXPECT_EQ(output->state().silentFrames, silent);
    EXPECT_EQ(output->state().streamsMade, 1);
    EXPECT_EQ(source.stops, 0);
}

TEST_F(PulseAudioOutputTest, ClosesWhenTheSourceSaysItIsQuietAndOnlyThen)
{
    FakeSource source;
    auto output = open(source);
    ASSERT_NE(output, nullptr);
    output->resume();
    // A second of silence that the source still plays keeps the stream.
    ASSERT_TRUE(playing(*output, 44100));
    EXPECT_EQ(server->streams().size(), 1u);
    output->resume();  // running: changes nothing
    EXPECT_EQ(output->state().streamsMade, 1);

    source.quiet = true;
    ASSERT_TRUE(gone(*output)) << "the stream stayed after the source said it was quiet";
    const long long rendered = source.rendered;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(source.rendered, rendered) << "rendered after the stream closed";
    EXPECT_EQ(source.stops, 0) << "a close the source asked for is no lost stream";
}

TEST_F(PulseAudioOutputTest, AStreamAfterAPauseStartsAgainAtTheSameLatency)
{
    FakeSource source;
    source.loud = true;
    auto output = open(source);
    ASSERT_NE(output, nullptr);
    output->resume();
    ASSERT_TRUE(playing(*output, 22050));
    source.quiet = true;
    ASSERT_TRUE(gone(*output));

    source.quiet = false;
    output->resume();
    ASSERT_TRUE(playing(*output));
    EXPECT_EQ(output->state().streamsMade, 2);
    expectAFreshStart(*output);
    EXPECT_EQ(server->streams().size(), 1u);
}

// A message is heard as soon after it came as the latency says, running or not: the
// server holds no more of the stream than that (a margin for its rounding to frames
// and its fill at the moment asked).
TEST_F(PulseAudioOutputTest, TheServerHoldsNoMoreOfTheStreamThanTheSmallLatency)
{
    FakeSource source;
    source.loud = true;
    auto output = open(source);
    ASSERT_NE(output, nullptr);
    output->resume();
    ASSERT_TRUE(playing(*output, 44100));
    const auto streams = server->streams();
    ASSERT_EQ(streams.size(), 1u);
    const long long held = server->streamLatencyUs(streams.front());
    ASSERT_GE(held, 0) << "the server did not tell the stream's latency";
    // Read after the server's answer: an underrun meanwhile only widens it.
    const auto state = output->state();
    expectTheSmallLatency(state);
    EXPECT_LE(held, state.latencyUs + 1000) << "asked for " << state.latencyUs << " us";
}

// A stream starved for longer than its latency runs dry: the output takes one step
// more for it and for the next stream, and no step more while the server changes
// the buffers.
TEST_F(PulseAudioOutputTest, AnUnderrunWidensTheLatencyByAStepForThisStreamAndTheNext)
{
    FakeSource source;
    auto output = playingLoud(source);
    ASSERT_NE(output, nullptr);
    const int before = output->state().underruns;
    const unsigned latency = output->state().latencyUs;

    ASSERT_TRUE(starve(*output, source, 100)) << "the stall was not an underrun";
    ASSERT_TRUE(playing(*output));
    const auto widened = output->state();
    EXPECT_GE(widened.latencyUs, latency + PulseAudioOutput::kLatencyStepUs);
    EXPECT_LE(widened.latencyUs,
              latency + PulseAudioOutput::kLatencyStepUs * static_cast<unsigned>(widened.underruns - before));
    EXPECT_EQ((widened.latencyUs - PulseAudioOutput::kLatencyUs) % PulseAudioOutput::kLatencyStepUs, 0u);
    EXPECT_EQ(source.stops, 0) << "an underrun is no lost stream";

    // The next stream starts at the widened latency.
    source.quiet = true;
    ASSERT_TRUE(gone(*output));
    source.quiet = false;
    output->resume();
    ASSERT_TRUE(playing(*output));
    EXPECT_GE(output->state().latencyUs, widened.latencyUs) << "the next stream forgot the step";
}

// After a while of audio without an underrun the latency in use steps back, on the
// running stream, and not sooner: the previews' small one, and the steady one of
// notes played in time (an early step that was a false alarm must not delay every
// later piece's first note).
TEST_F(PulseAudioOutputTest, AWhileWithoutUnderrunsNarrowsTheLatencyAStep)
{
    constexpr unsigned kWhileUs = 2000000;
    for (const bool steady : {false, true}) {
        SCOPED_TRACE(steady ? "notes played in time" : "previews");
        FakeSource source;
        auto output = steady ? playingSteady(source, kWhileUs) : playingLoud(source, kWhileUs);
        ASSERT_NE(output, nullptr);
        const unsigned least = steady ? PulseAudioOutput::kSteadyLatencyUs : PulseAudioOutput::kLatencyUs;
        ASSERT_TRUE(starve(*output, source, 150)) << "the stall was not an underrun";
        ASSERT_TRUE(eventually([&] { return output->state().latencyUs > least; }));

        // From the last underrun on (a busy machine may add its own), until a step back.
        PulseAudioOutput::State last = output->state();
        long long cleanFrom = last.renderedFrames;
        const bool narrowed = eventually(
            [&] {
                const auto now = output->state();
                if (now.underruns != last.underruns || now.earlyWidenings != last.earlyWidenings)
                    cleanFrom = now.renderedFrames;
                const bool stepped = now.latencyUs < last.latencyUs;
                if (stepped) {
                    EXPECT_EQ(now.latencyUs, last.latencyUs - PulseAudioOutput::kLatencyStepUs);
                    EXPECT_GE(now.latencyUs, least);
                    EXPECT_GE(now.renderedFrames - cleanFrom,
                              static_cast<long long>(kWhileUs * kRate / 1e6) - 4410)
                        << "stepped back before a while without underruns";
                }
                last = now;
                return stepped;
            },
            30s);
        EXPECT_TRUE(narrowed) << "never stepped back from " << last.latencyUs << " us";
        EXPECT_EQ(output->state().streamsMade, 1) << "narrowed by a new stream, not on the running one";
        EXPECT_EQ(output->state().steady, steady);
    }
}

std::unique_ptr<PulseAudioOutput> PulseAudioOutputTest::playingSteady(FakeSource& source, unsigned narrowAfterUs)
{
    auto output = playingLoud(source, narrowAfterUs, kLongRingOut);
    if (!output)
        return nullptr;
    output->setSteady(true);
    EXPECT_TRUE(serverTakesTheLatency(*server, *output, PulseAudioOutput::kSteadyLatencyUs / 4))
        << "the server never took the steady latency";
    return output;
}

// Notes played in time take the steady latency on the running stream, and the
// server holds that much. Once they end, what still sounds rings out at it on the
// same stream (the small latency there runs the server dry); the next stream is the
// previews' again. A stream made while steady starts steady.
TEST_F(PulseAudioOutputTest, NotesPlayedInTimeTakeTheSteadyLatencyAndTheNextStreamTheSmallOne)
{
    constexpr unsigned kSteady = PulseAudioOutput::kSteadyLatencyUs;
    FakeSource source;
    auto output = playingLoud(source, PulseAudioOutput::kNarrowAfterUs, kLongRingOut);
    ASSERT_NE(output, nullptr);

    output->setSteady(true);
    const auto steady = output->state();
    EXPECT_TRUE(steady.steady);
    EXPECT_GE(steady.latencyUs, kSteady);
    // Wider only by the steps of underruns the busy machine gave it meanwhile.
    EXPECT_EQ((steady.latencyUs - kSteady) % PulseAudioOutput::kLatencyStepUs, 0u);
    EXPECT_TRUE(serverTakesTheLatency(*server, *output, kSteady / 4)) << "the server never took the steady latency";

    output->setSteady(false);
    ASSERT_TRUE(playing(*output, 22050));
    EXPECT_TRUE(output->state().steady) << "the ring-out was cut to the small latency";
    EXPECT_GE(output->state().latencyUs, kSteady);
    EXPECT_TRUE(serverTakesTheLatency(*server, *output, kSteady / 4)) << "the server took other buffers";

    source.quiet = true;
    ASSERT_TRUE(gone(*output));
    source.quiet = false;
    output->resume();
    ASSERT_TRUE(playing(*output));
    EXPECT_FALSE(output->state().steady);
    expectTheSmallLatency(output->state());
    EXPECT_TRUE(serverTakesTheLatency(*server, *output, 1000)) << "the next stream kept the steady buffers";

    source.quiet = true;
    ASSERT_TRUE(gone(*output));
    source.quiet = false;
    output->setSteady(true);
    output->resume();
    ASSERT_TRUE(playing(*output));
    EXPECT_GE(output->state().latencyUs, kSteady);
    // Its first block behind silence for what the start left of the latency: the
    // first note lies as far from its sound as the notes after it.
    EXPECT_LE(output->state().silentFrames, static_cast<long long>(output->state().latencyUs * kRate / 1e6) + 1);
    EXPECT_TRUE(serverTakesTheLatency(*server, *output, kSteady / 4));
    EXPECT_EQ(output->state().streamsMade, 3);
}

// A stream that runs on past the ring-out after notes played in time (a pad held
// under the previews) takes the small latency again: the previews after a motive
// played on release are heard as soon as those before it. Notes in time again
// during the ring-out keep it steady.
TEST_F(PulseAudioOutputTest, AStreamRunningOnPastTheRingOutTakesTheSmallLatencyAgain)
{
    constexpr unsigned kRingOut = 300000;
    FakeSource source;
    auto output = playingLoud(source, PulseAudioOutput::kNarrowAfterUs, kRingOut);
    ASSERT_NE(output, nullptr);

    output->setSteady(true);
    ASSERT_TRUE(serverTakesTheLatency(*server, *output, PulseAudioOutput::kSteadyLatencyUs / 4));
    output->setSteady(false);
    output->setSteady(true);  // the next motive, before the ring-out is over
    std::this_thread::sleep_for(std::chrono::microseconds(3 * kRingOut));
    EXPECT_TRUE(output->state().steady) << "the ring-out of earlier notes cut the notes in time short";
    EXPECT_GE(output->state().latencyUs, PulseAudioOutput::kSteadyLatencyUs);

    output->setSteady(false);
    EXPECT_TRUE(eventually([&] { return !output->state().steady; })) << "the stream stayed steady";
    expectTheSmallLatency(output->state());
    EXPECT_TRUE(serverTakesTheLatency(*server, *output, 1000)) << "the server kept the steady buffers";
    EXPECT_EQ(output->state().streamsMade, 1);
}

// A candidate picked while notes ring out at the steady latency is heard ahead of
// what the buffers hold: the server plays the stream up to the cut and on through
// its guard, then the frames rendered after the hurry, faded in, and skips the
// rest of the queue.
TEST_F(PulseAudioOutputTest, AHurryInTheRingOutIsHeardAheadOfTheSteadyBuffers)
{
    CountingSource source;
    auto output = open(source, PulseAudioOutput::kNarrowAfterUs, kLongRingOut);
    ASSERT_NE(output, nullptr);
    testing_support::MonitorRecorder monitor;
    ASSERT_TRUE(monitor.start());
    output->resume();
    ASSERT_TRUE(playing(*output));
    output->setSteady(true);
    ASSERT_TRUE(serverTakesTheLatency(*server, *output, PulseAudioOutput::kSteadyLatencyUs / 4));
    output->setSteady(false);
    ASSERT_TRUE(playing(*output));

    // The monitor hears the sink's audio as it is mixed, ahead of its playing, so
    // that the cut may lie before the hurry's place in it: it is looked for from a
    // tenth of a second before.
    const long long before = monitor.samples() - 4410;
    ASSERT_GT(before, 0);
    output->hurry();
    ASSERT_TRUE(eventually([&] { return output->state().cuts == 1; })) << "no cut";
    const long long cut = output->state().cutFrames;
    EXPECT_GT(cut, static_cast<long long>(PulseAudioOutput::kLatencyUs * kRate / 1e6))
        << "the cut left more than the small latency queued";
    ASSERT_TRUE(eventually([&] { return monitor.samples() > before + 13230; }));
    const auto skip = CountingSource::skipIn(monitor.samplesFrom(before));
    EXPECT_EQ(skip.frames, cut - PulseAudioOutput::kGuardFrames) << "the monitor did not skip what was cut";
    EXPECT_GT(skip.spread, 0) << "the new frames came in at once, not faded in";
    EXPECT_LE(skip.spread, PulseAudioOutput::kFadeFrames) << "the cut is not one faded splice";
    EXPECT_TRUE(output->state().steady) << "the cut ended the ring-out";
}

// Notes played in time keep their distances: a hurry while they play cuts nothing.
TEST_F(PulseAudioOutputTest, NotesPlayedInTimeAreNotCut)
{
    CountingSource source;
    auto output = open(source, PulseAudioOutput::kNarrowAfterUs, kLongRingOut);
    ASSERT_NE(output, nullptr);
    output->resume();
    ASSERT_TRUE(playing(*output));
    output->setSteady(true);
    ASSERT_TRUE(serverTakesTheLatency(*server, *output, PulseAudioOutput::kSteadyLatencyUs / 4));
    output->hurry();
    ASSERT_TRUE(playing(*output));
    EXPECT_EQ(output->state().cuts, 0);

    output->setSteady(false);
    output->hurry();
    EXPECT_TRUE(eventually([&] { return output->state().cuts == 1; })) << "the ring-out after them was not cut";
}

// An underrun while notes play in time, or while they ring out, widens the steady
// latency, which the next steady stream keeps; the previews' small latency is not
// widened for it.
TEST_F(PulseAudioOutputTest, AnUnderrunWhilePlayingInTimeWidensOnlyTheSteadyLatency)
{
    FakeSource source;
    auto output = playingSteady(source);
    ASSERT_NE(output, nullptr);
    const auto before = output->state();

    ASSERT_TRUE(starve(*output, source, 300)) << "the stall was not an underrun";
    ASSERT_TRUE(playing(*output));
    const auto widened = output->state();
    EXPECT_GE(widened.latencyUs, before.latencyUs + PulseAudioOutput::kLatencyStepUs);

    output->setSteady(false);
    ASSERT_TRUE(starve(*output, source, 300)) << "the stall in the ring-out was not an underrun";
    ASSERT_TRUE(playing(*output));
    const auto rungOut = output->state();
    EXPECT_GE(rungOut.latencyUs, widened.latencyUs + PulseAudioOutput::kLatencyStepUs);

    source.quiet = true;
    ASSERT_TRUE(gone(*output));
    source.quiet = false;
    output->resume();
    ASSERT_TRUE(playing(*output));
    // The small latency with only the steps its own underruns gave it: those before
    // it turned steady.
    const auto previews = output->state();
    EXPECT_GE(previews.latencyUs, PulseAudioOutput::kLatencyUs);
    EXPECT_LE(previews.latencyUs, PulseAudioOutput::kLatencyUs
                                      + PulseAudioOutput::kLatencyStepUs * static_cast<unsigned>(before.underruns)
                                      + PulseAudioOutput::kLatencyStepUs
                                            * static_cast<unsigned>(previews.underruns - rungOut.underruns));
    output->setSteady(true);
    EXPECT_GE(output->state().latencyUs, rungOut.latencyUs) << "the steady latency forgot its steps";
}

// Notes played in time keep at least 60 ms queued, which a render thread of ordinary
// priority answers in time with every core busy: the server holds that much of the
// stream, and asks for it a quarter at a time.
TEST_F(PulseAudioOutputTest, NotesPlayedInTimeKeepAtLeastSixtyMillisecondsQueued)
{
    constexpr long long kSteadyFloorUs = 60000;
    FakeSource source;
    auto output = playingLoud(source, PulseAudioOutput::kNarrowAfterUs, kLongRingOut);
    ASSERT_NE(output, nullptr);
    output->setSteady(true);
    const auto state = output->state();
    EXPECT_GE(state.latencyUs, kSteadyFloorUs);
    // The server's figure lies within its request of the latency asked.
    EXPECT_TRUE(eventually([&] {
        const auto streams = server->streams();
        return streams.size() == 1 && server->streamLatencyUs(streams.front()) >= kSteadyFloorUs * 3 / 4;
    })) << "the server holds less than the steady latency's three quarters";
}

// Underruns while notes play in time widen the steady latency up to its own most,
// past the previews' most; a piece played at it still starts within 100 ms of its
// first message: the first request's silence and the stream's start together are
// the latency.
TEST_F(PulseAudioOutputTest, UnderrunsWidenTheSteadyLatencyUpToItsMostWithinAFirstNoteOf100Ms)
{
    constexpr unsigned kFirstNoteUs = 100000;
    FakeSource source;
    auto output = playingSteady(source);
    ASSERT_NE(output, nullptr);
    // Longer than the widest steady latency, so that every stall runs the stream dry.
    ASSERT_TRUE(starveStepByStep(*output, source, PulseAudioOutput::kSteadyLatencyUs,
                                 PulseAudioOutput::kMostSteadyLatencyUs, 200));
    EXPECT_EQ(output->state().latencyUs, PulseAudioOutput::kMostSteadyLatencyUs);
    EXPECT_GT(PulseAudioOutput::kMostSteadyLatencyUs, PulseAudioOutput::kMostLatencyUs);

    source.quiet = true;
    ASSERT_TRUE(gone(*output));
    source.quiet = false;
    output->resume();
    ASSERT_TRUE(playing(*output));
    const auto next = output->state();
    EXPECT_EQ(next.latencyUs, PulseAudioOutput::kMostSteadyLatencyUs) << "the next piece forgot the steps";
    EXPECT_GT(next.silentFrames, 0) << "the first block did not wait for the latency";
    EXPECT_LE(next.silentFrames, static_cast<long long>(kFirstNoteUs * kRate / 1e6))
        << "the first note comes later than 100 ms after its message";
}

// A message played in time does not wait for the render thread (which renders
// under the loop's lock): a hurry then returns at once, even while a block is held.
TEST_F(PulseAudioOutputTest, AHurryOfNotesPlayedInTimeDoesNotWaitForTheRenderThread)
{
    FakeSource source;
    auto output = playingSteady(source);
    ASSERT_NE(output, nullptr);
    source.held = true;
    ASSERT_TRUE(eventually([&] { return source.holding.load(); })) << "no block came";
    std::atomic<bool> hurried{false};
    std::thread sender([&] {
        output->hurry();
        hurried = true;
    });
    const bool returned = eventually([&] { return hurried.load(); });
    source.held = false;
    sender.join();
    EXPECT_TRUE(returned) << "the hurry waited for the block";
    EXPECT_EQ(output->state().cuts, 0);
}

// A render thread that answers a steady stream so late that its queue runs low
// widens the steady latency a step before the server runs dry: stalls of 25 ms,
// less than the 30 ms the server leaves between its request and running dry, and
// more than half of it once the wait for the request is added.
TEST_F(PulseAudioOutputTest, AStreamAnsweredLateWidensBeforeItRunsDry)
{
    FakeSource source;
    auto output = playingSteady(source);
    ASSERT_NE(output, nullptr);
    const auto before = output->state();
    const bool widened = eventually([&] {
        if (source.stallMs == 0)
            source.stallMs = 25;
        return output->state().earlyWidenings > before.earlyWidenings;
    });
    source.stallMs = 0;
    ASSERT_TRUE(widened) << "late answers never widened the stream";
    ASSERT_TRUE(playing(*output));
    const auto after = output->state();
    EXPECT_GE(after.latencyUs, before.latencyUs + PulseAudioOutput::kLatencyStepUs);
    EXPECT_LE(after.latencyUs, PulseAudioOutput::kMostSteadyLatencyUs);
    EXPECT_TRUE(after.steady);
}

// A stream of previews is not watched: its small latency widens only by underruns.
TEST_F(PulseAudioOutputTest, PreviewsAnsweredLateDoNotWidenBeforeAnUnderrun)
{
    FakeSource source;
    auto output = playingLoud(source);
    ASSERT_NE(output, nullptr);
    for (int i = 0; i < 5; ++i) {
        source.stallMs = 4;
        ASSERT_TRUE(eventually([&] { return source.stallMs == 0; }));
        ASSERT_TRUE(playing(*output, 441));
    }
    const auto state = output->state();
    EXPECT_EQ(state.earlyWidenings, 0);
    expectTheSmallLatency(state);
}

// Each stream says in the program's log, once it closes, how often it ran dry and at
// what latency it ended.
TEST_F(PulseAudioOutputTest, AClosingStreamLogsItsUnderrunsAndLatency)
{
    FakeSource source;
    auto output = playingLoud(source);
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(starve(*output, source, 100)) << "the stall was not an underrun";
    ASSERT_TRUE(playing(*output));
    ::testing::internal::CaptureStderr();
    source.quiet = true;
    const bool closed = gone(*output);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(closed);
    const auto state = output->state();
    // The output's first stream: all its underruns are this stream's.
    const std::string expected = "sound stream closed: " + std::to_string(state.underruns) + " underruns";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_NE(log.find(" ms\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("sound stream closed", log.find(expected) + 1), std::string::npos) << "logged twice: " << log;
}

// Underruns never widen the latency past the most.
TEST_F(PulseAudioOutputTest, UnderrunsStopWideningAtTheMost)
{
    FakeSource source;
    auto output = playingLoud(source);
    ASSERT_NE(output, nullptr);
    // Longer than the widest latency, so that every stall runs the stream dry.
    ASSERT_TRUE(starveStepByStep(*output, source, PulseAudioOutput::kLatencyUs, PulseAudioOutput::kMostLatencyUs, 150));
    EXPECT_EQ(output->state().latencyUs, PulseAudioOutput::kMostLatencyUs);
}

// What drops a stream: the server itself (a kill), its sink unloaded, the server
// restarted. The source hears of it, and the next resume plays again at the
// output's latency, once the server can take a stream.
TEST_F(PulseAudioOutputTest, AStreamTheServerKillsIsMadeAgainAtTheNextResume)
{
    FakeSource source;
    auto output = open(source);
    ASSERT_NE(output, nullptr);
    output->resume();
    ASSERT_TRUE(playing(*output));
    const auto streams = server->streams();
    ASSERT_EQ(streams.size(), 1u);
    ASSERT_TRUE(server->killStream(streams.front()));
    ASSERT_TRUE(eventually([&] { return source.stops == 1; })) << "the source was not told";
    EXPECT_FALSE(output->state().streaming);

    output->resume();
    ASSERT_TRUE(playing(*output)) << "no new stream";
    EXPECT_EQ(output->state().streamsMade, 2);
    expectAFreshStart(*output);
    EXPECT_EQ(source.stops, 1);
}

TEST_F(PulseAudioOutputTest, AStreamWhoseSinkWentIsMadeAgainOnceASinkIsBack)
{
    FakeSource source;
    auto output = open(source);
    ASSERT_NE(output, nullptr);
    output->resume();
    ASSERT_TRUE(playing(*output));
    ASSERT_TRUE(server->unloadSink());
    ASSERT_TRUE(eventually([&] { return source.stops == 1; })) << "the source was not told";

    // No sink to play on: the stream fails and the source is told again.
    output->resume();
    ASSERT_TRUE(eventually([&] { return source.stops == 2; })) << "a stream without a sink was not given up";
    EXPECT_FALSE(output->state().streaming);

    ASSERT_TRUE(server->loadSink());
    output->resume();
    ASSERT_TRUE(playing(*output)) << "no stream on the sink that came back";
    expectAFreshStart(*output);
}

TEST_F(PulseAudioOutputTest, AfterTheServerRestartsTheNextResumeConnectsAgain)
{
    FakeSource source;
    auto output = open(source);
    ASSERT_NE(output, nullptr);
    output->resume();
    ASSERT_TRUE(playing(*output));
    ASSERT_TRUE(server->restart()) << server->failure();
    ASSERT_TRUE(eventually([&] { return source.stops >= 1; })) << "the source was not told";

    ASSERT_TRUE(testing_support::connectsAgain(*output)) << "never connected again";
    expectAFreshStart(*output);
    EXPECT_EQ(server->streams().size(), 1u);
}

// The output of a program whose sound server went away (the session's ended, the
// user stopped it) makes no server of its own at the next note, which would then
// be the user's without anyone asking: the note is given up and the source told.
// libpulse never starts a server for root, so there the test runs itself again as
// an unprivileged user.
TEST_F(PulseAudioOutputTest, AfterTheServerWentTheNextNoteStartsNoServerOfItsOwn)
{
    if (::getuid() == 0) {
        if (!std::filesystem::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "setpriv is not installed: nothing to see as root";
        std::error_code error;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp '" + self
                                    + "' --gtest_filter=" + test->test_suite_name() + "." + test->name() + " 2>&1";
        std::string said;
        FILE* run = ::popen(command.c_str(), "r");
        ASSERT_NE(run, nullptr);
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, run)) > 0;)
            said.append(buffer, got);
        EXPECT_EQ(::pclose(run), 0) << said;
        EXPECT_NE(said.find("[  PASSED  ] 1 test."), std::string::npos) << said;
        return;
    }
    FakeSource source;
    auto output = open(source);
    ASSERT_NE(output, nullptr);
    output->resume();
    ASSERT_TRUE(playing(*output));
    ASSERT_TRUE(server->allowServerStarts());
    server->stop();
    ASSERT_TRUE(eventually([&] { return source.stops == 1; })) << "the source was not told its stream went";

    output->resume();  // the next note
    ASSERT_TRUE(eventually([&] { return source.stops == 2; })) << "the note was not given up";
    EXPECT_FALSE(output->state().streaming);
    EXPECT_FALSE(server->serverStartAsked()) << "the output started a sound server of its own";
}

// The built-in synthesizer as device 0 plays it: a message that finds the output
// stopped resumes it. A note after the stream was killed is heard on the monitor.
TEST_F(PulseAudioOutputTest, ANoteAfterAKilledStreamIsHeard)
{
    if (!std::filesystem::exists(platform::kGmSoundFontPath))
        GTEST_SKIP() << "sound font " << platform::kGmSoundFontPath << " is not installed";
    std::string reason;
    auto synth = platform::GmSynth::create(platform::kGmSoundFontPath, reason);
    ASSERT_NE(synth, nullptr) << reason;
    platform::GmSynthSource source(std::move(synth));
    auto output = open(source);
    ASSERT_NE(output, nullptr);
    auto send = [&](std::initializer_list<std::uint8_t> bytes) {
        if (source.dispatch(bytes.begin(), bytes.size()))
            output->resume();
    };
    testing_support::MonitorRecorder monitor;
    ASSERT_TRUE(monitor.start());
    constexpr double kHeard = 0.01;  // -40 dB: a note, far above the silence of the sink

    send({0x90, 60, 110});
    ASSERT_TRUE(eventually([&] { return monitor.peakFrom(0) > kHeard; })) << "the first note was not heard";
    const auto streams = server->streams();
    ASSERT_EQ(streams.size(), 1u);
    ASSERT_TRUE(server->killStream(streams.front()));
    ASSERT_TRUE(eventually([&] { return !output->state().streaming; }));
    // Until the monitor has been silent for a tenth of a second.
    ASSERT_TRUE(eventually([&] {
        const long long now = monitor.samples();
        return now > 4410 && monitor.peakFrom(now - 4410) < kHeard / 10;
    }));

    const long long before = monitor.samples();
    send({0x80, 60, 0});
    send({0x90, 64, 110});
    EXPECT_TRUE(eventually([&] { return monitor.peakFrom(before) > kHeard; })) << "the note after the kill was not heard";
    send({0x80, 64, 0});
}

}  // namespace
