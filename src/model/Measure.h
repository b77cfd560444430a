#pragma once
// The meter of the piece: beats per measure and the length of one beat in ticks.

#include "model/InstanceCounter.h"

#include <ostream>

namespace platform {
class XmlNode;
}

class TMeasure {
public:
    TMeasure(int beatsPerMeasure = 2, short beatValue = 120);

    int getBeatsPerMeasure() const { return m_beatsPerMeasure; }
    short getBeatValue() const { return m_beatValue; }

    // Measure length in ticks.
    int getLength() const;
    // Pixel width of one measure on the staff: the staff x of the measure's end.
    int getWidth() const;
    // Start of the measure that holds `time`. A meter without length (only an
    // unchecked document can make one) puts everything in the bar at 0.
    int floorToBar(int time) const;
    bool isBarStart(int time) const;

    void dump(std::ostream& out) const;

    // The MEASURE element of documents.
    void writeXml(std::ostream& out, int level) const;
    void readXml(const platform::XmlNode& node);

private:
    short m_beatValue = 120;      // ticks of one beat: 120 quarter, 60 eighth
    int m_beatsPerMeasure = 2;
    [[no_unique_address]] TInstanceCounter<"TMeasure"> m_instances;
};
