#pragma once
// The instrument set in use: the General MIDI program of each voice, the two
// metronome keys, the channel volumes and the mutes; its files under
// instruments/ and the list of the saved sets.

#include "model/InstanceCounter.h"
#include "model/FileResult.h"
#include "model/SkippedElements.h"

#include <array>
#include <atomic>
#include <string>
#include <vector>

class TPlayer;
class TMessageBundle;

// Told after a setter changed a value; implemented by the instrument-set editor.
class TInstrConfListener {
public:
    virtual ~TInstrConfListener() = default;
    virtual void instrConfChanged() = 0;
};

// Indexes of TInstrumentConf::voice.
enum TInstrumentVoice : int {
    MELODY_VOICE = 0,
    CHORD_VOICE,
    BASS_VOICE,
    DRAFT_MELODY_VOICE,
    DRAFT_CHORD_VOICE,
    DRUM_VOICE,
    UP_BEAT_DRUM_VOICE,
    VOICE_COUNT
};

// Indexes of TInstrumentConf::volume.
enum TInstrumentVolume : int {
    MELODY_VOLUME = 0,
    CHORD_VOLUME,
    BASS_VOLUME,
    DRAFT_MELODY_VOLUME,
    DRAFT_CHORD_VOLUME,
    DRUM_VOLUME,
    VOLUME_COUNT
};

// Indexes of TInstrumentConf::mute.
enum TInstrumentMute : int { MUTE_MELODY = 0, MUTE_CHORD, MUTE_BASS, MUTE_DRUM, MUTE_COUNT };

// What loading a set file came to. Refused: `failure` holds the message to show
// (the bundle's "open error", a line break, the path and, but for a name that can
// be no set's, a line break and why: a sentence that names the element, the value
// and what is wrong with it). Read: `skipped` lists the parts of the file the set
// leaves out, which a save over that file would lose.
struct [[nodiscard]] TSetLoadResult {
    TFileResult failure;
    TSkippedElements skipped;
    std::string path;  // the file read, or the one a refused name would have been

    bool ok() const { return failure.ok(); }
    explicit operator bool() const { return ok(); }
};

class TInstrumentConf {
public:
    TInstrumentConf();
    // Copies the values; the target has no listener and no incomplete file afterwards.
    TInstrumentConf(const TInstrumentConf& other);
    TInstrumentConf& operator=(const TInstrumentConf& other);
    // The values of a new set; no incomplete file.
    void resetToDefaults();

    // Each stores a different value and then tells the listener; an equal value
    // changes nothing.
    void setMelodyVoice(int value) { setVoice(MELODY_VOICE, value); }
    void setChordVoice(int value) { setVoice(CHORD_VOICE, value); }
    void setBassVoice(int value) { setVoice(BASS_VOICE, value); }
    void setDraftMelodyVoice(int value) { setVoice(DRAFT_MELODY_VOICE, value); }
    void setDraftChordVoice(int value) { setVoice(DRAFT_CHORD_VOICE, value); }
    void setDrumVoice(int value) { setVoice(DRUM_VOICE, value); }
    void setUpBeatDrumVoice(int value) { setVoice(UP_BEAT_DRUM_VOICE, value); }
    void setMelodyVolume(int value) { setVolume(MELODY_VOLUME, value); }
    void setChordVolume(int value) { setVolume(CHORD_VOLUME, value); }
    void setBassVolume(int value) { setVolume(BASS_VOLUME, value); }
    void setDraftMelodyVolume(int value) { setVolume(DRAFT_MELODY_VOLUME, value); }
    void setDraftChordVolume(int value) { setVolume(DRAFT_CHORD_VOLUME, value); }
    void setDrumVolume(int value) { setVolume(DRUM_VOLUME, value); }
    void setMuteMelody(bool value) { setMute(MUTE_MELODY, value); }
    void setMuteChord(bool value) { setMute(MUTE_CHORD, value); }
    void setMuteBass(bool value) { setMute(MUTE_BASS, value); }
    void setMuteDrum(bool value) { setMute(MUTE_DRUM, value); }

    // GM reset, the programs of channels 0..4, the volumes of channels 0..4 and 9.
    void applyToPlayer(TPlayer& player) const;
    // Random programs, percussion keys 35..81, volumes and mutes (the self-test's sets).
    void randomize();
    // Voices, volumes and mutes; the listener is not compared.
    bool operator==(const TInstrumentConf& other) const;

    // The set's file instruments/<name>.xml under the program folder. A failed save
    // returns its message for the caller to show (the bundle's "save error", a line
    // break and the path) and keeps the old file.
    TFileResult save(const std::string& name, const TMessageBundle& bundle) const;
    // Reads every setting of the file: an element it lacks takes the value of a
    // new set; an element, attribute or text no reader knows is left out and
    // listed. A setting given twice, one without its attribute, or a value that
    // is not a program, key or volume 0..127 or a mute YES or NO refuses the file
    // and leaves the set as it was. Read, the file becomes the set's incomplete
    // file when it held parts left out, and none otherwise. The listener is told
    // nothing.
    TSetLoadResult load(const std::string& name, const TMessageBundle& bundle);
    // The same for a set file at any path (the self-test's scratch files).
    TFileResult saveToFile(const std::string& path, const TMessageBundle& bundle) const;
    TSetLoadResult loadFromFile(const std::string& path, const TMessageBundle& bundle);

    // The file the set was last read from when that file held parts the set leaves
    // out: saving over it loses them, so the user is asked first. "" when the set
    // was read whole or is new.
    const std::string& incompleteFile() const { return m_incompleteFile; }
    // Once the set is saved over that file, the file holds the set whole.
    void forgetIncompleteFile() { m_incompleteFile.clear(); }

    std::array<int, VOICE_COUNT> voice{};    // programs 0..127; the drum voices are percussion keys
    std::array<int, VOLUME_COUNT> volume{};  // channel volumes 0..127
    // Read by the motive player on the timer thread.
    std::array<std::atomic<bool>, MUTE_COUNT> mute{};
    TInstrConfListener* listener = nullptr;  // not owned

private:
    void setVoice(int index, int value);
    void setVolume(int index, int value);
    void setMute(int index, bool value);
    void notifyChanged();

    std::string m_incompleteFile;
    [[no_unique_address]] TInstanceCounter<"TInstrumentConf"> m_instances;
};

// The channel each volume applies to, in volume order.
inline constexpr std::array<int, VOLUME_COUNT> kVolumeChannels{0, 1, 2, 3, 4, 9};

// Compares names without regard to case.
class TFindLowerCase {
public:
    explicit TFindLowerCase(const std::string& name);
    bool operator()(const std::string& candidate) const;

    std::string lowerName;

private:
    [[no_unique_address]] TInstanceCounter<"TFindLowerCase"> m_instances;
};

// The names of the saved sets, sorted, as found when the list was built: the
// user's sets and the shipped ones the user has no set of the same name for.
class TInstrConfList {
public:
    TInstrConfList();

    // The list controls of the user interface show it through the editor's
    // fillComboBox, fillListBox and selectIn (editor/InstrConfListControls.h).

    // The index of the first name equal to the given one without regard to case; -1 for none.
    int indexOf(const std::string& name) const;
    bool contains(const std::string& name) const;
    std::string firstName() const;

    std::vector<std::string> names;

private:
    [[no_unique_address]] TInstanceCounter<"TInstrConfList"> m_instances;
};

// The file of the saved set of that name, whatever the letter case of its file
// name (the set lists show names without regard to case): the user's set, else
// the shipped set of the data folder, else instrumentSetPath.
std::string instrumentSetFile(const std::string& name, const TMessageBundle& bundle);
// The user's file of that set only (what a save writes and a delete removes):
// the user's set whatever the case of its name, else instrumentSetPath.
std::string userInstrumentSetFile(const std::string& name, const TMessageBundle& bundle);

