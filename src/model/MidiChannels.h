#pragma once
// MIDI channels of the program's voices and the velocities it plays them with.

inline constexpr short MELODY_CHANNEL = 0;        // melody of played motives
inline constexpr short CHORD_CHANNEL = 1;         // soprano, alto and tenor of played chords
inline constexpr short BASS_CHANNEL = 2;          // bass of played chords
inline constexpr short DRAFT_MELODY_CHANNEL = 3;  // preview of a single note while editing
inline constexpr short DRAFT_CHORD_CHANNEL = 4;   // preview of a chord while editing
inline constexpr short DRUM_CHANNEL = 9;          // metronome clicks

inline constexpr short MELODY_VELOCITY = 105;
inline constexpr short MELODY_BAR_VELOCITY = 110;
inline constexpr short CHORD_VELOCITY = 90;
inline constexpr short BASS_VELOCITY = 110;
inline constexpr short DRAFT_MELODY_VELOCITY = 80;
inline constexpr short DRAFT_SOPRANO_VELOCITY = 100;
inline constexpr short DRAFT_INNER_VELOCITY = 80;
inline constexpr short DRAFT_BASS_VELOCITY = 120;
inline constexpr short DRUM_VELOCITY = 80;
inline constexpr short DRUM_BAR_VELOCITY = 100;
