/*
 * Turns a piece into the bytes of a MIDI file, held in a string. The overloads lead into one
 * another: motives are gathered, checked, played through an offline player, and the resulting
 * units are written as a conductor track and three voice tracks. Each track fills a buffer of its
 * own first, because its length has to stand before its events. The overload that takes ready
 * units makes no checks itself.
 */
#include "sound/MidiFileExport.h"

#include "model/Composition.h"
#include "model/MessageBundle.h"
#include "model/Utilities.h"
#include "sound/InstrumentConf.h"

#include <cstdint>
#include <stdexcept>

namespace {

using Bytes = std::string;

void put(Bytes& out, std::initializer_list<int> bytes)
{
    // Keeps the low eight bits of each value, so callers may pass shifted numbers without masking
    // them.
    for (int byte : bytes)
        out.push_back(static_cast<char>(static_cast<std::uint8_t>(byte)));
}

void put(Bytes& out, const std::vector<std::uint8_t>& bytes)
{
    out.append(bytes.begin(), bytes.end());
}

// "MTrk", the length of the events with the end of track, the events, the end of track.
void finishTrack(Bytes& events, Bytes& file)
{
    put(events, {0x00, 0xFF, 0x2F, 0x00});
    put(file, {'M', 'T', 'r', 'k'});
    put(file, encodeInt32BE(static_cast<int>(events.size())));
    file += events;
}

void writeConductorTrack(const TPeriodData& piece, Bytes& file)
{
    Bytes events;
    // Any beat count but 2 is written as 3; the denominator goes out as a power of two, 2 for a
    // quarter and 3 for an eighth.
    const int numerator = piece.measure.getBeatsPerMeasure() == 2 ? 2 : 3;
    const int denominatorPower = piece.measure.getBeatValue() == 120 ? 2 : 3;
    put(events, {0x00, 0xFF, 0x58, 0x04, numerator, denominatorPower, 0x18, 0x08});
    // A negative signature becomes a two's complement byte, -3 as 0xFD, which is how the format
    // counts flats.
    put(events, {0x00, 0xFF, 0x59, 0x02, piece.key.getSignature(), piece.key.isMinor() ? 1 : 0});
    const int microseconds = midiTempoOf(piece.getTempo());
    // High byte first: 1000000 (tempo 75) goes out as 0F 42 40.
    put(events, {0x00, 0xFF, 0x51, 0x03, microseconds >> 16, microseconds >> 8, microseconds});
    finishTrack(events, file);
}

void writeVoiceTrack(const TPlayUnitList& units, int channel, int program, Bytes& file)
{
    Bytes events;
    int status = 0xC0 + channel;
    put(events, {0x00, status, program});
    int previousTime = 0;
    for (const TPlayUnit& unit : units) {
        // Deltas count from the last unit of this channel, so skipped units must not touch
        // previousTime.
        if (unit.channel != channel)
            continue;
        // The player keeps its units in time order; a unit out of order would make
        // a negative delta, which has no encoding: it sounds with the previous one.
        put(events, encodeVarLen(unit.time > previousTime ? unit.time - previousTime : 0));
        if (unit.time > previousTime)
            previousTime = unit.time;
        const int unitStatus = (unit.on ? 0x90 : 0x80) + channel;
        // Running status: the status byte is written only when it changes. The program change
        // above left 0xC0 + channel here, so the first note writes its own.
        if (unitStatus != status) {
            put(events, {unitStatus});
            status = unitStatus;
        }
        put(events, {unit.key, unit.velocity});
    }
    finishTrack(events, file);
}

}  // namespace

std::vector<const TMotive*> periodMotives(const TPeriodData& piece)
{
    // The pointers lead into the piece, which must outlive them unchanged.
    std::vector<const TMotive*> motives;
    for (const TSentenceData& sentence : piece.sentences)
        for (const TPhraseData& phrase : sentence.phrases)
            for (const TMotive& motive : phrase.motives)
                motives.push_back(&motive);
    return motives;
}

TPlayUnitList collectOfflineUnits(const std::vector<const TMotive*>& motives)
{
    TMotivePlayer player;
    for (const TMotive* motive : motives)
        player.playMotive(*motive);
    return player.getAllUnits();
}

int midiTempoOf(int tempo)
{
    // Tempo 100 gives 800000 microseconds, tempo 200 gives 0.
    return 800000 * (200 - tempo) / 100;
}

void checkExportable(const TPeriodData& piece, const std::vector<const TMotive*>& motives)
{
    if (motives.empty())
        throw std::runtime_error("the piece has no motive");
    // Lets tempos from -1897 to 199 through.
    const int microseconds = midiTempoOf(piece.getTempo());
    if (microseconds <= 0 || microseconds > 0xFFFFFF)
        throw std::runtime_error("the tempo is beyond what the player plays");
}

std::string buildMidiFile(const TPeriodData& piece, const TPlayUnitList& units, const TInstrumentConf& instruments)
{
    Bytes file;
    file.reserve(64 + units.size() * 4);
    // The track count 4 must match the tracks written below. The high byte of the division is
    // fixed at 0, so the constant has to stay under 256.
    put(file, {'M', 'T', 'h', 'd', 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x04, 0x00, kMidiFileDivision});
    writeConductorTrack(piece, file);
    writeVoiceTrack(units, 0, instruments.voice[MELODY_VOICE], file);
    writeVoiceTrack(units, 1, instruments.voice[CHORD_VOICE], file);
    writeVoiceTrack(units, 2, instruments.voice[BASS_VOICE], file);
    return file;
}

std::string buildMidiFile(const TPeriodData& piece, const std::vector<const TMotive*>& motives,
                          const TInstrumentConf& instruments)
{
    checkExportable(piece, motives);
    return buildMidiFile(piece, collectOfflineUnits(motives), instruments);
}

std::string buildMidiFile(const TPeriodData& piece, const TInstrumentConf& instruments)
{
    return buildMidiFile(piece, periodMotives(piece), instruments);
}

TFileResult exportMidiFile(const std::string& fileName, const TPeriodData& piece, const std::vector<const TMotive*>& motives,
                    const TInstrumentConf& instruments, const TMessageBundle& bundle)
{
    return exportFile(
        fileName, [&] { return buildMidiFile(piece, motives, instruments); }, "a MIDI file", bundle);
}
