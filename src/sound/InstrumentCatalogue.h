#pragma once
// TInstrumentSet, TPitchCategory, TPitch: the catalogues that name the General MIDI
// programs ("instruments.xml") and the percussion keys ("drums.xml"), each grouped
// into named categories.

#include "model/InstanceCounter.h"

#include <string>
#include <vector>

namespace platform {
class XmlNode;
}

// One named entry of a catalogue.
class TPitch {
public:
    // Reads the NAME and INDEX attributes of a PITCH element; an INDEX that is not
    // a number 0..127 raises platform::EConvertError.
    void load(const platform::XmlNode& element);

    std::string name;
    int number = 0;  // program number or percussion key, 0..127

private:
    [[no_unique_address]] TInstanceCounter<"TPitch"> m_instances;
};

// A named run of entries. Entry i stands for number firstNumber + i whatever its
// own number says, so a catalogue lists each category ascending and without gaps.
class TPitchCategory {
public:
    // Replaces the entries with the PITCH children of a CATEGORY element. An entry
    // that would stand for a number past 127 raises platform::EConvertError, as an
    // unreadable INDEX does; on an error the entries read before it stay.
    void load(const platform::XmlNode& element);

    std::string name;
    std::vector<TPitch> entries;  // in file order
    int firstNumber = 0;          // number of the first entry

private:
    [[no_unique_address]] TInstanceCounter<"TPitchCategory"> m_instances;
};

class TInstrumentSet {
public:
    // Replaces the categories with those of the file under the program folder.
    // Never reports: a missing file gives no categories, a broken one the part
    // read before the break.
    void load(const std::string& fileName);
    // The entry's name, "" when no category holds the number; the earlier
    // category wins where two overlap.
    std::string nameOf(int number) const;

    std::vector<TPitchCategory> categories;  // in file order

private:
    [[no_unique_address]] TInstanceCounter<"TInstrumentSet"> m_instances;
};
