#pragma once
// The program's two roots and every place under them, spelled once.
//   programFolder(): the user's folder, where the user's pieces, exports, settings,
//                    sets and the program's reports go;
//   dataFolder():    the program's own files, only read: installed under
//                    <prefix>/share/motivo, in the build tree the repository's assets/.
// Each root and each folder place ends in '/', so a path is root + place + name.

#include <string>

// The roots

// The user's folder.
std::string programFolder();
// The program's own files.
std::string dataFolder();
// Sets both roots; called before anything asks for them and before any thread
// starts (the program's start, a test program's temporary folder, a test's
// fixture). Without it both are the current directory at the first call.
void setProgramFolders(const std::string& user, const std::string& data);

// Where the program's roots are: the user's folder in the home folder; the data
// folder <prefix>/share/motivo/ beside <prefix>/bin/<executable> when it holds the
// glyph sheet (an installed or unpacked package, whatever its prefix) or when there
// is no fallback (a missing sheet is then told with that folder), otherwise the
// fallback (the build tree's assets).
std::string userFolderIn(const std::string& home);
std::string dataFolderBeside(const std::string& executable, const std::string& fallback);

// The program's start: sets both roots from the home folder and the program's
// executable (whatever the current folder), and makes the user's folder and its
// sets folder at the first start; a folder that cannot be made shows when the
// first file is saved there.
void fixProgramFolders(const std::string& home, const std::string& executable, const std::string& buildAssets);

// In the user's folder (programFolder())

// The settings.
inline constexpr const char* kConfigFile = "config.xml";
// The user's pieces (File > Open and Save start there).
inline constexpr const char* kDocumentFolder = "mvos/";
// Exported standard MIDI files.
inline constexpr const char* kMidiFolder = "mids/";
// Exported MusicXML scores.
inline constexpr const char* kMusicXmlFolder = "musicxml/";
// The user's instrument sets, one file each; a shipped set comes from the data
// folder's kInstrumentsFolder while the user has none of that name.
inline constexpr const char* kInstrumentsFolder = "instruments/";
// The self-tests' reports and scratch files.
inline constexpr const char* kLogFolder = "logs/";
// The instrument-set self-test's scratch sets.
inline constexpr const char* kInstrumentSetTestFolder = "instruments_test/";
// The copy of the user's piece while a demonstration runs (a file of each window's
// own), and the recorded drags.
inline constexpr const char* kDemoScratchFolder = "dynamichelp/";
// The unsaved piece of each running window, kept a few seconds after each change
// (<host>-<process>-<n>.mvo) and offered at the next start when its copy of the
// program ended without saving or discarding it.
inline constexpr const char* kKeptPieceFolder = "kept/";

// In the data folder (dataFolder())

// The glyph sheet every picture of the program is cut from.
inline constexpr const char* kGlyphSheetFile = "glyphs.bmp";
// The mouse cursors, one picture each.
inline constexpr const char* kCursorFolder = "cursors/";
// The General MIDI catalogues the instrument editor lists.
inline constexpr const char* kInstrumentCatalogueFile = "instruments.xml";
inline constexpr const char* kDrumCatalogueFile = "drums.xml";
// The shipped instrument sets (the default set) sit in kInstrumentsFolder.
// The demonstrations' pieces, scripts and caption pages.
inline constexpr const char* kDynamicHelpFolder = "dynamichelp/";
// The program's icon, one picture per size (motivo-<size>.png).
inline constexpr const char* kIconFolder = "icons/";
// The HTML manual and its contents page.
inline constexpr const char* kManualFolder = "manual/";
inline constexpr const char* kManualContentsPage = "manual/table_of_contents.html";
