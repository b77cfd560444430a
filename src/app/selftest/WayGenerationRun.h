#pragma once
// The hidden generation and way self-test: random motives from the generator, put
// through the main window's thirteen way panels at random, every motive checked
// against the rules of a well-formed motive, every step written to a report.

#include "app/background/RunVerdict.h"
#include "model/Motives.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class TChord;
class TEffectMotivePanel;
class TMeasure;
class TScheme;

inline constexpr int kEffectTestWayCount = 13;
inline constexpr int kEffectTestCycles = 100;
using TEffectTestPanels = std::array<std::unique_ptr<TEffectMotivePanel>, kEffectTestWayCount>;

// What breaks the rules in m (pitch range, raised-seventh sign, notes inside the
// content, a bar line crossed only by a note that ends on it, no overlaps); empty
// when m is well formed.
std::string motiveFault(const TMotive& m);
bool checkMotive(const TMotive& m);

// `count` random standard chords, one a measure from tick 0.
void randomChords(const std::vector<TChord>& standardChords, TChordList& out, int count, const TMeasure& measure);
// One random standard chord for each measure of m, into m's own chords.
void randomChordsForMotive(const TScheme& scheme, TMotive& m);

// 100 cycles (selfTestCycles) of generation and development on the panels (in their order of
// creation), reported to reportPath (a report that cannot be written is lost, the
// test runs all the same). True when every motive passed; otherwise the verdict
// fails at the step with what broke, and the cycles stop there.
bool testEffect(const TEffectTestPanels& panels, const std::string& reportPath, TRunVerdict& verdict);
