// The built-in synthesizer rendered into a buffer: no audio device is needed.

#include "platform/GmSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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
