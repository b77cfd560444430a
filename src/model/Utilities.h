#pragma once
// Helpers shared across the program: trace sinks, the user's set files, the one
// message box, text and number conversions, standard MIDI file bytes, staff
// geometry and colour arithmetic.

#include "model/InstanceCounter.h"
#include "model/ProgramFolders.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TMessageBundle;

using platform::COLORREF;
using platform::TRect;

// Files and platform

// The user's set of that name: programFolder() + kInstrumentsFolder + name + the
// bundle's "instr file extension" (the roots and places: model/ProgramFolders.h).
std::string instrumentSetPath(const std::string& name, const TMessageBundle& bundle);
// Selects platform tunings (cursor delay, note strategy, view timings); this
// platform always takes the newest ones.
int windowsVersionClass();
// Modal box with an OK button; every error report of the program goes through it.
void showMessage(const std::string& text, const std::string& caption);

// Text and numbers

std::string toLowerCase(const std::string& text);
// True when every character is a blank, also for the empty text.
bool isBlank(const std::string& text);
// The rule for names the user gives to files: shorter than 216 characters (UTF-8
// characters, not bytes), none of \ / : * ? " < > |, no control characters, and
// not "." or "..".
bool isValidFileName(const std::string& name);
// The file system's limit on one file name, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;
// The name with its extension is within that limit.
bool fitsFileNameBytes(const std::string& name, const std::string& extension);
std::string intToString(int value);
// Strict decimal conversion; raises platform::EConvertError for any other text.
int toInt(const std::string& text);
int gcd(int a, int b);
// Folds all `count` values (at least one) with gcd.
int gcdOfArray(const int* values, int count);

// Standard MIDI file bytes

// Variable-length quantity: 7-bit groups, most significant first, bit 7 set on all but the last.
std::vector<std::uint8_t> encodeVarLen(int value);
// Four bytes, most significant first, for values 0 .. 2^31 - 1.
std::vector<std::uint8_t> encodeInt32BE(int value);

// Staff geometry and colours

int rectWidth(const TRect& rect);   // inclusive: right - left + 1
int rectHeight(const TRect& rect);  // inclusive: bottom - top + 1
// 5 pixels per diatonic step, position 6 lying on baseY.
int pitchToY(int position, int baseY);
// 23 pixels per sixteenth (30 ticks) after a left margin of 19 pixels.
int timeToX(int ticks);
// Stems go up below the middle line of each staff: positions 0..13 and 20..25.
bool isStemUp(int position);
COLORREF makeColor(short red, short green, short blue);
// Masks every channel with 255 - amount (a bitwise AND, not a subtraction).
COLORREF darkenColor(COLORREF color, int amount);

// Cursor delay of the variant view from the track-bar level: 15 - level for
// levels 1..7, 11 otherwise.
int cursorDelayFromLevel(int level);
