#pragma once
// The settings that survive a restart: the MIDI output device, the instrument set
// in use and the cursor-delay level, kept in config.xml in the program folder.
// The main window owns one for the run and reads the fields directly; every
// change rewrites the whole file.

#include "model/InstanceCounter.h"

#include <string>

class TBaseService;

class TConfig {
public:
    // Constructor defaults only; touches no file.
    explicit TConfig(TBaseService* service);

    // At a first run (no config.xml yet): device 0, the shipped set "Default" and
    // the platform's cursor-delay level, written to the file.
    void ensureFile();
    // Reads config.xml into the fields. A field whose element or attribute is
    // missing keeps its constructor default, a later element overrides an earlier
    // one, numbers are not range-checked. A set name the set dialogs would refuse
    // as a file name reads as the empty name: no set. When the file cannot be read
    // or parsed, or a number is not a decimal integer, all three fields take their
    // constructor defaults; the file is left as it is and nothing is reported.
    void load();
    // Rewrites config.xml from the fields. A file that cannot be written keeps its
    // old content and nothing is reported: the fields hold for the rest of the run.
    void save();

    // Store the value and save; the cursor delay saves only when it changes.
    void setMidiDevice(int device);
    void setInstrumentSetName(std::string name);
    void setCursorDelay(int level);
    // False for the empty name: no saved set, the built-in instruments.
    bool hasInstrumentSetName() const;

    int midiDevice = 0;               // index among the system's MIDI output devices
    std::string instrumentSetName;    // a file under instruments/, without its extension; "" none
    int cursorDelay = 4;              // track-bar level 1..7 (clamped by the track bar)
    TBaseService* service = nullptr;  // for the message bundle only; not owned

private:
    [[no_unique_address]] TInstanceCounter<"TConfig"> m_instances;
};
