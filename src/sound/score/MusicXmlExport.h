#pragma once
// The piece as an uncompressed MusicXML 4.0 partwise score, for printing and for
// going on in a notation program: a part for the melody and a part for the
// four-part chords on a grand staff (soprano and alto in the treble clef, tenor and
// bass in the bass clef), each named after its instrument of the set with its
// General MIDI program; the key, the meter, the tempo and the anacrusis as an
// implicit first measure; every note spelled as the staff spells it
// (model/StaffSpelling.h), tied where it crosses a bar line; the phrases' letters
// as rehearsal marks, a double bar after each sentence, the final bar, and the
// chords' functions as chord symbols. Written with the documents' own XML writing.
//
// Time: the score starts where the music starts, with the anacrusis; the player
// (and so the MIDI export) counts from the bar line before it, so a score tick is a
// player tick less (measure length - anacrusis).

#include "model/FileResult.h"

#include <string>

class TPeriodData;
class TInstrumentConf;
class TInstrumentSet;
class TMessageBundle;

// Divisions of a quarter in the score: the program's own tick, 120 to the quarter.
inline constexpr int kMusicXmlDivisions = 120;

// The score of every motive of the piece in period order; the parts are named by
// the catalogue's names of the set's melody and chord programs.
std::string buildMusicXml(const TPeriodData& piece, const TInstrumentConf& instruments, const TInstrumentSet& catalogue);

// Builds the score with the program's instrument catalogue and writes it as every
// export is written (FileResult.h exportFile).
TFileResult exportMusicXmlFile(const std::string& fileName, const TPeriodData& piece, const TInstrumentConf& instruments,
                               const TMessageBundle& bundle);
