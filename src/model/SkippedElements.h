#pragma once
// The parts of a file a reader passed over: an element, an attribute or text no
// reader knows, or a word read as another. Pieces and instrument sets list them in
// the same words, so that the user reads one kind of report for both.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One part passed over or read otherwise.
struct TSkippedElement {
    std::string name;     // the tag; for an attribute its name and value, SIGN="FLAT"; for text
                          // text "its words" on one line (each cut short when long)
    std::string place;    // where it stood: "the period", "sentence 1, phrase 2, motive 1, notes"
    std::string element;  // for an attribute, the tag of its element; "" for an element
    std::string readAs;   // for a word read as another, that word; "" for a part left out
};

// The parts a read passed over or read otherwise: the first kListed of them, in
// file order, and how many in all. Saving what was read writes none of them back
// as they were.
struct TSkippedElements {
    static constexpr std::size_t kListed = 10;

    bool empty() const { return count == 0; }
    // "SENTENSE (the period); SIGN=\"FLAT\" of NOTE, read as NONE (sentence 1, phrase 1,
    // motive 2, note 1); TIE=\"YES\" of NOTE (sentence 1, phrase 1, motive 2, note 1)",
    // with "and 5 more" when not all are listed; "" when none.
    std::string text() const;

    // Counts one part; lists it while fewer than kListed are, composing its text
    // (make() gives the TSkippedElement) only then.
    template <typename Make>
    void add(Make make)
    {
        ++count;
        if (listed.size() < kListed)
            listed.push_back(make());
    }

    std::vector<TSkippedElement> listed;
    int count = 0;
};

// An attribute's name in the list, NAME="value", each cut short when long.
std::string skippedAttributeName(std::string_view name, std::string_view value);
// A text's name in the list, text "its words": on one line, white space between
// its words as one space, cut short when long. "" for white space only, which is
// layout and never listed.
std::string skippedTextName(std::string_view text);
