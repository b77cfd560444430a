#include "app/selftest/InstrumentSetRoundTrips.h"

#include "app/window/MainWindow.h"
#include "model/Utilities.h"

#include <filesystem>

bool testInstrumentSets(TMainWindow& window)
{
    namespace fs = std::filesystem;
    const TMessageBundle& bundle = *window.getMessageBundle();
    // A folder of its own: the user's sets, whatever their names, stay untouched.
    const std::string folder = programFolder() + kInstrumentSetTestFolder;
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    for (int pass = 0; pass < kInstrumentSetTestPasses; ++pass) {
        TInstrumentConf written;
        written.randomize();
        const std::string path = folder + "instr_" + intToString(pass) + bundle.getText("instr file extension");
        written.saveToFile(path, bundle);
        TInstrumentConf read;
        read.loadFromFile(path, bundle);
        if (!(read == written)) {
            showMessage("The instrument-set self-test failed in pass " + intToString(pass) + ": the set read from\n"
                            + path + "\ndiffers from the set written.",
                        bundle.getText("error"));
            return false;
        }
    }
    return true;
}
