// Writes the shipped instrument set "Default", the built-in instruments, as
// instruments/Default.xml with the program's own writer, so the asset always
// matches what the program would save. Usage: motivo_make_default_set [program
// folder], by default the assets folder beside this tool.

#include "model/MessageBundle.h"
#include "model/ProgramFolders.h"
#include "model/Utilities.h"
#include "sound/InstrumentConf.h"

#include <filesystem>
#include <iostream>
#include <system_error>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc > 2) {
        std::cerr << "usage: " << argv[0] << " [program folder]\n";
        return 2;
    }
    const fs::path folder = argc == 2 ? fs::path(argv[1]) : fs::path(MOTIVO_ASSETS_DIR);
    std::error_code error;
    fs::create_directories(folder / kInstrumentsFolder, error);
    // The writer finds the program folder as the current directory.
    fs::current_path(folder, error);
    if (error) {
        std::cerr << "cannot use the folder " << folder << ": " << error.message() << "\n";
        return 1;
    }
    const TEngMessageBundle bundle;
    if (!showFailure(TInstrumentConf().save("Default", bundle)))
        return 1;  // said on standard error, where messages go without a window
    std::cout << instrumentSetPath("Default", bundle) << "\n";
    return 0;
}
