#pragma once
// The New dialog's fixed catalogues: period templates, letter schemes, meters,
// phrase letters and motive counts, in the order the dialog lists them, with the
// entries chosen when it opens.

#include "app/outline/RawPeriodData.h"
#include "model/Measure.h"

#include <cstdint>
#include <string>
#include <vector>

class TMessageBundle;

// List positions chosen when the dialog opens: template 1, scheme A + B + B1 + A1,
// meter 2/4. The default outline is template 1 with that scheme applied.
inline constexpr int kInitialTemplate = 0;
inline constexpr int kInitialLetterScheme = 3;
inline constexpr int kInitialMeter = 0;

// The seven templates; their phrases have no letter.
std::vector<TRawPeriodData> periodTemplates(const TMessageBundle* bundle);
// The five letter schemes.
std::vector<TRawLetterScheme> letterSchemes();
// 2/4, 3/4, 2/8, 3/8.
std::vector<TMeasure> newPieceMeters();
// "2/4": beats, "/", 4 for a beat of 120 ticks, 8 for 60, 0 for any other.
std::string meterText(const TMeasure& meter);
// The letter codes 5..15 in list order.
std::vector<std::uint8_t> phraseLetterCodes();
// The list position of a code; -1 for one not offered (0, no letter).
int letterPosition(const std::vector<std::uint8_t>& codes, std::uint8_t code);
// "1".."4": position p stands for p + 1 motives.
std::vector<std::string> motiveCountTexts();
