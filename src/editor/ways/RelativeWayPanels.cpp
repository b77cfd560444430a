/*
 * Rebuilds the result motives of the relative ways in place, from the relations the panel keeps.
 * The sequence panels pass a table of steps to shiftAnchorsByChordTones, while the others store a
 * TRelativeWay at construction and share one fillPanels that hands it to the engine. Their
 * constructors differ only in that way and in the withMore flag.
 */
#include "editor/ways/RelativeWayPanels.h"

#include "editor/ways/RawPanel.h"

#include <algorithm>

THarmBaseRepeatPanel::THarmBaseRepeatPanel(QWidget* owner, TScheme* scheme, TBaseService* service)
    : THarmEffectPanel(owner, scheme, service, false)
{
}

void THarmBaseRepeatPanel::shiftAnchorsByChordTones(const std::array<int, kResultCount>& steps, int count)
{
    // The smaller bound keeps i inside both the steps array and the results: with three results, a
    // count of 5 still handles 0 to 2, and a count of 0 changes nothing.
    for (int i = 0; i < std::min(count, kResultCount); ++i)
        relSequenceResult(getResult(i)->getMotive(), relations, steps[static_cast<std::size_t>(i)]);
}

void THarmSequenceUpPanel::fillPanels()
{
    shiftAnchorsByChordTones(kRelSequenceUpSteps, kResultCount);
}

void THarmSequenceDownPanel::fillPanels()
{
    shiftAnchorsByChordTones(kRelSequenceDownSteps, kResultCount);
}

THarmWayPanel::THarmWayPanel(QWidget* owner, TScheme* scheme, TBaseService* service, TRelativeWay way,
                             bool withMore)
    : THarmEffectPanel(owner, scheme, service, withMore), way(way)
{
}

void THarmWayPanel::fillPanels()
{
    fillRelativeResults(way, resultMotives(), relations, sourceMotive);
}

THarmRepeatPanel::THarmRepeatPanel(QWidget* owner, TScheme* scheme, TBaseService* service)
    : THarmWayPanel(owner, scheme, service, TRelativeWay::Repeat, false)
{
}

THarmPiecePanel::THarmPiecePanel(QWidget* owner, TScheme* scheme, TBaseService* service)
    : THarmWayPanel(owner, scheme, service, TRelativeWay::Piece, true)
{
}

THarmRhythmPanel::THarmRhythmPanel(QWidget* owner, TScheme* scheme, TBaseService* service)
    : THarmWayPanel(owner, scheme, service, TRelativeWay::Rhythm, true)
{
}

THarmOtherPanel::THarmOtherPanel(QWidget* owner, TScheme* scheme, TBaseService* service)
    : THarmWayPanel(owner, scheme, service, TRelativeWay::Other, false)
{
}
