// The built-in synthesizer's pause rule, rendered into buffers by a fake output that
// pulls blocks the way a sound server's stream does: no audio device is needed.

#include "platform/GmSynth.h"
#include "platform/GmSynthPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBlock = 256;  // frames a request asks for

float peakOf(const std::vector<float>& interleaved)
{
    float peak = 0;
    for (float sample : interleaved)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

// An output that pulls one block per step while it runs, as a stream does, and pauses
// when the source says it is quiet.
class FakeOutput : public platform::AudioOutput {
public:
    explicit FakeOutput(platform::AudioSource& source) : m_source(source) {}

    void resume() override { m_running = true; }
    void hurry() override { ++hurries; }
    void setSteady(bool isSteady) override { steady.push_back(isSteady); }
    bool running() const { return m_running; }
    // The stream dropped by the server: the source is told.
    void lose()
    {
        m_running = false;
        m_source.stopped();
    }

    // One request: the block rendered, or empty while paused.
    std::vector<float> pull()
    {
        if (!m_running)
            return {};
        std::vector<float> block(2 * kBlock);
        if (!m_source.render(block.data(), kBlock))
            m_running = false;
        return block;
    }

    int hurries = 0;
    std::vector<bool> steady;  // what it was told, in order

private:
    platform::AudioSource& m_source;
    bool m_running = false;  // a stream starts paused
};

// A source, its output, and the caller's half of the contract: a message that finds
// the output paused resumes it.
class GmSynthSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(platform::kGmSoundFontPath))
            GTEST_SKIP() << "sound font " << platform::kGmSoundFontPath << " is not installed";
        source = makeSource();
        output = std::make_unique<FakeOutput>(*source);
    }

    static std::unique_ptr<platform::GmSynthSource> makeSource()
    {
        std::string reason;
        auto synth = platform::GmSynth::create(platform::kGmSoundFontPath, reason);
        EXPECT_NE(synth, nullptr) << reason;
        return synth ? std::make_unique<platform::GmSynthSource>(std::move(synth)) : nullptr;
    }

    // Sends one message; true when it had to resume the output.
    bool send(std::initializer_list<std::uint8_t> bytes)
    {
        return platform::deliver(*source, *output, bytes.begin(), bytes.size());
    }

    // Pulls blocks until the output pauses (or `limit` frames), noting the last loud
    // frame and the frame where the last voice ended. Returns the frames pulled.
    struct Run {
        int frames = 0;       // pulled until the pause
        int lastLoud = -1;    // last frame with a sample at or above the silent level
        int voicesEnd = -1;   // first frame of the first block rendered with no voice left
        bool paused = false;
    };
    Run runUntilPause(int limit)
    {
        Run run;
        while (run.frames < limit && output->running()) {
            const auto block = output->pull();
            for (int i = 0; i < kBlock; ++i)
                if (std::abs(block[2 * i]) >= platform::GmSynthSource::kSilentLevel
                    || std::abs(block[2 * i + 1]) >= platform::GmSynthSource::kSilentLevel)
                    run.lastLoud = run.frames + i;
            if (run.voicesEnd < 0 && fluid_synth_get_active_voice_count(source->synth()) == 0)
                run.voicesEnd = run.frames;
            run.frames += kBlock;
        }
        run.paused = !output->running();
        return run;
    }

    std::unique_ptr<platform::GmSynthSource> source;
    std::unique_ptr<FakeOutput> output;
};

TEST_F(GmSynthSourceTest, StartsPausedAndTheFirstMessageResumes)
{
    EXPECT_TRUE(output->pull().empty()) << "a stream must not run before anything was sent";
    EXPECT_TRUE(send({0xC0, 19}));
    EXPECT_EQ(output->hurries, 0) << "a message that resumes the output has nothing to hurry past";
    EXPECT_FALSE(send({0xB0, 7, 100})) << "a running output needs no resume";
    EXPECT_EQ(output->hurries, 1) << "a message to a running output is not hurried";
}

// Each row plays a note on a program and lets it go: the output keeps running while
// the note or the effects after it still sound, and pauses only after a whole quiet
// spell, soon after.
struct TailRow {
    const char* what;
    int program;
    int heldFrames;
};

TEST_F(GmSynthSourceTest, PausesOnlyAfterTheTailHasBeenSilentAWhile)
{
    const TailRow rows[] = {
        {"piano, a short note", 0, 4410},
        {"organ: no release of its own, the reverb rings on after its voice", 19, 22050},
        {"strings, a long release", 48, 22050},
    };
    constexpr int kQuiet = platform::GmSynthSource::kQuietFrames;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        send({0xC0, std::uint8_t(row.program)});
        send({0x90, 60, 110});
        const Run held = runUntilPause(row.heldFrames);
        EXPECT_FALSE(held.paused) << "paused while the note was held";
        send({0x80, 60, 0});
        const Run tail = runUntilPause(20 * 44100);
        ASSERT_TRUE(tail.paused) << "never paused after the note ended";
        ASSERT_GE(tail.lastLoud, 0) << "the note's release made no sound";
        EXPECT_GE(tail.frames, tail.lastLoud + kQuiet) << "paused before the tail had been silent long enough";
        EXPECT_GE(tail.frames, tail.voicesEnd + kQuiet) << "paused before the last voice had ended long enough";
        EXPECT_LE(tail.frames, std::max(tail.lastLoud, tail.voicesEnd) + kQuiet + 2 * kBlock)
            << "went on running long after the quiet spell";
    }
}

TEST_F(GmSynthSourceTest, TheReverbTailOutlastsTheVoiceAndKeepsTheStreamRunning)
{
    // The organ's voice stops at its note-off; the reverb rings on after it. The
    // stream must wait for the ringing, not for the voice alone.
    send({0xC0, 19});
    send({0x90, 60, 110});
    runUntilPause(22050);
    send({0x80, 60, 0});
    const Run tail = runUntilPause(20 * 44100);
    ASSERT_GE(tail.voicesEnd, 0);
    ASSERT_GT(tail.lastLoud, tail.voicesEnd + kBlock) << "no tail after the voice: the case shows nothing";
    EXPECT_GE(tail.frames, tail.lastLoud + platform::GmSynthSource::kQuietFrames);
}

TEST_F(GmSynthSourceTest, AMessageDuringTheQuietSpellStartsItAgain)
{
    send({0x90, 60, 100});
    send({0x80, 60, 0});
    // Until the note and its tail are silent.
    while (output->running()
           && (peakOf(output->pull()) >= platform::GmSynthSource::kSilentLevel
               || fluid_synth_get_active_voice_count(source->synth()) > 0)) {
    }
    ASSERT_TRUE(output->running());

    // Almost a whole quiet spell, then a controller: the spell counts from it.
    constexpr int kQuiet = platform::GmSynthSource::kQuietFrames;
    const Run almost = runUntilPause(kQuiet - 2 * kBlock);
    ASSERT_FALSE(almost.paused);
    EXPECT_FALSE(send({0xB0, 10, 40})) << "the output was running";
    const Run after = runUntilPause(20 * 44100);
    EXPECT_TRUE(after.paused);
    EXPECT_GE(after.frames, kQuiet);
    EXPECT_LE(after.frames, kQuiet + kBlock);
}

// A stream the server dropped leaves the output stopped with nothing said by the
// source: the next message must resume it, and what was sent before is taken in.
TEST_F(GmSynthSourceTest, AMessageAfterALostStreamResumesTheOutput)
{
    send({0x90, 60, 100});
    ASSERT_FALSE(output->pull().empty());
    EXPECT_FALSE(send({0xC0, 40})) << "the output was running";
    output->lose();
    int sfont = 0, bank = 0, program = -1;
    fluid_synth_get_program(source->synth(), 0, &sfont, &bank, &program);
    EXPECT_EQ(program, 40) << "a message sent before the loss was left waiting";

    EXPECT_TRUE(send({0x80, 60, 0})) << "the next message did not resume the output";
    EXPECT_FALSE(output->pull().empty());
    EXPECT_FALSE(send({0x90, 62, 100})) << "the output was running again";
    send({0x80, 62, 0});
    EXPECT_TRUE(runUntilPause(20 * 44100).paused) << "the output never paused after the notes ended";
}

TEST_F(GmSynthSourceTest, TheFirstBlockAfterAResumeHoldsTheNotesAttack)
{
    // Sound, then silence until the output pauses.
    send({0x90, 67, 100});
    runUntilPause(4410);
    send({0x80, 67, 0});
    ASSERT_TRUE(runUntilPause(20 * 44100).paused);
    EXPECT_TRUE(output->pull().empty()) << "nothing may be rendered while paused";

    // The next note resumes the output before anything renders it: the first block
    // is the note's beginning, as a synthesizer that never played renders it.
    EXPECT_TRUE(send({0x90, 60, 100}));
    const auto first = output->pull();
    ASSERT_FALSE(first.empty());

    auto fresh = makeSource();
    ASSERT_NE(fresh, nullptr);
    const std::uint8_t noteOn[] = {0x90, 60, 100};
    fresh->dispatch(noteOn, sizeof noteOn);
    std::vector<float> expected(2 * kBlock);
    fresh->render(expected.data(), kBlock);

    const float peak = peakOf(expected);
    ASSERT_GT(peak, 0.01f) << "the note has no attack in its first block";
    float difference = 0;
    for (std::size_t i = 0; i < first.size(); ++i)
        difference = std::max(difference, std::abs(first[i] - expected[i]));
    // The chorus's sweep and the reverb's remains differ from a fresh synthesizer's
    // by far less than a block that started late would.
    EXPECT_LT(difference, 0.02f * peak);
}

// A hold starts the output with nothing sent and keeps it running through any
// quiet; once it goes, the output pauses after the quiet spell counted from the last
// sound: at once when the quiet was longer, a whole spell after a note's tail.
TEST_F(GmSynthSourceTest, AHeldOutputRunsThroughTheQuietAndPausesOnceLetGo)
{
    constexpr int kQuiet = platform::GmSynthSource::kQuietFrames;
    EXPECT_TRUE(source->hold(true)) << "a hold found the output paused and did not ask for it";
    output->resume();
    EXPECT_FALSE(source->hold(true)) << "a running output needs no resume";
    EXPECT_FALSE(runUntilPause(3 * kQuiet).paused) << "paused while held, in silence";

    send({0x90, 60, 100});
    EXPECT_EQ(output->hurries, 1) << "a pick while held is heard ahead, the stream being open";
    runUntilPause(4410);
    send({0x80, 60, 0});
    const Run tail = runUntilPause(3 * kQuiet + 20 * 44100);
    EXPECT_FALSE(tail.paused) << "paused after the note while held";
    ASSERT_GE(tail.lastLoud, 0);
    ASSERT_LT(tail.lastLoud + kQuiet + kBlock, tail.frames) << "the quiet after the note was not a whole spell";

    EXPECT_FALSE(source->hold(false));
    EXPECT_TRUE(output->running());
    EXPECT_EQ(runUntilPause(20 * 44100).frames, kBlock) << "the quiet had lasted: the next block pauses";

    // Let go while a note's tail rings: the spell counts from its last sound.
    EXPECT_TRUE(source->hold(true));
    output->resume();
    send({0x90, 64, 100});
    runUntilPause(4410);
    send({0x80, 64, 0});
    source->hold(false);
    const Run ringing = runUntilPause(20 * 44100);
    ASSERT_TRUE(ringing.paused);
    ASSERT_GE(ringing.lastLoud, 0);
    EXPECT_GE(ringing.frames, ringing.lastLoud + kQuiet);
    EXPECT_GE(ringing.frames, ringing.voicesEnd + kQuiet);
    EXPECT_LE(ringing.frames, std::max(ringing.lastLoud, ringing.voicesEnd) + kQuiet + 2 * kBlock);
}

// Letting go of a hold never starts the output.
TEST_F(GmSynthSourceTest, LettingGoOfNoHoldStartsNothing)
{
    EXPECT_FALSE(source->hold(false));
    EXPECT_TRUE(output->pull().empty());
}

// A clock the test moves by hand.
struct ManualClock {
    platform::GmSynthSource::Clock::time_point now{};
    void advance(double milliseconds)
    {
        now += std::chrono::duration_cast<platform::GmSynthSource::Clock::duration>(
            std::chrono::duration<double, std::milli>(milliseconds));
    }
};

// The first frame of a block at or above a level clearly meant as sound, or -1.
int onsetOf(const std::vector<float>& interleaved)
{
    for (std::size_t i = 0; i < interleaved.size(); ++i)
        if (std::abs(interleaved[i]) >= 1e-4f)
            return static_cast<int>(i / 2);
    return -1;
}

// Played in time, a block stands for the time since the block before began: a note
// lands as far into it as it arrived after that, not at its start. Out of time it
// lands at the start, wherever it arrived. FluidSynth starts a voice at the next
// 64 frames, so the onset lies within the 64 frames from the arrival's frame on, each
// onset taken less the sample's own attack (a note started at frame 0 crosses the
// onset level this late; the effects' state moves that by a frame or two).
constexpr int kAttackSpread = 4;

// The onset of a short message's sound played at frame 0 of a synthesizer of its own.
int attackOf(const std::uint8_t (&message)[3])
{
    std::string reason;
    auto synth = platform::GmSynth::create(platform::kGmSoundFontPath, reason);
    EXPECT_NE(synth, nullptr) << reason;
    if (!synth)
        return -1;
    synth->dispatch(message, sizeof message);
    std::vector<float> block(2 * kBlock);
    synth->renderInterleaved(block.data(), kBlock);
    return onsetOf(block);
}

// A source on a clock of the test's own, its messages played in time or not.
std::unique_ptr<platform::GmSynthSource> sourceOn(ManualClock& clock, bool inTime = true)
{
    std::string reason;
    auto synth = platform::GmSynth::create(platform::kGmSoundFontPath, reason);
    EXPECT_NE(synth, nullptr) << reason;
    if (!synth)
        return nullptr;
    auto source = std::make_unique<platform::GmSynthSource>(std::move(synth), [&clock] { return clock.now; });
    source->setInTime(inTime);
    return source;
}

struct PlacementRow {
    const char* what;
    bool inTime;
    double arrivedMs;  // after the block before began; < 0: before it
    double blockGapMs; // from the block before to this one
    int expectedFrame;
};

TEST(GmSynthSourceTiming, ANoteLandsInItsBlockWhereItArrived)
{
    if (!std::filesystem::exists(platform::kGmSoundFontPath))
        GTEST_SKIP() << "sound font " << platform::kGmSoundFontPath << " is not installed";
    const PlacementRow rows[] = {
        {"at the block before's start", true, 0.0, 5.8, 0},
        {"1.5 ms in", true, 1.5, 5.8, 66},
        {"3 ms in", true, 3.0, 5.8, 132},
        {"4 ms in", true, 4.0, 5.8, 176},
        {"before the block before began: the start", true, -2.0, 5.8, 0},
        {"past the block's own length: its end", true, 20.0, 30.0, kBlock},
        {"after a gap no running stream has: the start", true, 3.0, 400.0, 0},
        {"out of time, 1.5 ms in: the start", false, 1.5, 5.8, 0},
        {"out of time, 4 ms in: the start", false, 4.0, 5.8, 0},
        {"out of time, past the block's own length: the start", false, 20.0, 30.0, 0},
    };
    const std::uint8_t noteOn[] = {0x90, 60, 120};
    const int attack = attackOf(noteOn);
    ASSERT_GE(attack, 0);
    ASSERT_LT(attack, 64);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ManualClock clock;
        auto source = sourceOn(clock, row.inTime);
        ASSERT_NE(source, nullptr);
        std::vector<float> block(2 * kBlock);

        const std::uint8_t volume[] = {0xB0, 7, 100};  // the default: starts the stream, changes nothing
        source->dispatch(volume, sizeof volume);
        clock.advance(1000.0 * kBlock / 44100);  // the first block, one block's length after
        source->render(block.data(), kBlock);  // the block before, silent
        ASSERT_EQ(onsetOf(block), -1);

        clock.advance(row.arrivedMs);
        source->dispatch(noteOn, sizeof noteOn);
        clock.advance(row.blockGapMs - row.arrivedMs);
        source->render(block.data(), kBlock);
        const int onset = onsetOf(block);
        if (row.expectedFrame >= kBlock) {
            EXPECT_EQ(onset, -1) << "sounded in the block it came too late for";
            source->render(block.data(), kBlock);
            EXPECT_NEAR(onsetOf(block), attack, kAttackSpread) << "not at the start of the next block";
            continue;
        }
        ASSERT_GE(onset, 0) << "no sound in its block";
        EXPECT_GE(onset - attack, row.expectedFrame - kAttackSpread);
        EXPECT_LT(onset - attack, row.expectedFrame + 64);
    }
}

// Device 0 tells both halves when notes start and stop being played in time: its
// output may buffer more, and its source keeps the notes' distances (a note 4 ms
// into a block lands 176 frames in) instead of playing each at once (at the start).
TEST(GmSynthPortTest, PassesTheSteadyStateToItsSourceAndItsOutput)
{
    if (!std::filesystem::exists(platform::kGmSoundFontPath))
        GTEST_SKIP() << "sound font " << platform::kGmSoundFontPath << " is not installed";
    const std::uint8_t noteOn[] = {0x90, 60, 120};
    const int attack = attackOf(noteOn);
    struct Row {
        const char* what;
        bool steady;
        int expectedFrame;
        int spread;
    };
    const Row rows[] = {
        {"played in time", true, 176, 64},
        {"heard at once", false, 0, kAttackSpread},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ManualClock clock;
        auto source = sourceOn(clock, !row.steady);  // the source starts the other way
        ASSERT_NE(source, nullptr);
        auto ownedOutput = std::make_unique<FakeOutput>(*source);
        FakeOutput& output = *ownedOutput;
        platform::GmSynthPort port(std::move(source), std::move(ownedOutput));

        port.setSteady(row.steady);
        EXPECT_EQ(output.steady, (std::vector<bool>{row.steady}));

        port.sendShort(0x647B0);  // the default volume: starts the stream, changes nothing
        EXPECT_TRUE(output.running());
        clock.advance(1000.0 * kBlock / 44100);
        output.pull();
        clock.advance(4.0);
        port.sendShort(0x783C90);
        clock.advance(1000.0 * kBlock / 44100 - 4.0);
        EXPECT_NEAR(onsetOf(output.pull()) - attack, row.expectedFrame, row.spread);
    }
}

// Device 0's stream hold runs its output without a message and lets it pause once gone.
TEST_F(GmSynthSourceTest, Device0sStreamHoldRunsTheOutputUntilItGoesAndTheQuietEnds)
{
    auto ownedOutput = std::make_unique<FakeOutput>(*source);
    FakeOutput& output = *ownedOutput;
    platform::GmSynthPort port(std::move(source), std::move(ownedOutput));

    port.holdStream(true);
    EXPECT_TRUE(output.running()) << "the hold did not start the output";
    std::vector<float> block;
    for (int frames = 0; frames < 2 * platform::GmSynthSource::kQuietFrames; frames += kBlock)
        block = output.pull();
    EXPECT_TRUE(output.running()) << "paused while held";
    port.holdStream(false);
    output.pull();
    EXPECT_FALSE(output.running()) << "still running once let go, after a long quiet";
}

// After a pause the first message starts the output's first block, and every message
// after it sounds as far from it as it was sent: those that come while the stream
// starts, and those that come once it runs, however long it took to start.
struct SpacingRow {
    const char* what;
    double startMs;  // from the first message to the first block
    double noteMs;   // from the first message to the note
};

TEST(GmSynthSourceTiming, MessagesAfterAPauseKeepTheirDistanceFromTheFirst)
{
    if (!std::filesystem::exists(platform::kGmSoundFontPath))
        GTEST_SKIP() << "sound font " << platform::kGmSoundFontPath << " is not installed";
    const SpacingRow rows[] = {
        {"sent while the stream starts", 30.0, 10.0},
        {"sent while it starts, past its first block", 30.0, 20.0},
        {"sent once it runs", 30.0, 100.0},
        {"sent once it runs, after a slow start", 80.0, 300.0},
        {"sent once it runs, after a start within one block", 4.0, 100.0},
    };
    const std::uint8_t volume[] = {0xB0, 7, 100};  // the default: heard as nothing
    const std::uint8_t noteOn[] = {0x90, 60, 120};
    const int attack = attackOf(noteOn);
    ASSERT_GE(attack, 0);
    constexpr double kBlockMs = 1000.0 * kBlock / 44100;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ManualClock clock;
        auto source = sourceOn(clock);
        ASSERT_NE(source, nullptr);

        // The output pulls its first block once started and then one per block's length.
        const auto start = clock.now;
        auto at = [start](double ms) {
            return start + std::chrono::duration_cast<platform::GmSynthSource::Clock::duration>(
                               std::chrono::duration<double, std::milli>(ms));
        };
        EXPECT_TRUE(source->dispatch(volume, sizeof volume));
        bool noteSent = false;
        std::vector<float> output;
        const int expected = static_cast<int>(row.noteMs * 44.1);
        for (int pulled = 0; static_cast<int>(output.size() / 2) < expected + 4 * kBlock; ++pulled) {
            const double renderMs = row.startMs + pulled * kBlockMs;
            if (!noteSent && row.noteMs <= renderMs) {
                clock.now = at(row.noteMs);
                source->dispatch(noteOn, sizeof noteOn);
                noteSent = true;
            }
            clock.now = at(renderMs);
            std::vector<float> block(2 * kBlock);
            source->render(block.data(), kBlock);
            output.insert(output.end(), block.begin(), block.end());
        }
        const int onset = onsetOf(output);
        ASSERT_GE(onset, 0) << "the note was not heard";
        EXPECT_GE(onset - attack, expected - kAttackSpread) << "sounded early, at frame " << onset - attack;
        EXPECT_LT(onset - attack, expected + 64) << "sounded late, at frame " << onset - attack;
    }
}

TEST(GmSynthSourceTiming, TheFirstBlockAfterAPauseStartsWithTheNote)
{
    if (!std::filesystem::exists(platform::kGmSoundFontPath))
        GTEST_SKIP() << "sound font " << platform::kGmSoundFontPath << " is not installed";
    ManualClock clock;
    std::string reason;
    auto synth = platform::GmSynth::create(platform::kGmSoundFontPath, reason);
    ASSERT_NE(synth, nullptr) << reason;
    platform::GmSynthSource source(std::move(synth), [&clock] { return clock.now; });
    std::vector<float> block(2 * kBlock);
    const std::uint8_t noteOn[] = {0x90, 60, 120};
    const std::uint8_t noteOff[] = {0x80, 60, 0};
    source.dispatch(noteOn, sizeof noteOn);
    source.dispatch(noteOff, sizeof noteOff);
    // Blocks at their own pace until the output is told to pause.
    while (source.render(block.data(), kBlock))
        clock.advance(1000.0 * kBlock / 44100);

    // The note's own attack, from frame 0 of a synthesizer of its own.
    auto reference = platform::GmSynth::create(platform::kGmSoundFontPath, reason);
    ASSERT_NE(reference, nullptr) << reason;
    reference->dispatch(noteOn, sizeof noteOn);
    std::vector<float> expected(2 * kBlock);
    reference->renderInterleaved(expected.data(), kBlock);

    // Silence, then a note 3 ms before the output's first block: no block began
    // 3 ms before it, so the note starts it.
    clock.advance(60000);
    EXPECT_TRUE(source.dispatch(noteOn, sizeof noteOn));
    clock.advance(3);
    source.render(block.data(), kBlock);
    EXPECT_NEAR(onsetOf(block), onsetOf(expected), kAttackSpread);
}


// A message out of time keeps no distance from the first of the run: sent while the
// stream starts it plays in the first block, sent once the stream runs after a slow
// start it plays in the next block, without the start's lag. Notes played in time
// from then on keep their distances again.
TEST(GmSynthSourceTiming, AMessageOutOfTimeKeepsNoLagFromTheStreamsStart)
{
    if (!std::filesystem::exists(platform::kGmSoundFontPath))
        GTEST_SKIP() << "sound font " << platform::kGmSoundFontPath << " is not installed";
    constexpr double kBlockMs = 1000.0 * kBlock / 44100;
    const struct {
        const char* what;
        double noteMs;  // from the first message; the first block comes 80 ms after it
    } rows[] = {
        {"sent while the stream starts", 40.0},
        {"sent once it runs", 300.0},
    };
    const std::uint8_t volume[] = {0xB0, 7, 100};
    const std::uint8_t noteOn[] = {0x90, 60, 120};
    const int attack = attackOf(noteOn);
    ASSERT_GE(attack, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ManualClock clock;
        auto source = sourceOn(clock, false);
        ASSERT_NE(source, nullptr);
        source->dispatch(volume, sizeof volume);
        std::vector<float> output;
        std::vector<float> block(2 * kBlock);
        double now = 0;
        bool sent = false;
        int sentAt = -1;  // the frame of the first block rendered after the note came
        for (double renderMs = 80.0; renderMs < row.noteMs + 10 * kBlockMs; renderMs += kBlockMs) {
            if (!sent && row.noteMs <= renderMs) {
                clock.advance(row.noteMs - now);
                now = row.noteMs;
                source->dispatch(noteOn, sizeof noteOn);
                sent = true;
                sentAt = static_cast<int>(output.size() / 2);
            }
            clock.advance(renderMs - now);
            now = renderMs;
            source->render(block.data(), kBlock);
            output.insert(output.end(), block.begin(), block.end());
        }
        const int onset = onsetOf(output);
        ASSERT_GE(onset, 0) << "the note was not heard";
        EXPECT_NEAR(onset - attack, sentAt, kAttackSpread) << "not at the start of the block after it came";
    }

    // A note in time, in a run that a preview started after a slow start, lands as
    // far into its block as it came after the block before began: no lag either.
    ManualClock clock;
    auto source = sourceOn(clock, false);
    ASSERT_NE(source, nullptr);
    source->dispatch(volume, sizeof volume);
    clock.advance(80);
    std::vector<float> block(2 * kBlock);
    source->render(block.data(), kBlock);
    source->setInTime(true);
    clock.advance(1.5);
    source->dispatch(noteOn, sizeof noteOn);
    clock.advance(kBlockMs - 1.5);
    source->render(block.data(), kBlock);
    const int onset = onsetOf(block);
    ASSERT_GE(onset, 0) << "the note in time waits for a later block";
    EXPECT_GE(onset - attack, 66 - kAttackSpread);
    EXPECT_LT(onset - attack, 66 + 64);
}

// A message placed in a later block, while the stream starts, still waits when the
// next one comes; that one may be due sooner (the stream stalled since, and its lag
// is gone), but plays after it all the same: an organ note's on and off leave a note
// heard and ended, not one held for ever nor none.
TEST(GmSynthSourceTiming, AMessageCameWhileAnEarlierOneWaitsPlaysAfterIt)
{
    if (!std::filesystem::exists(platform::kGmSoundFontPath))
        GTEST_SKIP() << "sound font " << platform::kGmSoundFontPath << " is not installed";
    constexpr double kBlockMs = 1000.0 * kBlock / 44100;
    const struct {
        const char* what;
        double secondBlockMs;  // after the first block
    } rows[] = {
        {"the stream runs on", kBlockMs},
        {"the stream stalled longer than the longest gap", 300.0},
    };
    const std::uint8_t organ[] = {0xC0, 19};  // starts the stream; an organ holds its notes unchanged
    const std::uint8_t noteOn[] = {0x90, 60, 120};
    const std::uint8_t noteOff[] = {0x80, 60, 0};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ManualClock clock;
        auto source = sourceOn(clock);
        ASSERT_NE(source, nullptr);
        std::vector<float> block(2 * kBlock);
        source->dispatch(organ, sizeof organ);
        clock.advance(40);
        source->dispatch(noteOn, sizeof noteOn);  // due 40 ms after the first, a later block's
        clock.advance(40);
        source->render(block.data(), kBlock);  // the stream took 80 ms to start
        ASSERT_EQ(onsetOf(block), -1) << "the note did not wait for its block: the case shows nothing";

        clock.advance(row.secondBlockMs - 1);
        source->dispatch(noteOff, sizeof noteOff);
        clock.advance(1);
        bool heard = false;
        for (int i = 0; i < 3 * 44100 / kBlock; ++i) {  // three seconds: the organ's release and the reverb
            source->render(block.data(), kBlock);
            heard = heard || onsetOf(block) >= 0;
            clock.advance(kBlockMs);
        }
        EXPECT_TRUE(heard) << "the note was not heard";
        EXPECT_EQ(fluid_synth_get_active_voice_count(source->synth()), 0) << "the note is held: its off came first";
    }
}

// A message due in a later block keeps the output from pausing, however long the
// silence before it: blocks as long as the longest gap, and a stream slow to start,
// put a note two blocks on, after a quiet spell's worth of silent frames.
TEST(GmSynthSourceTiming, TheOutputIsNotToldToPauseWhileAMessageWaits)
{
    if (!std::filesystem::exists(platform::kGmSoundFontPath))
        GTEST_SKIP() << "sound font " << platform::kGmSoundFontPath << " is not installed";
    const int longBlock = static_cast<int>(std::chrono::duration<double>(platform::GmSynthSource::kLongestGap).count()
                                           * platform::GmSynth::kSampleRate);
    ASSERT_GE(2 * longBlock, platform::GmSynthSource::kQuietFrames)
        << "two long blocks are no quiet spell: the case shows nothing";
    const struct {
        const char* what;
        int frames;      // a block
        double startMs;  // from the first message to the first block
        double noteMs;   // from the first message to the note
    } rows[] = {
        {"small blocks", kBlock, 30.0, 20.0},
        {"blocks as long as the longest gap, a slow start", longBlock, 1000.0, 1000.0},
    };
    const std::uint8_t volume[] = {0xB0, 7, 100};
    const std::uint8_t noteOn[] = {0x90, 60, 120};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ManualClock clock;
        auto source = sourceOn(clock);
        ASSERT_NE(source, nullptr);
        source->dispatch(volume, sizeof volume);
        clock.advance(row.noteMs);
        source->dispatch(noteOn, sizeof noteOn);
        clock.advance(row.startMs - row.noteMs);
        const double blockMs = 1000.0 * row.frames / 44100;
        std::vector<float> block(2 * static_cast<std::size_t>(row.frames));
        bool heard = false;
        for (int pulled = 0; pulled < 6 && !heard; ++pulled) {
            const bool goesOn = source->render(block.data(), row.frames);
            heard = onsetOf(block) >= 0;
            ASSERT_TRUE(goesOn || heard) << "told to pause before the note, in block " << pulled;
            clock.advance(blockMs);
        }
        EXPECT_TRUE(heard) << "the note was not heard";
    }
}

}  // namespace
