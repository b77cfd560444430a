// The instrument-set self-test: random sets written and read back, a mismatch
// reported through the run's verdict.

#include "app/selftest/InstrumentSetRoundTrips.h"

#include "app/background/RunVerdict.h"
#include "model/MessageBundle.h"
#include "model/ProgramFolders.h"

#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Both tests clear the scratch folder, give testInstrumentSets a fresh verdict, and then check its
// return value, the verdict and the disk. The first leaves the path free and counts the files
// produced; the second puts a plain file in the way so that pass 0 already fails. They use the
// same path under the program folder, so each removes what it left there before the next one
// starts.
std::string scratchFolder()
{
    return programFolder() + kInstrumentSetTestFolder;
}

TEST(InstrumentSetRoundTrips, EverySetWrittenReadsBackAndTheVerdictStaysClean)
{
    fs::remove_all(scratchFolder());
    const TEngMessageBundle bundle;
    TRunVerdict verdict("testInstruments");
    EXPECT_TRUE(testInstrumentSets(bundle, verdict));
    EXPECT_FALSE(verdict.hasFailed());
    int files = 0;
    // One file per pass must remain, so passes may not share a file name. The iterator throws if
    // the folder was never made.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratchFolder()))
        ++files;
    EXPECT_EQ(files, kInstrumentSetTestPasses);
    fs::remove_all(scratchFolder());
}

TEST(InstrumentSetRoundTrips, ASetThatDoesNotComeBackFailsTheVerdictWithItsPass)
{
    // A file where the scratch folder belongs: no set can be written there.
    fs::remove_all(scratchFolder());
    // This must name the same place as kInstrumentSetTestFolder; if the two drift apart, nothing
    // blocks the run and the test fails.
    const std::string blocker = programFolder() + "instruments_test";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // run starts.
    std::ofstream(blocker) << "not a folder";
    testing_support::MessageRecorder messages;
    const TEngMessageBundle bundle;
    TRunVerdict verdict("testInstruments");
    EXPECT_FALSE(testInstrumentSets(bundle, verdict));
    // The stored failure has no test name and no final full stop; text() adds both, and its
    // argument does not appear when the run has failed.
    EXPECT_EQ(verdict.getFailure(), "pass 0: the set read from " + scratchFolder()
                                        + "instr_0.xml differs from the set written");
    EXPECT_EQ(verdict.text("passed."), "The self-test \"testInstruments\" failed at pass 0: the set read from "
                                           + scratchFolder() + "instr_0.xml differs from the set written.");
    fs::remove(blocker);
}

}  // namespace
