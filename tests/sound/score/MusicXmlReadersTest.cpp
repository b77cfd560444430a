// The exported score as other programs read it: MuseScore 3 and LilyPond (through
// musicxml2ly) read it back and play the same notes at the same times as Motivo's
// own MIDI export of the piece, every voice's; what they show carries one chord
// symbol per change, beams, four voices on the chords' staves and no measure rest
// in a short measure. The score follows the MusicXML 4.0 schema (xmllint) and
// Verovio renders it without an error. The start-up piece comes from the window as
// the user meets it; the others from ReaderPieces.

#include "sound/MidiFileExport.h"
#include "sound/score/MusicXmlExport.h"

#include "model/ProgramFolders.h"
#include "sound/InstrumentCatalogue.h"
#include "sound/InstrumentConf.h"

#include "app/MainWindowFixture.h"
#include "sound/score/MusicXmlScore.h"
#include "sound/score/NotationReadings.h"
#include "sound/score/ReaderPieces.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using namespace musicxml_test;
using app_test::readFile;
using app_test::writeFile;

// Verovio's toolkit, an npm package that scripts/deps.sh test installs.
const std::string kNodeModules = std::string(MOTIVO_SOURCE_DIR) + "/build/node/node_modules/";
// The official W3C XML Schema of MusicXML 4.0 (musicxml.xsd with the xml.xsd and
// xlink.xsd it imports by relative path, from the W3C Music Notation Community
// Group's musicxml repository at tag v4.0), its files whole with their notice and
// README, packed; a test unpacks it into its own folder.
const std::string kSchemaArchive = std::string(MOTIVO_SOURCE_DIR) + "/tests/sound/score/musicxml-4.0.tar.gz";

// Runs a command line through the shell in `folder`, with the temporary files of
// what it starts in the folder's tmp/ (MuseScore leaves its single-instance lock
// behind); its output goes to `log`.
int run(const std::string& folder, const std::string& command, const std::string& log)
{
    fs::create_directories(folder + "tmp");
    const std::string line = "cd " + folder + " && export TMPDIR=" + folder + "tmp && " + command;
    const int status = std::system((line + " >" + log + " 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names of the entries of `folder` that begin with `prefix`.
std::set<std::string> entriesNamed(const std::string& folder, const std::string& prefix)
{
    std::set<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().starts_with(prefix))
            names.insert(entry.path().filename().string());
    return names;
}

bool installed(const std::string& program)
{
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The pieces every reader reads: the window's start-up piece and ReaderPieces'.
std::vector<Piece> readerPieces(const TPeriodData& startup)
{
    std::vector<Piece> pieces{{"startup", startup}};
    for (Piece& piece : keyAndMeterPieces())
        pieces.push_back(std::move(piece));
    for (Piece piece : {longestPiece(), densePiece(), voicingsPiece()})
        pieces.push_back(std::move(piece));
    return pieces;
}

class MusicXmlReadersTest : public app_test::OpenMainWindowTest {
protected:
    void SetUp() override
    {
        OpenMainWindowTest::SetUp();
        folder = programFolder() + "readers/";
        fs::create_directories(folder);
        catalogue.load(kInstrumentCatalogueFile);
        // The start-up piece through the window's own exports.
        ASSERT_TRUE(window->exportMusicXmlFile(folder + "startup.musicxml"));
        ASSERT_TRUE(window->exportMidiFile(folder + "startup.motivo.mid"));
        pieces = readerPieces(*window->getPeriodData());
        for (const Piece& piece : pieces) {
            if (piece.name == "startup")
                continue;
            writeFile(scorePath(piece), buildMusicXml(piece.data, TInstrumentConf(), catalogue));
            writeFile(folder + piece.name + ".motivo.mid", buildMidiFile(piece.data, TInstrumentConf()));
        }
    }

    std::string scorePath(const Piece& piece) const { return folder + piece.name + ".musicxml"; }
    std::string motivoMidi(const Piece& piece) const { return readFile(folder + piece.name + ".motivo.mid"); }

    std::string scores() const
    {
        std::string list;
        for (const Piece& piece : pieces)
            list += " " + scorePath(piece);
        return list;
    }

    std::string folder;
    TInstrumentSet catalogue;
    std::vector<Piece> pieces;
};

// Runs MuseScore once over every piece, in a home of its own so that it writes
// nothing elsewhere; `outputs` are the extensions it writes for each.
int runMuseScore(const std::string& folder, const std::vector<Piece>& pieces, const std::vector<std::string>& outputs,
                 const std::string& log)
{
    const std::string home = folder + "musescore-home/";
    fs::create_directories(home + "run");
    fs::permissions(home + "run", fs::perms::owner_all);
    std::ostringstream job;
    job << "[";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        job << (i ? ",\n" : "") << "{\"in\": \"" << folder << pieces[i].name << ".musicxml\", \"out\": [";
        for (std::size_t j = 0; j < outputs.size(); ++j)
            job << (j ? ", " : "") << "\"" << folder << pieces[i].name << outputs[j] << "\"";
        job << "]}";
    }
    job << "]\n";
    writeFile(folder + "job.json", job.str());
    return run(folder, "HOME=" + home + " XDG_CONFIG_HOME=" + home + "config XDG_DATA_HOME=" + home
                   + "data XDG_CACHE_HOME=" + home + "cache XDG_RUNTIME_DIR=" + home
                   + "run QT_QPA_PLATFORM=offscreen mscore3 -j " + folder + "job.json",
               log);
}

// musicxml2ly over every piece, two at a time; then one LilyPond run over them all,
// to MIDI alone (PNG as well when `typeset`). musicxml2ly's own --midi block copies
// the score's tempo, fractions and all, which LilyPond does not parse: the score's
// \layout gives way to a \midi of its own (its tempo comes from the music's \tempo),
// in which the chord names stay silent, as symbols on a page do, and each voice
// has a channel of its own, so that a unison of two voices sounds twice.
int runLilyPond(const std::string& folder, const std::vector<Piece>& pieces, bool typeset, const std::string& log)
{
    std::string names;
    for (const Piece& piece : pieces)
        names += " " + piece.name;
    const int converted =
        run(folder, "printf '%s\\n'" + names + " | xargs -P 2 -I% musicxml2ly -o %.ly %.musicxml", log);
    if (converted != 0)
        return converted;
    for (const Piece& piece : pieces) {
        const std::string path = folder + piece.name + ".ly";
        std::string ly = readFile(path);
        const std::string layout = "\\layout {}";
        const std::size_t at = ly.rfind(layout);
        if (at == std::string::npos)
            return -1;
        const std::string midi = "\\midi { \\context { \\ChordNames \\remove \"Note_performer\" }"
                                 " \\context { \\Staff \\remove \"Staff_performer\" }"
                                 " \\context { \\Voice \\consists \"Staff_performer\" } }";
        ly.replace(at, layout.size(), typeset ? layout + " " + midi : midi);
        writeFile(path, ly);
    }
    return run(folder, "lilypond -s" + std::string(typeset ? " --png" : "") + names, log);
}

TEST_F(MusicXmlReadersTest, MuseScoreReadsBackTheNotesKeyMeterAndNotationMotivoWrites)
{
    if (!installed("mscore3"))
        GTEST_SKIP() << "MuseScore 3 (mscore3, Debian's musescore3) is not installed: scripts/deps.sh test installs it";
    const std::string log = folder + "musescore.log";
    const std::set<std::string> systemLocksBefore = entriesNamed("/tmp", "qtsingleapp-mscore");
    ASSERT_EQ(runMuseScore(folder, pieces, {".musescore.mid", ".mscx"}, log), 0) << readFile(log);
    // Its single-instance lock stays in the test's folder, none is left in /tmp.
    EXPECT_FALSE(entriesNamed(folder + "tmp", "qtsingleapp-mscore").empty());
    for (const std::string& lock : entriesNamed("/tmp", "qtsingleapp-mscore"))
        EXPECT_TRUE(systemLocksBefore.contains(lock)) << lock << " left in /tmp";

    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.name);
        const TPeriodData& data = piece.data;
        ASSERT_TRUE(fs::exists(folder + piece.name + ".musescore.mid")) << readFile(log);
        const std::vector<Sounding> played = playedAsScored(motivoMidi(piece), data);
        // Its MIDI sounds a unison of the chord instrument once; its notation keeps both.
        EXPECT_EQ(distinct(soundingOf(readFile(folder + piece.name + ".musescore.mid"))), distinct(played));
        // Each line on the instrument the player plays it on: the bass on the set's bass.
        EXPECT_EQ(pitchesByProgram(readFile(folder + piece.name + ".musescore.mid")), pitchesByProgram(motivoMidi(piece)));
        const MscxReading reading = readMscx(folder + piece.name + ".mscx");
        EXPECT_EQ(reading.noteOnsets, static_cast<int>(played.size()));

        EXPECT_EQ(reading.chordSymbols, chordSymbolChanges(data));
        // Over the chords' upper staff, also where its voices rest.
        EXPECT_EQ(reading.chordSymbolStaves, (std::set<int>{2}));
        expectBeams(reading.beamsInMelody, melodyBeams(data));
        // The melody's staff (no notes in the start-up piece), the chords' upper staff
        // with soprano and alto, their lower staff with the tenor, the bass's staff.
        ASSERT_EQ(reading.voicesPerStaff.size(), 4u);
        EXPECT_LE(reading.voicesPerStaff[0], 1);
        EXPECT_EQ(reading.voicesPerStaff[1], 2);
        EXPECT_EQ(reading.voicesPerStaff[2], 1);
        EXPECT_EQ(reading.voicesPerStaff[3], 1);
        EXPECT_FALSE(reading.measureRestInShortMeasure);

        std::string error;
        const auto mscx = platform::XmlDocument::loadFile(folder + piece.name + ".mscx", error);
        ASSERT_TRUE(mscx) << error;
        // The first staff's first key and time signatures.
        XmlNode keySig;
        XmlNode timeSig;
        const std::function<void(const XmlNode&)> find = [&](const XmlNode& node) {
            for (int i = 0; i < node.childCount() && (keySig.isNull() || timeSig.isNull()); ++i) {
                const XmlNode item = node.child(i);
                if (item.name() == "KeySig" && keySig.isNull())
                    keySig = item;
                else if (item.name() == "TimeSig" && timeSig.isNull())
                    timeSig = item;
                else
                    find(item);
            }
        };
        find(mscx->documentElement());
        // MuseScore stores no key signature without accidentals, and so no mode there.
        EXPECT_EQ(keySig.isNull() ? "0" : text(keySig, "accidental"), std::to_string(data.key.getSignature()));
        if (data.key.getSignature() != 0) {
            EXPECT_EQ(text(keySig, "mode"), data.key.isMinor() ? "minor" : "major");
        }
        EXPECT_EQ(text(timeSig, "sigN"), std::to_string(data.measure.getBeatsPerMeasure()));
        EXPECT_EQ(text(timeSig, "sigD"), std::to_string(480 / data.measure.getBeatValue()));
    }
}

// musicxml2ly takes a second a score: every other piece in each half, so that the
// two halves run side by side.
constexpr int kLilyPondHalves = 2;

class LilyPondReaderTest : public MusicXmlReadersTest, public ::testing::WithParamInterface<int> {
protected:
    std::vector<Piece> half() const
    {
        std::vector<Piece> mine;
        for (std::size_t i = static_cast<std::size_t>(GetParam()); i < pieces.size(); i += kLilyPondHalves)
            mine.push_back(pieces[i]);
        return mine;
    }
};

TEST_P(LilyPondReaderTest, ReadsBackTheNotesAndNotationMotivoWrites)
{
    if (!installed("musicxml2ly") || !installed("lilypond"))
        GTEST_SKIP() << "LilyPond (musicxml2ly, Debian's lilypond) is not installed: scripts/deps.sh test installs it";
    const std::string log = folder + "lilypond.log";
    const std::vector<Piece> read = half();
    ASSERT_EQ(runLilyPond(folder, read, false, log), 0) << readFile(log);

    for (const Piece& piece : read) {
        SCOPED_TRACE(piece.name);
        const TPeriodData& data = piece.data;
        ASSERT_TRUE(fs::exists(folder + piece.name + ".midi")) << readFile(log);
        EXPECT_EQ(soundingOf(readFile(folder + piece.name + ".midi")), playedAsScored(motivoMidi(piece), data));

        const LyReading reading = readLy(readFile(folder + piece.name + ".ly"));
        EXPECT_EQ(reading.chordSymbols, chordSymbolChanges(data));
        expectBeams(reading.beamsInMelody, melodyBeams(data));
        EXPECT_EQ(reading.voices, (std::set<std::string>{"PartPOneVoiceOne", "PartPTwoVoiceOne", "PartPTwoVoiceTwo",
                                                          "PartPTwoVoiceFive", "PartPThreeVoiceOne"}));
        EXPECT_FALSE(reading.measureRestInPickup);
        // The tempo in the meter's beat: quarters in 2/4 and 3/4, eighths in 2/8 and 3/8.
        EXPECT_EQ(reading.tempoUnit, std::to_string(480 / data.measure.getBeatValue()));
    }
}

INSTANTIATE_TEST_SUITE_P(Halves, LilyPondReaderTest, ::testing::Range(0, kLilyPondHalves),
                         [](const ::testing::TestParamInfo<int>& half) {
                             return half.param == 0 ? std::string("FirstHalf") : std::string("SecondHalf");
                         });

TEST_F(MusicXmlReadersTest, FollowsTheSchemaAndVerovioRendersIt)
{
    ASSERT_TRUE(fs::exists(kNodeModules + "verovio/package.json"))
        << "Verovio comes with scripts/deps.sh test (an npm package under build/node)";
    const std::string schemaLog = folder + "xmllint.log";
    ASSERT_EQ(run(folder, "tar -xzf " + kSchemaArchive, schemaLog), 0) << readFile(schemaLog);
    EXPECT_EQ(run(folder, "xmllint --noout --nonet --schema musicxml-4.0/musicxml.xsd" + scores(), schemaLog), 0)
        << readFile(schemaLog);

    const std::string renderLog = folder + "verovio.log";
    const std::string renderer = std::string(MOTIVO_SOURCE_DIR) + "/tests/sound/score/render_with_verovio.mjs";
    EXPECT_EQ(run(folder, "node " + renderer + " " + kNodeModules + "verovio" + scores(), renderLog), 0)
        << readFile(renderLog);
}

// Not a test: the start-up piece and the dense piece rendered to PNG by MuseScore
// and by LilyPond for the eye, into the folder MOTIVO_RENDERS names:
//   MOTIVO_RENDERS=/work/renders build/test/tests/motivo_notation_tests
//     --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_RendersForTheEye'
TEST_F(MusicXmlReadersTest, DISABLED_RendersForTheEye)
{
    const char* renders = std::getenv("MOTIVO_RENDERS");
    ASSERT_TRUE(renders) << "MOTIVO_RENDERS names the folder for the pictures";
    std::vector<Piece> shown;
    for (const Piece& piece : pieces)
        if (piece.name == "startup" || piece.name == "dense")
            shown.push_back(piece);
    const std::string log = folder + "renders.log";
    EXPECT_EQ(runMuseScore(folder, shown, {".musescore.png"}, log), 0) << readFile(log);
    EXPECT_EQ(runLilyPond(folder, shown, true, log), 0) << readFile(log);
    // MuseScore writes <name>.musescore-<page>.png, LilyPond <name>.png (or -page<n>.png).
    fs::create_directories(renders);
    for (const Piece& piece : shown) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string file = entry.path().filename().string();
            if (!file.starts_with(piece.name + ".") && !file.starts_with(piece.name + "-"))
                continue;
            const std::string rest = file.substr(piece.name.size());
            if (file.ends_with(".png") && !rest.starts_with(".musescore"))
                fs::copy_file(entry.path(), fs::path(renders) / (piece.name + ".lilypond" + rest), fs::copy_options::overwrite_existing);
            else if (file.ends_with(".png") || rest == ".musicxml")
                fs::copy_file(entry.path(), fs::path(renders) / file, fs::copy_options::overwrite_existing);
        }
    }
}

}  // namespace
