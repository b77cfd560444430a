/*
 * Writes randomized instrument sets to files, reads each into a fresh object and compares the two.
 * Every pass has its own file name, so pass 3 uses instr_3 plus the bundle's extension. The first
 * set that comes back incomplete or different is recorded in the verdict and ends the run with
 * false.
 */
#include "app/selftest/InstrumentSetRoundTrips.h"

#include "app/background/RunVerdict.h"
#include "model/FileResult.h"
#include "model/MessageBundle.h"
#include "model/Utilities.h"
#include "sound/InstrumentConf.h"

#include <filesystem>

bool testInstrumentSets(const TMessageBundle& bundle, TRunVerdict& verdict)
{
    namespace fs = std::filesystem;
    // A folder of its own: the user's sets, whatever their names, stay untouched.
    const std::string folder = programFolder() + kInstrumentSetTestFolder;
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    for (int pass = 0; pass < kInstrumentSetTestPasses; ++pass) {
        TInstrumentConf written;
        written.randomize();
        const std::string path = folder + "instr_" + intToString(pass) + bundle.getText("instr file extension");
        showFailure(written.saveToFile(path, bundle));
        TInstrumentConf read;
        const TSetLoadResult loaded = read.loadFromFile(path, bundle);
        showFailure(loaded.failure);
        // Checked before the comparison, so that a set with entries left out is reported by what
        // is missing rather than only as different.
        if (!loaded.skipped.empty()) {
            verdict.fail("pass " + intToString(pass),
                         "the set read from " + path + " leaves out " + loaded.skipped.text());
            return false;
        }
        if (!(read == written)) {
            verdict.fail("pass " + intToString(pass), "the set read from " + path + " differs from the set written");
            return false;
        }
    }
    return true;
}
