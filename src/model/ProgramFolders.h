#pragma once
// The places under the program folder, spelled once. Each ends in '/', so a path
// is programFolder() + place + name.

// The user's pieces (File > Open and Save start there).
inline constexpr const char* kDocumentFolder = "mvos/";
// Exported standard MIDI files.
inline constexpr const char* kMidiFolder = "mids/";
// The instrument sets, one file each.
inline constexpr const char* kInstrumentsFolder = "instruments/";
// The self-tests' reports and scratch files.
inline constexpr const char* kLogFolder = "logs/";
// The demonstrations' pieces, scripts and caption pages, and the copy of the
// user's piece while a demonstration runs.
inline constexpr const char* kDynamicHelpFolder = "dynamichelp/";
// The HTML manual.
inline constexpr const char* kManualFolder = "manual/";
