/*
 * Independent helpers that keep no state between calls: path and file name rules, number
 * conversions, MIDI byte encoding, staff coordinates and colour masks. Apart from gcdOfArray(),
 * which folds its values through gcd(), none builds on another here, so each can be changed by
 * looking at its own callers.
 */
#include "model/Utilities.h"

#include "model/MessageBundle.h"
#include "model/ProgramFolders.h"
#include "platform/Convert.h"
#include "platform/MessageBox.h"

#include <algorithm>

std::string instrumentSetPath(const std::string& name, const TMessageBundle& bundle)
{
    return programFolder() + kInstrumentsFolder + name + bundle.getText("instr file extension");
}

int windowsVersionClass()
{
    return 2;
}

void showMessage(const std::string& text, const std::string& caption)
{
    platform::showMessageBox(text, caption);
}

std::string toLowerCase(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool isBlank(const std::string& text)
{
    // Only the space character counts; a tab or a line break makes the text non-blank.
    return text.find_first_not_of(' ') == std::string::npos;
}

bool isValidFileName(const std::string& name)
{
    // Characters, not bytes: a UTF-8 continuation byte starts no character.
    const auto characters = std::count_if(name.begin(), name.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    if (characters >= 216)
        return false;
    if (name.find_first_of("\\/:*?\"<>|") != std::string::npos)
        return false;
    // The loop variable is unsigned so that UTF-8 bytes from 0x80 up do not turn negative and pass
    // for control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    // "." and ".." name folders, not files of the target folder.
    return name != "." && name != "..";
}

bool fitsFileNameBytes(const std::string& name, const std::string& extension)
{
    return name.size() + extension.size() <= kMaxFileNameBytes;
}

std::string intToString(int value)
{
    return std::to_string(value);
}

int toInt(const std::string& text)
{
    return platform::strToInt(text);
}

int gcd(int a, int b)
{
    // Euclid's algorithm: gcd(12, 18) goes through the pairs (6, 12) and (0, 6) and returns 6.
    // With a zero for a the loop is skipped and b comes back.
    while (a != 0) {
        const int remainder = b % a;
        b = a;
        a = remainder;
    }
    return b;
}

int gcdOfArray(const int* values, int count)
{
    // Read before count is looked at, hence the need for at least one value. The first round folds
    // this value with itself, which leaves it unchanged.
    int result = values[0];
    for (int i = 0; i < count; ++i)
        result = gcd(result, values[i]);
    return result;
}

std::vector<std::uint8_t> encodeVarLen(int value)
{
    auto remaining = static_cast<std::uint32_t>(value);
    // The lowest group goes in first and higher ones are put in front of it: 200 gives 0x48, then
    // 0x81 before it. Zero still yields one byte.
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(remaining & 0x7F)};
    while ((remaining >>= 7) != 0)
        bytes.insert(bytes.begin(), static_cast<std::uint8_t>(0x80 | (remaining & 0x7F)));
    return bytes;
}

std::vector<std::uint8_t> encodeInt32BE(int value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16 & 0xFF),
            static_cast<std::uint8_t>(bits >> 8 & 0xFF), static_cast<std::uint8_t>(bits & 0xFF)};
}

int rectWidth(const TRect& rect)
{
    return rect.right - rect.left + 1;
}

int rectHeight(const TRect& rect)
{
    return rect.bottom - rect.top + 1;
}

int pitchToY(int position, int baseY)
{
    // A higher position gives a smaller y: position 8 lies 10 pixels above baseY.
    return baseY - 5 * (position - 6);
}

int timeToX(int ticks)
{
    // The division comes first and truncates, so x moves in whole sixteenths: 30 and 45 ticks both
    // give 42.
    return ticks / 30 * 23 + 19;
}

bool isStemUp(int position)
{
    return (position >= 0 && position <= 13) || (position >= 20 && position <= 25);
}

COLORREF makeColor(short red, short green, short blue)
{
    // Unsigned arithmetic: a negative component spreads its sign bits as the
    // original's int arithmetic did, without a signed shift.
    return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 | static_cast<COLORREF>(blue) << 16;
}

COLORREF darkenColor(COLORREF color, int amount)
{
    const int mask = 255 - amount;
    COLORREF result = 0;
    for (int shift : {0, 8, 16}) {
        // With amount 64 the mask is 191: a channel of 100 falls to 36, but one of 128 stays 128,
        // as the masked bit is not set in it.
        const int channel = static_cast<int>(color >> shift & 0xFF) & mask;
        result |= static_cast<COLORREF>(channel < 0 ? 0 : channel) << shift;
    }
    return result;
}

int cursorDelayFromLevel(int level)
{
    // Levels 1 to 7 give 14 down to 8; the fallback 11 equals the delay of level 4.
    return level >= 1 && level <= 7 ? 15 - level : 11;
}
