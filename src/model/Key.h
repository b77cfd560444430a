#pragma once
// The key of the piece: signature, mode and the table that gives the MIDI pitch of
// every diatonic staff position. The model stores positions, never MIDI numbers.

#include "model/InstanceCounter.h"

#include <array>
#include <cstdint>
#include <ostream>

namespace platform {
class XmlNode;
}

// Accidental codes the painter draws.
enum TAccidental : int {
    ACC_NONE = 0,
    ACC_SHARP = 1,
    ACC_DOUBLE_SHARP = 2,
    ACC_FLAT = 3,
    ACC_DOUBLE_FLAT = 4,
    ACC_NATURAL = 5,
};

// Alterations a note carries: its own sign beside the key.
inline constexpr int kAlterationNone = 0;
inline constexpr int kAlterationRaised = 1;
inline constexpr int kAlterationLowered = 3;

class TKey {
public:
    static constexpr int kPositionCount = 42;  // positions 0..41; position 0 is a D
    using PitchTable = std::array<int, kPositionCount>;

    // A signature outside -7..7 is clamped: the accidental tables have seven entries.
    TKey(int signature, bool minor);
    // The table follows from signature and mode alone, so a copy takes it as it is
    // instead of building it again.
    TKey(const TKey& other) = default;
    TKey& operator=(const TKey& other) = default;
    void copyFrom(const TKey& other) { *this = other; }

    const PitchTable& getPitchTable() const { return m_pitchTable; }
    int getFirstDegree() const { return m_firstDegree; }
    bool isMinor() const { return m_mode != 0; }
    int getSignature() const { return m_signature; }

    // Scale degree 1..7 of a staff position.
    int degreeOf(int position) const;
    // The raised leading tone of harmonic minor.
    bool isRaisedSeventh(int position) const;
    // The accidental (TAccidental) to draw for a note at `position` with `alteration`.
    int accidentalFor(int position, int alteration) const;
    // The tonic's letter (0 C .. 6 B); -2 or -1 for A or B minor keys near C.
    int tonicLetter() const;

    bool operator==(const TKey& other) const;
    void dump(std::ostream& out) const;

    // The KEY element of documents.
    void writeXml(std::ostream& out, int level) const;
    void readXml(const platform::XmlNode& node);

private:
    void buildPitchTable();
    void setFirstPitch();

    int m_signature = 0;            // sharps positive, flats negative, -7..7
    std::uint8_t m_mode = 0;        // 0 major, 1 harmonic minor
    std::uint8_t m_firstDegree = 2; // scale degree 1..7 of position 0
    PitchTable m_pitchTable{};      // MIDI note number of each position
    [[no_unique_address]] TInstanceCounter<"TKey"> m_instances;
};
