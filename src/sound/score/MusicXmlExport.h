#pragma once
// The piece as an uncompressed MusicXML 4.0 partwise score, for printing and for
// going on in a notation program: a part for the melody, a part for the chords'
// upper voices on a grand staff (soprano, stems up, and alto, stems down, in the
// treble clef, the tenor in the bass clef), each voice a line of its own, and a part
// for their bass; each part named after its instrument of the set with its General
// MIDI program, as the player plays them (a notation program that is given two
// instruments in one part writes an instrument change at every note). The key, the meter, the tempo in
// the meter's beat and the anacrusis as an implicit first measure; every note
// spelled as the staff spells it (model/StaffSpelling.h) and written as a copyist
// writes it: values by the meter's beats, tied over bar lines, beamed by beat groups,
// rests by the beats (ScoreRhythm.h), accidentals by notation's rule
// (ScoreAccidentals.h). The phrases' letters as rehearsal marks, a double bar after
// each sentence, the final bar, and a chord symbol where the harmony changes.
// Written with the documents' own XML writing, in characters XML takes.
//
// Time: the score starts where the music starts, with the anacrusis; the player
// (and so the MIDI export) counts from the bar line before it, so a score tick is a
// player tick less (measure length - anacrusis). The player sounds the first chord
// from that bar line; the score has it only in the anacrusis.

#include "model/FileResult.h"

#include <string>

class TPeriodData;
class TInstrumentConf;
class TInstrumentSet;
class TMessageBundle;

// Divisions of a quarter in the score: the program's own tick, 120 to the quarter.
inline constexpr int kMusicXmlDivisions = 120;

// The score of every motive of the piece in period order; the parts are named by
// the catalogue's names of the set's melody, chord and bass programs. Throws why a
// piece cannot be written (MidiFileExport.h checkExportable, a meter it cannot write).
std::string buildMusicXml(const TPeriodData& piece, const TInstrumentConf& instruments, const TInstrumentSet& catalogue);

// Builds the score with the program's instrument catalogue and writes it as every
// export is written (FileResult.h exportFile).
TFileResult exportMusicXmlFile(const std::string& fileName, const TPeriodData& piece, const TInstrumentConf& instruments,
                               const TMessageBundle& bundle);
