/*
 * Rebuilds a period from an outline, cutting the flat lists of motive counts and letters into
 * sentences by the phrase counts.
 */
#include "app/outline/PieceOutline.h"

#include "model/Composition.h"

#include <utility>

void buildPeriod(TPeriodData& period, const TPieceOutline& outline)
{
    period.clearSentences();
    std::size_t next = 0;
    for (const int phrases : outline.phraseCounts) {
        TSentenceData sentence;
        // next is not reset between sentences; at() throws if either list is shorter than the sum
        // of phraseCounts.
        for (int i = 0; i < phrases; ++i, ++next)
            sentence.phrases.emplace_back(outline.motiveCounts.at(next), outline.letters.at(next), outline.key,
                                          outline.measure, outline.anacrusis);
        period.sentences.push_back(std::move(sentence));
    }
    period.key = outline.key;
    period.measure = outline.measure;
    period.zatakt = outline.anacrusis;
    // Last, so that the listener finds the other values already set.
    period.setTempo(outline.tempo);
}
