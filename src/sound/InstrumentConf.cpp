/*
 * Holds the values of an instrument set, reports edits to one listener and passes the sound
 * settings to a player. The setters run through setVoice, setVolume and setMute, which store a
 * differing value and then call notifyChanged; assignment, randomize and direct writes to the
 * public arrays tell the listener nothing. Voices and volumes reach a player when applyToPlayer is
 * called, which leaves the mutes out.
 */
#include "sound/InstrumentConf.h"

#include "model/Random.h"
#include "model/Player.h"


namespace {

constexpr std::array<int, VOICE_COUNT> kDefaultVoices{1, 89, 32, 93, 89, 60, 62};
constexpr std::array<int, VOLUME_COUNT> kDefaultVolumes{110, 100, 105, 100, 90, 80};
constexpr std::array<bool, MUTE_COUNT> kDefaultMutes{false, false, false, true};  // metronome silent

}  // namespace

TInstrumentConf::TInstrumentConf() : voice(kDefaultVoices), volume(kDefaultVolumes)
{
    // Atomics cannot be copied, so the array is filled element by element instead of in the
    // initializer list.
    for (int i = 0; i < MUTE_COUNT; ++i)
        mute[i] = kDefaultMutes[i];
}

TInstrumentConf::TInstrumentConf(const TInstrumentConf& other) : voice(other.voice), volume(other.volume)
{
    for (int i = 0; i < MUTE_COUNT; ++i)
        mute[i] = other.mute[i].load();
}

TInstrumentConf& TInstrumentConf::operator=(const TInstrumentConf& other)
{
    // Without this test, assigning a set to itself would clear its listener and incomplete file.
    if (this == &other)
        return *this;
    voice = other.voice;
    volume = other.volume;
    for (int i = 0; i < MUTE_COUNT; ++i)
        mute[i] = other.mute[i].load();
    listener = nullptr;
    m_incompleteFile.clear();
    return *this;
}

// Goes through assignment, so the listener is dropped too; a caller that still needs it must set
// it again.
void TInstrumentConf::resetToDefaults()
{
    *this = TInstrumentConf();
}

void TInstrumentConf::setVoice(int index, int value)
{
    if (voice[index] == value)
        return;
    voice[index] = value;
    notifyChanged();
}

void TInstrumentConf::setVolume(int index, int value)
{
    if (volume[index] == value)
        return;
    volume[index] = value;
    notifyChanged();
}

void TInstrumentConf::setMute(int index, bool value)
{
    if (mute[index] == value)
        return;
    mute[index] = value;
    notifyChanged();
}

void TInstrumentConf::notifyChanged()
{
    if (listener)
        listener->instrConfChanged();
}

void TInstrumentConf::applyToPlayer(TPlayer& player) const
{
    // The reset comes first because it returns programs and volumes to the device's defaults,
    // undoing anything sent earlier.
    player.sendGmReset();
    for (int channel = 0; channel <= DRAFT_CHORD_VOICE; ++channel)
        player.programChange(static_cast<short>(channel), static_cast<short>(voice[channel]));
    // Index 5, DRUM_VOLUME, goes to channel 9, the percussion channel; the drum voices are keys,
    // so no program is sent for them.
    for (int i = 0; i < VOLUME_COUNT; ++i)
        player.setVolume(static_cast<short>(kVolumeChannels[i]), static_cast<short>(volume[i]));
}

void TInstrumentConf::randomize()
{
    for (int i = MELODY_VOICE; i <= DRAFT_CHORD_VOICE; ++i)
        voice[i] = drawRandom() % 128;
    // A remainder of 0..46 plus 35 gives 35..81, the General MIDI percussion keys.
    voice[DRUM_VOICE] = drawRandom() % 47 + 35;
    voice[UP_BEAT_DRUM_VOICE] = drawRandom() % 47 + 35;
    for (int& value : volume)
        value = drawRandom() % 128;
    for (auto& value : mute)
        value = drawRandom() % 2 == 0;
}

bool TInstrumentConf::operator==(const TInstrumentConf& other) const
{
    if (voice != other.voice || volume != other.volume)
        return false;
    for (int i = 0; i < MUTE_COUNT; ++i) {
        if (mute[i].load() != other.mute[i].load())
            return false;
    }
    return true;
}
