// What a user hears of the PulseAudio output on each sound server a desktop runs:
// PulseAudio, and PipeWire with WirePlumber and pipewire-pulse (most desktops), each
// private to the test with a null sink whose monitor is recorded. Where PipeWire
// keeps another rule than PulseAudio, the test says which and why.

#include "platform/PulseAudioOutput.h"

#include "support/FakeSource.h"
#include "support/PrivateSoundServer.h"
#include "support/SoundOutputChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace testing_support {

// Names the server in ctest's list of the cases.
void PrintTo(SoundServerKind kind, std::ostream* out)
{
    *out << (kind == SoundServerKind::PipeWire ? "PipeWire" : "PulseAudio");
}

}  // namespace testing_support

namespace {

using namespace std::chrono_literals;
using platform::PulseAudioOutput;
using testing_support::CountingSource;
using testing_support::eventually;
using testing_support::FakeSource;
using testing_support::kLongRingOut;
using testing_support::MonitorRecorder;
using testing_support::playing;
using testing_support::SoundServerKind;

constexpr double kRate = 44100;
constexpr double kHeard = FakeSource::kLoudLevel / 2;

class SoundServersTest : public ::testing::TestWithParam<SoundServerKind> {
protected:
    void SetUp() override
    {
        const std::string missing = testing_support::PrivateSoundServer::missingTools(GetParam());
        if (!missing.empty())
            GTEST_SKIP() << missing;
        server = std::make_unique<testing_support::PrivateSoundServer>(GetParam());
        ASSERT_EQ(server->failure(), "");
    }

    bool onPipeWire() const { return GetParam() == SoundServerKind::PipeWire; }

    // PipeWire's sink runs at 48 kHz: the stream is resampled there and back for the
    // monitor, which smooths every jump of the count over some 20 samples each side.
    long long smear() const { return onPipeWire() ? 48 : 0; }

    std::unique_ptr<PulseAudioOutput> open(platform::AudioSource& source, unsigned ringOutUs = PulseAudioOutput::kRingOutUs)
    {
        std::string reason;
        auto output = PulseAudioOutput::open(source, "Motivo test", kRate, reason, PulseAudioOutput::kNarrowAfterUs,
                                             ringOutUs);
        EXPECT_NE(output, nullptr) << reason;
        return output;
    }

    bool gone(const PulseAudioOutput& output) { return testing_support::streamGone(output, *server); }

    // Until the server holds the steady latency asked of the output's running stream.
    // pipewire-pulse tells no stream's buffer (it reports none): there a fifth of a
    // second of play, time for the server's requests to fill it, stands for it.
    bool steadyTaken(const PulseAudioOutput& output)
    {
        if (onPipeWire())
            return playing(output, 8820);
        return testing_support::serverTakesTheLatency(*server, output, PulseAudioOutput::kSteadyLatencyUs / 4);
    }

    // An output whose stream plays the source's steady level.
    std::unique_ptr<PulseAudioOutput> playingLoud(FakeSource& source)
    {
        source.loud = true;
        auto output = open(source);
        if (!output)
            return nullptr;
        output->resume();
        EXPECT_TRUE(playing(*output)) << "the stream does not play";
        return output;
    }

    // The counting source played as notes in time, the server holding the steady
    // latency, the monitor recording.
    std::unique_ptr<PulseAudioOutput> countingSteadily(CountingSource& source, MonitorRecorder& monitor)
    {
        auto output = open(source, kLongRingOut);
        if (!output || !monitor.start())
            return nullptr;
        output->resume();
        EXPECT_TRUE(playing(*output));
        output->setSteady(true);
        EXPECT_TRUE(steadyTaken(*output)) << "the server never took the steady latency";
        return output;
    }

    // Whether an underrun since `underruns` spoiled a look at the monitor. One that
    // `looksWrong` may still be on its way from the server: it is waited for.
    static bool spoiled(const PulseAudioOutput& output, int underruns, bool looksWrong)
    {
        const auto ranDry = [&] { return output.state().underruns != underruns; };
        return ranDry() || (looksWrong && eventually(ranDry, 2s));
    }

    // Until the monitor holds the source's level from `from` on.
    static bool heard(const MonitorRecorder& monitor, long long from)
    {
        return eventually([&] { return monitor.peakFrom(from) > kHeard; });
    }

    // Until the monitor has been silent for a tenth of a second.
    static bool silent(const MonitorRecorder& monitor)
    {
        return eventually([&] {
            const long long now = monitor.samples();
            return now > 4410 && monitor.peakFrom(now - 4410) < kHeard / 10;
        });
    }

    // Until the monitor has heard the counting stream throughout the last tenth of a
    // second (parec may start to record some time after the stream): no silence
    // there, only the odd zero a resampler's ringing may cross.
    static bool hearingTheStream(const MonitorRecorder& monitor)
    {
        return eventually([&] {
            const long long now = monitor.samples();
            const auto last = monitor.samplesFrom(now - 4410);
            return now > 4410 && std::count(last.begin(), last.end(), std::int16_t{0}) < 8;
        });
    }

    std::unique_ptr<testing_support::PrivateSoundServer> server;
};

// A note is heard on the sink as soon as the stream plays it, behind no silence; once
// the source is quiet the stream closes, nothing more is rendered or heard, and the
// server keeps no stream while idle.
TEST_P(SoundServersTest, ANoteIsHeardAtResumeAndNothingStaysOnceTheSourceIsQuiet)
{
    FakeSource source;
    source.loud = true;
    auto output = open(source);
    ASSERT_NE(output, nullptr);
    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.start());
    EXPECT_TRUE(server->streams().empty()) << "a stream before anything was to be played";

    output->resume();
    ASSERT_TRUE(heard(monitor, 0)) << "the note was not heard";
    ASSERT_TRUE(playing(*output));
    testing_support::expectAFreshStart(*output);
    EXPECT_EQ(server->streams().size(), 1u);

    source.quiet = true;
    ASSERT_TRUE(gone(*output)) << "the stream stayed after the source said it was quiet";
    ASSERT_TRUE(silent(monitor)) << "the sink went on sounding";
    const long long rendered = source.rendered;
    const long long quietFrom = monitor.samples();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(source.rendered, rendered) << "rendered after the stream closed";
    EXPECT_LT(monitor.peakFrom(quietFrom), kHeard / 10) << "heard after the stream closed";
    EXPECT_TRUE(server->streams().empty());
    EXPECT_EQ(source.stops, 0) << "a close the source asked for is no lost stream";
}

// A candidate picked while notes ring out at the steady latency is heard ahead of
// what the server's buffers hold: the monitor skips the frames cut, less the guard
// played before the new ones. (A busy machine's underrun, which skips frames of its
// own, spoils a look: the next hurry in the ring-out is looked at instead.)
TEST_P(SoundServersTest, AHurryInTheRingOutIsHeardAheadOfTheSteadyBuffers)
{
    CountingSource source;
    MonitorRecorder monitor;
    auto output = countingSteadily(source, monitor);
    ASSERT_NE(output, nullptr);
    output->setSteady(false);

    bool looked = false;
    for (int look = 0; look < 3 && !looked; ++look) {
        // Time for the server's requests to fill the steady buffers (again, after a cut).
        ASSERT_TRUE(playing(*output, 8820));
        // The monitor hears the sink's audio as it is mixed, ahead of its playing: the
        // cut is looked for from a tenth of a second before the hurry.
        ASSERT_TRUE(hearingTheStream(monitor));
        const long long before = monitor.samples() - 4410;
        const auto was = output->state();
        output->hurry();
        ASSERT_TRUE(eventually([&] { return output->state().cuts == was.cuts + 1; })) << "no cut";
        const long long cut = output->state().cutFrames;
        EXPECT_GT(cut, static_cast<long long>(PulseAudioOutput::kLatencyUs * kRate / 1e6))
            << "the cut left more than the small latency queued";
        ASSERT_TRUE(eventually([&] { return monitor.samples() > before + 13230; }));
        // What was skipped stays exact through PipeWire's resampling; the splice does
        // not: the resampler's error passes half a step here and there over the whole
        // look (once 7046 frames apart), so the fade is judged on PulseAudio only.
        const auto skip = CountingSource::skipIn(monitor.samplesFrom(before), smear());
        looked = !spoiled(*output, was.underruns, skip.frames != cut - PulseAudioOutput::kGuardFrames);
        if (!looked)
            continue;
        EXPECT_EQ(skip.frames, cut - PulseAudioOutput::kGuardFrames) << "the monitor did not skip what was cut";
        if (!onPipeWire()) {
            EXPECT_GT(skip.spread, 0) << "the new frames came in at once, not faded in";
            EXPECT_LE(skip.spread, PulseAudioOutput::kFadeFrames) << "the cut is not one faded splice";
        }
    }
    ASSERT_TRUE(looked) << "the stream ran dry in every look";
    EXPECT_TRUE(output->state().steady) << "the cut ended the ring-out";
}

// Notes played in time take the steady latency, which the server holds: a render
// thread held back 20 ms (more than the whole buffer either server grants a preview,
// less than the steady one leaves between a request and running dry) runs nothing
// dry. A busy machine may run it dry by itself now and then: of three stalls one
// must pass, where a buffer too short for them runs dry at each.
TEST_P(SoundServersTest, NotesPlayedInTimeKeepTheSteadyLatencyAndAreNotCut)
{
    FakeSource source;
    source.loud = true;
    auto output = open(source, kLongRingOut);
    ASSERT_NE(output, nullptr);
    output->resume();
    ASSERT_TRUE(playing(*output));
    output->setSteady(true);
    EXPECT_GE(output->state().latencyUs, PulseAudioOutput::kSteadyLatencyUs);
    ASSERT_TRUE(steadyTaken(*output)) << "the server never took the steady latency";

    bool outlasted = false;
    for (int stall = 0; stall < 3 && !outlasted; ++stall) {
        const int underruns = output->state().underruns;
        source.stallMs = 20;
        ASSERT_TRUE(eventually([&] { return source.stallMs == 0; }));
        ASSERT_TRUE(playing(*output, 8820));
        outlasted = output->state().underruns == underruns;
    }
    EXPECT_TRUE(outlasted) << "the steady buffer ran dry in each stall of 20 ms";
}

// Notes played in time keep their distances: a hurry while they play cuts nothing
// and the monitor hears every frame; the ring-out after them is cut. (A stream
// that runs dry skips what came late. On PulseAudio, with every core busy, the
// monitor skipped some 100 frames twice in 32 looks with no underrun reported: a
// look that skips is taken again, and every one of three must not.)
TEST_P(SoundServersTest, NotesPlayedInTimeAreNotCut)
{
    CountingSource source;
    MonitorRecorder monitor;
    auto output = countingSteadily(source, monitor);
    ASSERT_NE(output, nullptr);

    long long skipped = -1;
    for (int look = 0; look < 3 && skipped != 0; ++look) {
        ASSERT_TRUE(hearingTheStream(monitor));
        const long long before = monitor.samples() - 4410;
        output->hurry();
        ASSERT_TRUE(playing(*output, 13230));
        ASSERT_TRUE(eventually([&] { return monitor.samples() > before + 13230; }));
        EXPECT_EQ(output->state().cuts, 0);
        skipped = CountingSource::skipIn(monitor.samplesFrom(before), smear()).frames;
    }
    EXPECT_EQ(skipped, 0) << "the monitor skipped frames of notes played in time in every look";

    output->setSteady(false);
    output->hurry();
    EXPECT_TRUE(eventually([&] { return output->state().cuts == 1; })) << "the ring-out after them was not cut";
}

// A stream the server kills is let go, the source told, and the next resume makes
// another, heard at the output's small latency.
TEST_P(SoundServersTest, AStreamTheServerKillsIsMadeAgainAtTheNextResume)
{
    FakeSource source;
    auto output = playingLoud(source);
    ASSERT_NE(output, nullptr);
    const auto streams = server->streams();
    ASSERT_EQ(streams.size(), 1u);
    ASSERT_TRUE(server->killStream(streams.front()));
    ASSERT_TRUE(eventually([&] { return source.stops == 1; }))
        << "the source was not told; the server's streams " << ::testing::PrintToString(server->streams());
    EXPECT_FALSE(output->state().streaming);

    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.start());
    ASSERT_TRUE(silent(monitor));
    const long long from = monitor.samples();
    output->resume();
    ASSERT_TRUE(heard(monitor, from)) << "nothing heard after the kill";
    ASSERT_TRUE(playing(*output)) << "no new stream";
    EXPECT_EQ(output->state().streamsMade, 2);
    testing_support::expectAFreshStart(*output);
    EXPECT_EQ(source.stops, 1);
}

// After the server restarts, one of the next resumes finds it back and plays.
TEST_P(SoundServersTest, AfterTheServerRestartsTheNextResumeConnectsAgain)
{
    FakeSource source;
    auto output = playingLoud(source);
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(server->restart()) << server->failure();
    ASSERT_TRUE(eventually([&] { return source.stops >= 1; })) << "the source was not told";

    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.start());
    ASSERT_TRUE(testing_support::connectsAgain(*output)) << "never connected again";
    EXPECT_TRUE(heard(monitor, 0)) << "the new stream is not heard";
    testing_support::expectAFreshStart(*output);
    EXPECT_EQ(server->streams().size(), 1u);
}

// The sink goes and comes back. PulseAudio drops the stream with its sink and takes
// no other while none is there; PipeWire as shipped moves it to a sink of its own
// (auto_null) and plays on, so that no note is lost. Either way, once the sink is
// back the next stream is heard on it.
TEST_P(SoundServersTest, TheSinkGoingAndComingBack)
{
    FakeSource source;
    auto output = playingLoud(source);
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(server->unloadSink());

    if (onPipeWire()) {
        ASSERT_TRUE(playing(*output, 22050)) << "the stream did not play on without its sink";
        EXPECT_EQ(source.stops, 0) << "the stream was lost";
        EXPECT_EQ(server->streams().size(), 1u);
        EXPECT_EQ(output->state().streamsMade, 1);
    } else {
        ASSERT_TRUE(eventually([&] { return source.stops == 1; })) << "the source was not told";
        // No sink to play on: the stream fails and the source is told again.
        output->resume();
        ASSERT_TRUE(eventually([&] { return source.stops == 2; })) << "a stream without a sink was not given up";
        EXPECT_FALSE(output->state().streaming);
    }

    source.quiet = true;
    ASSERT_TRUE(gone(*output));
    source.quiet = false;
    ASSERT_TRUE(server->loadSink());
    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.start());
    output->resume();
    ASSERT_TRUE(heard(monitor, 0)) << "nothing heard on the sink that came back";
    ASSERT_TRUE(playing(*output));
    testing_support::expectAFreshStart(*output);
}

INSTANTIATE_TEST_SUITE_P(, SoundServersTest, ::testing::Values(SoundServerKind::PulseAudio, SoundServerKind::PipeWire),
                         [](const ::testing::TestParamInfo<SoundServerKind>& info) {
                             return info.param == SoundServerKind::PipeWire ? "PipeWire" : "PulseAudio";
                         });

}  // namespace
