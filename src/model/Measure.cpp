/*
 * Derives bar length, bar width and bar starts from the two meter fields, with times in ticks.
 */
#include "model/Measure.h"

TMeasure::TMeasure(int beatsPerMeasure, short beatValue)
    : m_beatValue(beatValue), m_beatsPerMeasure(beatsPerMeasure)
{
}

int TMeasure::getLength() const
{
    return m_beatValue * m_beatsPerMeasure;
}

int TMeasure::getWidth() const
{
    // Integer division counts whole 30-tick steps in a beat, 23 pixels each: two beats of 120 give
    // 4 * 2 * 23 + 19 = 203.
    return static_cast<short>(m_beatValue / 30) * m_beatsPerMeasure * 23 + 19;
}

int TMeasure::floorToBar(int time) const
{
    const int length = getLength();
    // With length 240, time 500 gives 2 * 240 = 480.
    return length > 0 ? time / length * length : 0;
}

bool TMeasure::isBarStart(int time) const
{
    const int length = getLength();
    return length > 0 ? time % length == 0 : time == 0;
}

void TMeasure::dump(std::ostream& out) const
{
    out << "Measure:" << m_beatsPerMeasure << "/" << m_beatValue << "\n";
}
