// The built-in synthesizer rendered into a buffer: no audio device is needed.

#include "platform/GmSynth.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

class GmSynthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(platform::kGmSoundFontPath))
            GTEST_SKIP() << "sound font " << platform::kGmSoundFontPath << " is not installed";
        std::string reason;
        synth = platform::GmSynth::create(platform::kGmSoundFontPath, reason);
        ASSERT_NE(synth, nullptr) << reason;
    }

    // Root mean square of `frames` rendered frames of both channels.
    double renderEnergy(int frames)
    {
        std::vector<float> left(frames), right(frames);
        synth->render(left.data(), right.data(), frames);
        double sum = 0;
        for (int i = 0; i < frames; ++i)
            sum += left[i] * left[i] + right[i] * right[i];
        return std::sqrt(sum / (2.0 * frames));
    }

    void send(std::initializer_list<std::uint8_t> bytes) { synth->dispatch(bytes.begin(), bytes.size()); }

    std::unique_ptr<platform::GmSynth> synth;
};

TEST_F(GmSynthTest, IsSilentUntilANoteOnSoundsIt)
{
    // Below -120 dB is silence; the effects units leave a floor of rounding noise.
    EXPECT_LT(renderEnergy(4410), 1e-6);
    send({0x90, 60, 100});
    EXPECT_GT(renderEnergy(4410), 0.001);
}

TEST_F(GmSynthTest, NoteOffLetsTheSoundDie)
{
    send({0x90, 60, 100});
    renderEnergy(4410);
    send({0x80, 60, 0});
    renderEnergy(44100 * 3);
    EXPECT_LT(renderEnergy(4410), 1e-4);
}

TEST_F(GmSynthTest, GmSystemOnResetsProgramsAndVolumes)
{
    send({0xC3, 40});
    send({0xB3, 7, 20});
    int program = -1;
    int volume = -1;
    int sfont = 0, bank = 0;
    fluid_synth_get_program(synth->synth(), 3, &sfont, &bank, &program);
    ASSERT_EQ(program, 40);
    send({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    fluid_synth_get_program(synth->synth(), 3, &sfont, &bank, &program);
    fluid_synth_get_cc(synth->synth(), 3, 7, &volume);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(volume, 100);
}

// FluidSynth as it comes, with the built-in synthesizer's settings: every sample read
// as the font loads, by the loader's own team of threads, none later. The built-in
// one must sound like it, sample for sample, whatever it does to open sooner.
// Driven through FluidSynth's own calls, not through dispatch.
class WholeFontSynth {
public:
    explicit WholeFontSynth(fluid_settings_t* like) : m_settings(new_fluid_settings())
    {
        SettingsCopy copy{like, m_settings};
        fluid_settings_foreach(like, &copy, copySetting);
        fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 0);
        m_synth = new_fluid_synth(m_settings);
        m_loaded = m_synth && fluid_synth_sfload(m_synth, platform::kGmSoundFontPath, 1) != FLUID_FAILED;
    }
    ~WholeFontSynth()
    {
        if (m_synth)
            delete_fluid_synth(m_synth);
        delete_fluid_settings(m_settings);
    }
    WholeFontSynth(const WholeFontSynth&) = delete;
    WholeFontSynth& operator=(const WholeFontSynth&) = delete;

    bool loaded() const { return m_loaded; }

    // The messages the scenes below send: GM System On, program change, note on and off.
    void play(const std::vector<std::uint8_t>& message)
    {
        const int channel = message[0] & 0x0F;
        switch (message[0] & 0xF0) {
        case 0xF0: fluid_synth_system_reset(m_synth); break;
        case 0xC0: fluid_synth_program_change(m_synth, channel, message[1]); break;
        case 0x90: fluid_synth_noteon(m_synth, channel, message[1], message[2]); break;
        case 0x80: fluid_synth_noteoff(m_synth, channel, message[1]); break;
        default: ADD_FAILURE() << "the reference plays no status " << int(message[0]); break;
        }
    }

    void render(float* left, float* right, int frames)
    {
        fluid_synth_write_float(m_synth, frames, left, 0, 1, right, 0, 1);
    }

private:
    struct SettingsCopy {
        fluid_settings_t* from;
        fluid_settings_t* to;
    };

    static void copySetting(void* data, const char* name, int type)
    {
        const auto* copy = static_cast<const SettingsCopy*>(data);
        if (type == FLUID_NUM_TYPE) {
            double value = 0;
            if (fluid_settings_getnum(copy->from, name, &value) == FLUID_OK)
                fluid_settings_setnum(copy->to, name, value);
        } else if (type == FLUID_INT_TYPE) {
            int value = 0;
            if (fluid_settings_getint(copy->from, name, &value) == FLUID_OK)
                fluid_settings_setint(copy->to, name, value);
        } else if (type == FLUID_STR_TYPE) {
            char* value = nullptr;
            if (fluid_settings_dupstr(copy->from, name, &value) == FLUID_OK && value)
                fluid_settings_setstr(copy->to, name, value);
            fluid_free(value);
        }
    }

    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    bool m_loaded = false;
};

// One program on one channel (-1: the drum kit a GM reset selects on channel 10) and
// one key of it, after a GM reset, as start-up's instruments select programs.
struct ProgramRow {
    const char* what;
    int channel;
    int program;
    int key;
};

TEST_F(GmSynthTest, EveryProgramSoundsAsWithTheWholeFontRead)
{
    WholeFontSynth reference(synth->settings());
    ASSERT_TRUE(reference.loaded());
    // One pair of synthesizers for all rows, so that programs come back after others
    // replaced them. The drum samples end without the silence the format asks for
    // after each sample: their ends must not click.
    const ProgramRow rows[] = {
        {"melody, bright piano", 0, 1, 72},
        {"chords, warm pad", 1, 89, 60},
        {"bass, acoustic bass", 2, 32, 40},
        {"draft melody, halo pad", 3, 93, 72},
        {"drums, hi bongo", 9, -1, 60},
        {"up-beat drum, mute hi conga", 9, -1, 62},
        {"piano, as the font's reset selects it", 0, 0, 60},
        {"violin", 5, 40, 67},
        {"flute", 6, 73, 79},
        {"gunshot, the last program", 7, 127, 60},
        {"bright piano again, after others replaced it", 0, 1, 72},
    };
    constexpr int kFirstFrames = 441;  // 10 ms: the note must be sounding by then
    constexpr int kHeld = 44100 / 4;   // frames from note-on to note-off
    constexpr int kTail = 44100 / 2;   // frames of release after it
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::vector<std::uint8_t>> messages{{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}};
        if (row.program >= 0)
            messages.push_back({std::uint8_t(0xC0 | row.channel), std::uint8_t(row.program)});
        for (const auto& message : messages) {
            synth->dispatch(message.data(), message.size());
            reference.play(message);
        }
        const std::vector<std::uint8_t> noteOn{std::uint8_t(0x90 | row.channel), std::uint8_t(row.key), 100};
        const std::vector<std::uint8_t> noteOff{std::uint8_t(0x80 | row.channel), std::uint8_t(row.key), 0};
        constexpr int kFrames = kHeld + kTail;
        std::vector<float> left(kFrames), right(kFrames), expectedLeft(kFrames), expectedRight(kFrames);
        synth->dispatch(noteOn.data(), noteOn.size());
        reference.play(noteOn);
        synth->render(left.data(), right.data(), kHeld);
        reference.render(expectedLeft.data(), expectedRight.data(), kHeld);
        synth->dispatch(noteOff.data(), noteOff.size());
        reference.play(noteOff);
        synth->render(left.data() + kHeld, right.data() + kHeld, kTail);
        reference.render(expectedLeft.data() + kHeld, expectedRight.data() + kHeld, kTail);

        float peak = 0, firstPeak = 0, difference = 0;
        for (int i = 0; i < kFrames; ++i) {
            const float loudest = std::max(std::abs(left[i]), std::abs(right[i]));
            peak = std::max(peak, loudest);
            if (i < kFirstFrames)
                firstPeak = std::max(firstPeak, loudest);
            difference = std::max({difference, std::abs(left[i] - expectedLeft[i]),
                                   std::abs(right[i] - expectedRight[i])});
        }
        EXPECT_GT(peak, 0.01f) << "the note does not sound";
        EXPECT_GT(firstPeak, 1e-4f) << "the note is silent for its first 10 ms";
        EXPECT_EQ(difference, 0.0f) << "the sound differs from the whole font's";
    }
}

int threadCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

TEST(GmSynthCreate, LeavesNoThreadsBehind)
{
    if (!std::filesystem::exists(platform::kGmSoundFontPath))
        GTEST_SKIP() << "sound font " << platform::kGmSoundFontPath << " is not installed";
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: a team of threads would be one thread anyway";
    // Idle threads of a loader's team would spin on the cores start-up needs.
    const int before = threadCount();
    std::string reason;
    auto synth = platform::GmSynth::create(platform::kGmSoundFontPath, reason);
    ASSERT_NE(synth, nullptr) << reason;
    EXPECT_EQ(threadCount(), before);
}

TEST(GmSynthCreate, LeavesTheCallersOpenMpSettingAlone)
{
    if (!std::filesystem::exists(platform::kGmSoundFontPath))
        GTEST_SKIP() << "sound font " << platform::kGmSoundFontPath << " is not installed";
    const auto getThreads = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "omp_get_max_threads"));
    const auto setThreads = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    if (!getThreads || !setThreads)
        GTEST_SKIP() << "FluidSynth comes without OpenMP here";
    const int original = getThreads();
    setThreads(3);
    std::string reason;
    auto synth = platform::GmSynth::create(platform::kGmSoundFontPath, reason);
    ASSERT_NE(synth, nullptr) << reason;
    EXPECT_EQ(getThreads(), 3);
    setThreads(original);
}

TEST(GmSynthCreate, MissingSoundFontIsReported)
{
    std::string reason;
    EXPECT_EQ(platform::GmSynth::create("/nonexistent/font.sf2", reason), nullptr);
    EXPECT_EQ(reason, "sound font /nonexistent/font.sf2 not found");
}

TEST(GmSynthCreate, UnreadableSoundFontIsReported)
{
    const auto path = std::filesystem::temp_directory_path() / "motivo-not-a-font.sf2";
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("not a sound font", file);
        std::fclose(file);
    }
    std::string reason;
    EXPECT_EQ(platform::GmSynth::create(path.string(), reason), nullptr);
    EXPECT_NE(reason.find("cannot be read"), std::string::npos) << reason;
    std::filesystem::remove(path);
}

// The interleaved output carries the left channel in the even samples and the right
// in the odd ones: a note panned hard to one side sounds there and next to nothing on
// the other (the piano's own small pan off the centre aside), a centred one alike on
// both. Dry: reverb and chorus would spread it over both sides.
struct PanRow {
    const char* what;
    std::uint8_t pan;  // controller 10
    double leftOverRight;  // at least this, or at most its inverse when below 1
};

TEST_F(GmSynthTest, InterleavedOutputPutsEachChannelOnItsOwnSide)
{
    const PanRow rows[] = {
        {"hard left", 0, 20.0},
        {"hard right", 127, 1 / 20.0},
        {"centre", 64, 1.0},
    };
    constexpr int kFrames = 4410;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string reason;
        auto dry = platform::GmSynth::create(platform::kGmSoundFontPath, reason);
        ASSERT_NE(dry, nullptr) << reason;
        for (const std::vector<std::uint8_t>& message : std::vector<std::vector<std::uint8_t>>{
                 {0xB0, 91, 0}, {0xB0, 93, 0}, {0xB0, 10, row.pan}, {0x90, 60, 110}})
            dry->dispatch(message.data(), message.size());
        std::vector<float> frames(2 * kFrames);
        dry->renderInterleaved(frames.data(), kFrames);
        double left = 0, right = 0;
        for (int i = 0; i < kFrames; ++i) {
            left += double(frames[2 * i]) * frames[2 * i];
            right += double(frames[2 * i + 1]) * frames[2 * i + 1];
        }
        left = std::sqrt(left / kFrames);
        right = std::sqrt(right / kFrames);
        ASSERT_GT(std::max(left, right), 0.01) << "the note does not sound";
        ASSERT_GT(right, 0.0) << "nothing on the right at all";
        const double ratio = left / right;
        if (row.leftOverRight > 1)
            EXPECT_GE(ratio, row.leftOverRight) << "left " << left << ", right " << right;
        else if (row.leftOverRight < 1)
            EXPECT_LE(ratio, row.leftOverRight) << "left " << left << ", right " << right;
        else
            EXPECT_NEAR(ratio, 1.0, 0.15) << "left " << left << ", right " << right;
    }
}

TEST(GmSystemOn, RecognisesOnlyTheResetMessage)
{
    const std::uint8_t reset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const std::uint8_t otherDevice[] = {0xF0, 0x7E, 0x10, 0x09, 0x01, 0xF7};
    const std::uint8_t gmOff[] = {0xF0, 0x7E, 0x7F, 0x09, 0x02, 0xF7};
    EXPECT_TRUE(platform::isGmSystemOn(reset, 6));
    EXPECT_TRUE(platform::isGmSystemOn(otherDevice, 6));
    EXPECT_FALSE(platform::isGmSystemOn(gmOff, 6));
    EXPECT_FALSE(platform::isGmSystemOn(reset, 5));
}

}  // namespace
