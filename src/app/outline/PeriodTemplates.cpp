/*
 * Returns fixed lists, built anew on each call, and translates meters and letter codes to what
 * those lists show. Their order matters, since the kInitial positions index into them.
 */
#include "app/outline/PeriodTemplates.h"

#include <algorithm>

std::vector<TRawPeriodData> periodTemplates(const TMessageBundle* bundle)
{
    // The first list gives phrases per sentence, the second motives per phrase through the whole
    // period, so its length must be the sum of the first: {3, 3} needs six numbers.
    return {
        TRawPeriodData({2, 2}, {2, 2, 2, 2}, bundle),
        TRawPeriodData({2, 2}, {4, 4, 4, 4}, bundle),
        TRawPeriodData({2, 2}, {3, 2, 2, 3}, bundle),
        TRawPeriodData({3, 3}, {3, 2, 3, 3, 2, 3}, bundle),
        TRawPeriodData({2}, {2, 2}, bundle),
        TRawPeriodData({2}, {4, 4}, bundle),
        TRawPeriodData({3}, {3, 2, 3}, bundle),
    };
}

std::vector<TRawLetterScheme> letterSchemes()
{
    return {
        TRawLetterScheme({5, 10, 15, 6}),
        TRawLetterScheme({5, 6, 5, 6}),
        TRawLetterScheme({5, 6, 7, 11}),
        TRawLetterScheme({5, 6, 11, 10}),
        TRawLetterScheme({5, 6, 11, 7}),
    };
}

std::vector<TMeasure> newPieceMeters()
{
    return {TMeasure(2, 120), TMeasure(3, 120), TMeasure(2, 60), TMeasure(3, 60)};
}

std::string meterText(const TMeasure& meter)
{
    const int value = meter.getBeatValue() == 120 ? 4 : meter.getBeatValue() == 60 ? 8 : 0;
    return std::to_string(meter.getBeatsPerMeasure()) + "/" + std::to_string(value);
}

std::vector<std::uint8_t> phraseLetterCodes()
{
    std::vector<std::uint8_t> codes;
    // The codes run without gaps, so a code's position is the code minus 5: 11 stands at position
    // 6.
    for (std::uint8_t code = 5; code <= 15; ++code)
        codes.push_back(code);
    return codes;
}

int letterPosition(const std::vector<std::uint8_t>& codes, std::uint8_t code)
{
    const auto found = std::find(codes.begin(), codes.end(), code);
    return found == codes.end() ? -1 : static_cast<int>(found - codes.begin());
}

std::vector<std::string> motiveCountTexts()
{
    return {"1", "2", "3", "4"};
}
