#pragma once
// The text of an instrument-set file, for the set's own save and load
// (InstrumentFiles.cpp): seventeen settings, each in an element of its own with
// one attribute, as every version of the writer has put them.

#include <optional>
#include <string>

class TInstrumentConf;
class TMessageBundle;
struct TSkippedElements;

// The whole file of the set: its voices, volumes and mutes in that order.
std::string instrumentSetText(const TInstrumentConf& set, const TMessageBundle& bundle);

// Reads the file at `path` into `set`, which the caller gives new: a setting the
// file lacks keeps that value. What the file holds that no reader knows (an
// element, an attribute, text) is left out and counted in `skipped`. Refused, the
// reason, a sentence for the musician; `set` and `skipped` are then half-read.
std::optional<std::string> readInstrumentSetFile(const std::string& path, const TMessageBundle& bundle,
                                                 TInstrumentConf& set, TSkippedElements& skipped);
