#pragma once
// The piece as a standard MIDI file: format 1, a conductor track with meter, key and
// tempo, then one track each for the melody, the chord voices and the bass. The notes
// come from the same scheduling that plays the piece, run offline.

#include "model/Motives.h"
#include "model/FileResult.h"
#include "sound/MotivePlayer.h"

#include <string>
#include <vector>

class TPeriodData;
class TInstrumentConf;
class TMessageBundle;

// Division of the file: the program's own tick, 120 to the quarter, needs no scaling.
inline constexpr int kMidiFileDivision = 120;

// Every motive of the piece in period order: sentences, their phrases, their motives.
std::vector<const TMotive*> periodMotives(const TPeriodData& piece);

// The units of an offline player that played the motives one after another.
TPlayUnitList collectOfflineUnits(const std::vector<const TMotive*>& motives);

// Microseconds per quarter note: live playback advances 15 ticks every
// (200 - tempo) ms, so a quarter lasts 8 x (200 - tempo) ms.
int midiTempoOf(int tempo);

// Throws why the piece cannot be exported at all (a MIDI file, a score): no motive
// to write, or a tempo the player does not play (no positive quarter of at most
// the 2^24 - 1 microseconds a file can hold).
void checkExportable(const TPeriodData& piece, const std::vector<const TMotive*>& motives);

// The whole file for the piece's meter, key and tempo, the units (in the offline
// player's order) and the melody, chord and bass programs of the set.
std::string buildMidiFile(const TPeriodData& piece, const TPlayUnitList& units, const TInstrumentConf& instruments);
// The same for the given motives, played offline.
std::string buildMidiFile(const TPeriodData& piece, const std::vector<const TMotive*>& motives,
                          const TInstrumentConf& instruments);
// The same for every motive of the piece in period order.
std::string buildMidiFile(const TPeriodData& piece, const TInstrumentConf& instruments);

// Builds the file for the motives and writes it as every export is written (FileResult.h exportFile).
TFileResult exportMidiFile(const std::string& fileName, const TPeriodData& piece, const std::vector<const TMotive*>& motives,
                    const TInstrumentConf& instruments, const TMessageBundle& bundle);
