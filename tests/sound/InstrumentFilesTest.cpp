/*
 * Runs the instrument set's file handling against real files in an instruments folder that is
 * emptied and made anew for each fixture test. Tests put raw text into that folder or save a set
 * there, load it by name, and compare the result with a set built in code or with expected message
 * texts. Failures come back as results, and a message recorder checks in many tests that nothing
 * is shown on the way. A second fixture adds a separate data folder of shipped sets by changing
 * the process-wide program folders, which it must set back at the end. The last test covers
 * case-insensitive name matching without any files.
 */
#include "sound/InstrumentConf.h"

#include "model/MessageBundle.h"
#include "model/ProgramFolders.h"
#include "model/Utilities.h"
#include "platform/MessageBox.h"

#include "support/LineMutations.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

namespace {

namespace fs = std::filesystem;

using testing_support::Message;
using testing_support::MessageRecorder;

// What the caller would show of a failure: its text and caption (none for a success).
Message shown(const TFileResult& result)
{
    // Text first, then caption, the same order as the Message literals the tests compare with.
    return {result.message, result.caption};
}

// Counts notifications so that a test can assert that a load, accepted or refused, made none.
struct CountingListener : TInstrConfListener {
    void instrConfChanged() override { ++calls; }
    int calls = 0;
};

// Owns programFolder()/instruments (the test process's own folder) for one test.
class InstrumentFilesTest : public ::testing::Test {
protected:
    // Clearing comes before creating, so files left by a run that ended before TearDown cannot
    // reach the next test.
    void SetUp() override
    {
        fs::remove_all(folder);
        fs::create_directory(folder);
    }

    void TearDown() override { fs::remove_all(folder); }

    static void putFile(const fs::path& path, const std::string& content)
    {
        // Binary mode keeps line ends as given. The temporary stream is closed at the end of this
        // statement, so the whole text is on disk before the caller loads it.
        std::ofstream(path, std::ios::binary) << content;
    }

    static std::string readFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // The empty braces make the end-of-stream iterator, so the string takes all bytes up to
        // the end; a file that cannot be opened gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Every path below the folder with the content of its regular files.
    std::map<std::string, std::string> snapshot() const
    {
        // A map orders the entries by path, so two snapshots compare equal whatever order the
        // directory iterator delivers.
        std::map<std::string, std::string> entries;
        // The iterator's constructor throws for a folder that does not exist; a removed folder
        // counts as an empty snapshot instead.
        if (!fs::exists(folder))
            return entries;
        // Content is read from regular files alone. Opening a named pipe, such as the one in the
        // failed-save test, would block until some process opened it for writing.
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            entries[entry.path().string()] = entry.is_regular_file() ? readFile(entry.path()) : "(not a file)";
        return entries;
    }

    // The body goes in as it is, without a line break after it, so a body in the writer's layout
    // must bring its own.
    static std::string setFile(const std::string& body)
    {
        return "<INSTRUMENT_CONF>\n" + body + "</INSTRUMENT_CONF>\n";
    }

    // The name is appended without a separator, so programFolder() has to end with one. The path
    // is fixed when the fixture is constructed, before any SetUp changes the program folders.
    const fs::path folder = programFolder() + "instruments";
    // The expected texts throughout these tests are this bundle's English ones.
    TEngMessageBundle bundle;
};

// Seven voices, six volumes and four mutes are 17 settings; the root's opening and closing tags
// make 19 lines. The test pins order, indentation and default values together, so a change to any
// of them has to be made here as well.
TEST_F(InstrumentFilesTest, DefaultSetIsWrittenAsNineteenLines)
{
    MessageRecorder recorder;
    ASSERT_TRUE(TInstrumentConf().save("Default", bundle));
    EXPECT_EQ(readFile(folder / "Default.xml"),
              "<INSTRUMENT_CONF>\n"
              "    <MELODY_VOICE PITCH=\"1\"/>\n"
              "    <CHORD_VOICE PITCH=\"89\"/>\n"
              "    <BASS_VOICE PITCH=\"32\"/>\n"
              "    <DRAFT_MELODY_VOICE PITCH=\"93\"/>\n"
              "    <DRAFT_CHORD_VOICE PITCH=\"89\"/>\n"
              "    <DRUM_VOICE PITCH=\"60\"/>\n"
              "    <UP_BEAT_DRUM_VOICE PITCH=\"62\"/>\n"
              "    <MELODY_VOLUME VOLUME=\"110\"/>\n"
              "    <CHORD_VOLUME VOLUME=\"100\"/>\n"
              "    <BASS_VOLUME VOLUME=\"105\"/>\n"
              "    <DRAFT_MELODY_VOLUME VOLUME=\"100\"/>\n"
              "    <DRAFT_CHORD_VOLUME VOLUME=\"90\"/>\n"
              "    <DRUM_VOLUME VOLUME=\"80\"/>\n"
              "    <MUTE_MELODY VALUE=\"NO\"/>\n"
              "    <MUTE_CHORD VALUE=\"NO\"/>\n"
              "    <MUTE_BASS VALUE=\"NO\"/>\n"
              "    <MUTE_DRUM VALUE=\"YES\"/>\n"
              "</INSTRUMENT_CONF>\n");
    // A successful save has to be silent too, not just return a good result.
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(InstrumentFilesTest, SavedSetsLoadBackExactly)
{
    MessageRecorder recorder;
    // Fixed seeds make the random sets repeatable, and the seed is printed with a failure so that
    // the same set can be drawn again.
    for (unsigned seed : {1u, 7u, 2024u}) {
        std::srand(seed);
        TInstrumentConf randomSet;
        randomSet.randomize();
        const TInstrumentConf defaults;

        // Defaults into a randomised set, then the randomised set into defaults.
        ASSERT_TRUE(defaults.save("Default", bundle));
        // Starting from random values shows that the load replaces what was there: a setting it
        // passed over would most likely still differ from the default.
        TInstrumentConf target = randomSet;
        CountingListener listener;
        target.listener = &listener;
        ASSERT_TRUE(target.load("Default", bundle));
        // The target has a listener and the defaults do not have this one, so equality covers the
        // settings and leaves the listener out.
        EXPECT_TRUE(target == defaults) << "seed " << seed;
        // The listener belongs to the object and not to the file: a load keeps the pointer, and it
        // does not call it either.
        EXPECT_EQ(target.listener, &listener);
        EXPECT_EQ(listener.calls, 0);

        ASSERT_TRUE(randomSet.save("Random", bundle));
        TInstrumentConf back;
        ASSERT_TRUE(back.load("Random", bundle));
        EXPECT_TRUE(back == randomSet) << "seed " << seed;
    }
    // Blanks and punctuation outside the file-name rule are kept as they are.
    ASSERT_TRUE(TInstrumentConf().save("Strings & Horn (soft)", bundle));
    EXPECT_TRUE(fs::is_regular_file(folder / "Strings & Horn (soft).xml"));
}

TEST_F(InstrumentFilesTest, ReadingRules)
{
    using Expect = std::function<void(TInstrumentConf&)>;
    // A case states just the changes its text makes to a new set. What it does not mention must
    // therefore come out as the default, even though the loading set starts random.
    const struct {
        const char* what;
        std::string text;
        Expect expect;  // applied to a new set
    } cases[] = {
        {"other order",
         setFile("<MUTE_DRUM VALUE=\"NO\"/><DRUM_VOLUME VOLUME=\"7\"/><UP_BEAT_DRUM_VOICE PITCH=\"40\"/>"
                 "<MELODY_VOICE PITCH=\"19\"/><MUTE_MELODY VALUE=\"YES\"/><CHORD_VOLUME VOLUME=\"0\"/>"),
         [](TInstrumentConf& s) {
             // The six values all differ from the defaults (the metronome's mute is YES there, the
             // drum volume 80, the melody voice 1), so an element ignored because of its unusual
             // position would be noticed.
             s.mute[MUTE_DRUM] = false;
             s.volume[DRUM_VOLUME] = 7;
             s.voice[UP_BEAT_DRUM_VOICE] = 40;
             s.voice[MELODY_VOICE] = 19;
             s.mute[MUTE_MELODY] = true;
             s.volume[CHORD_VOLUME] = 0;
         }},
        // Whatever set was in use before: a file reads the same into any set.
        {"missing elements take a new set's values", setFile(""), [](TInstrumentConf&) {}},
        {"bounds of a data byte", setFile("<BASS_VOICE PITCH=\"0\"/><BASS_VOLUME VOLUME=\"127\"/>"),
         [](TInstrumentConf& s) {
             // Both ends of the range belong to it. The first values outside, -1 and 128, are
             // among the refused files further down.
             s.voice[BASS_VOICE] = 0;
             s.volume[BASS_VOLUME] = 127;
         }},
        {"numbers with a sign or leading zeros",
         setFile("<BASS_VOICE PITCH=\"+5\"/><CHORD_VOICE PITCH=\"007\"/><DRUM_VOLUME VOLUME=\"-0\"/>"),
         [](TInstrumentConf& s) {
             // A sign alone does not spoil a number; the range decides on the value. So "-0" is
             // read as 0 here while "-1" is refused, and leading zeros do not make "007" anything
             // but 7.
             s.voice[BASS_VOICE] = 5;
             s.voice[CHORD_VOICE] = 7;
             s.volume[DRUM_VOLUME] = 0;
         }},
        {"both mute words", setFile("<MUTE_DRUM VALUE=\"NO\"/><MUTE_BASS VALUE=\"YES\"/>"),
         [](TInstrumentConf& s) {
             s.mute[MUTE_DRUM] = false;
             s.mute[MUTE_BASS] = true;
         }},
        {"comments and layout", setFile("<!-- mine -->\n\t<MELODY_VOICE PITCH=\"9\"/><?note x?>"),
         [](TInstrumentConf& s) { s.voice[MELODY_VOICE] = 9; }},
    };
    MessageRecorder recorder;
    for (const auto& c : cases) {
        putFile(folder / "Case.xml", c.text);
        TInstrumentConf set;
        // Without this the case with no elements would prove nothing, since a load that left
        // missing settings alone would also end with the defaults.
        set.randomize();
        const TSetLoadResult result = set.load("Case", bundle);
        EXPECT_TRUE(result) << c.what << ": " << result.failure.message;
        // Comments, processing instructions and white space between elements are not parts left
        // out; the last case has all three and must list nothing.
        EXPECT_TRUE(result.skipped.empty()) << c.what << ": " << result.skipped.text();
        EXPECT_EQ(set.incompleteFile(), "") << c.what;
        TInstrumentConf expected;
        c.expect(expected);
        EXPECT_TRUE(set == expected) << c.what;
    }
    EXPECT_TRUE(recorder.messages.empty());
}

// What the set leaves out of a file is listed where it stood, and the settings
// around it are read.
TEST_F(InstrumentFilesTest, PartsLeftOutAreListed)
{
    // An element is listed by name, an attribute with its value and element, a text in quotes with
    // its white space reduced to single blanks; the place follows in brackets and "; " separates
    // entries. An element left out stands for its contents, so UNTIL is listed without its BAR.
    // Each text also sets the bass to 8, which the loop uses to see that the settings around the
    // odd part were read.
    const struct {
        const char* what;
        std::string text;
        std::string listed;
    } cases[] = {
        {"unknown element", setFile("<PIANO PITCH=\"5\"/><BASS_VOICE PITCH=\"8\"/>"), "PIANO (the set)"},
        {"element of another case", setFile("<melody_voice PITCH=\"6\"/><Bass_Voice PITCH=\"7\"/><BASS_VOICE PITCH=\"8\"/>"),
         "melody_voice (the set); Bass_Voice (the set)"},
        {"unknown attribute", setFile("<BASS_VOICE PITCH=\"8\" COLOUR=\"red\"/>"),
         "COLOUR=\"red\" of BASS_VOICE (the bass's instrument)"},
        {"attribute of another setting", setFile("<BASS_VOICE VOLUME=\"50\" PITCH=\"8\"/>"),
         "VOLUME=\"50\" of BASS_VOICE (the bass's instrument)"},
        {"attribute of the root", "<INSTRUMENT_CONF VERSION=\"2\"><BASS_VOICE PITCH=\"8\"/></INSTRUMENT_CONF>",
         "VERSION=\"2\" of INSTRUMENT_CONF (the set)"},
        {"text", setFile("<BASS_VOICE PITCH=\"8\"/>strings\n   and  horn"), "text \"strings and horn\" (the set)"},
        {"text in a setting", setFile("<BASS_VOICE PITCH=\"8\">soft</BASS_VOICE>"),
         "text \"soft\" (the bass's instrument)"},
        {"element in a setting", setFile("<MUTE_DRUM VALUE=\"YES\"><UNTIL BAR=\"4\"/></MUTE_DRUM><BASS_VOICE PITCH=\"8\"/>"),
         "UNTIL (the metronome's mute)"},
        {"CDATA", setFile("<BASS_VOICE PITCH=\"8\"/><![CDATA[<x>]]>"), "text \"<x>\" (the set)"},
    };
    // Kept as a string because the result's path and the set's incomplete file are compared
    // character by character.
    const std::string path = folder.string() + "/Case.xml";
    for (const auto& c : cases) {
        putFile(path, c.text);
        TInstrumentConf set;
        MessageRecorder recorder;
        const TSetLoadResult result = set.load("Case", bundle);
        ASSERT_TRUE(result) << c.what << ": " << result.failure.message;
        EXPECT_EQ(result.skipped.text(), c.listed) << c.what;
        EXPECT_EQ(result.path, path) << c.what;
        EXPECT_EQ(set.voice[BASS_VOICE], 8) << c.what;
        EXPECT_EQ(set.incompleteFile(), path) << c.what;
        EXPECT_TRUE(recorder.messages.empty()) << c.what;
    }

    // A flood: the first ten in file order are named, all are counted.
    std::string flood;
    // Thirteen elements are three more than the text names.
    for (int i = 0; i < 13; ++i)
        flood += "<X" + std::to_string(i) + "/>";
    putFile(path, setFile(flood + "<BASS_VOICE PITCH=\"8\"/>"));
    TInstrumentConf set;
    const TSetLoadResult flooded = set.load("Case", bundle);
    ASSERT_TRUE(flooded);
    // The count takes in all 13, while the text stops after X0 to X9 and gives the rest as a
    // number: 13 - 10 = 3.
    EXPECT_EQ(flooded.skipped.count, 13);
    EXPECT_EQ(flooded.skipped.text(), "X0 (the set); X1 (the set); X2 (the set); X3 (the set); X4 (the set); "
                                      "X5 (the set); X6 (the set); X7 (the set); X8 (the set); X9 (the set); and 3 more");
}

// The set remembers a file it was read from with parts left out, for the question
// before a save over it; only a load decides it.
TEST_F(InstrumentFilesTest, TheIncompleteFileIsTheLastReadWithPartsLeftOut)
{
    // The three files stand for the three outcomes: Odd loads with PIANO left out, Whole loads
    // completely, and Broken is refused because 500 is above 127.
    putFile(folder / "Odd.xml", setFile("<PIANO/><MELODY_VOICE PITCH=\"4\"/>"));
    putFile(folder / "Whole.xml", setFile("<MELODY_VOICE PITCH=\"5\"/>"));
    putFile(folder / "Broken.xml", setFile("<MELODY_VOICE PITCH=\"500\"/>"));
    const std::string odd = (folder / "Odd.xml").string();
    TInstrumentConf set;
    ASSERT_TRUE(set.load("Odd", bundle));
    EXPECT_EQ(set.incompleteFile(), odd);
    EXPECT_FALSE(set.load("Broken", bundle));  // a refused file changes nothing
    EXPECT_EQ(set.incompleteFile(), odd);
    // The settings and the remembered path go together: after the refusal both still come from
    // Odd.xml, with the melody at 4 and not 500.
    EXPECT_EQ(set.voice[MELODY_VOICE], 4);
    ASSERT_TRUE(set.save("Copy", bundle));  // a save decides nothing by itself
    EXPECT_EQ(set.incompleteFile(), odd);
    EXPECT_EQ(TInstrumentConf(set).incompleteFile(), "");  // nor does a copy carry it
    TInstrumentConf assigned;
    assigned.load("Odd", bundle).ok();
    // The object remembered Odd.xml before this. Once another set is assigned its settings no
    // longer come from that file, so the path must be gone as well.
    assigned = TInstrumentConf();
    EXPECT_EQ(assigned.incompleteFile(), "");
    // A complete load clears the path that the earlier load of Odd.xml left.
    ASSERT_TRUE(set.load("Whole", bundle));
    EXPECT_EQ(set.incompleteFile(), "");

    // Odd.xml is loaded again before each of the two ways to clear the path, so that there is
    // something to clear each time.
    ASSERT_TRUE(set.load("Odd", bundle));
    set.forgetIncompleteFile();
    EXPECT_EQ(set.incompleteFile(), "");
    ASSERT_TRUE(set.load("Odd", bundle));
    set.resetToDefaults();
    EXPECT_EQ(set.incompleteFile(), "");
}

TEST_F(InstrumentFilesTest, RefusedFilesSayWhyAndLeaveTheSetAsItWas)
{
    // A reason names the setting in the user's words, quotes the value, and ends with the
    // attribute and element. Digits beyond the range of int are still a whole number and fail as
    // out of range, while "12x", an empty value or a leading blank fail as no number. A quoted
    // value is cut after 40 characters, so 60 sevens show as 40 and "...".
    const struct {
        const char* what;
        std::string text;
        std::string reason;
    } cases[] = {
        // A word that is no mute was read as NO and written back so.
        {"mute word in small letters", setFile("<MUTE_DRUM VALUE=\"yes\"/>"),
         "The metronome's mute \"yes\" is neither YES nor NO (VALUE of MUTE_DRUM)."},
        {"mute word of another case", setFile("<MUTE_MELODY VALUE=\"No\"/>"),
         "The melody's mute \"No\" is neither YES nor NO (VALUE of MUTE_MELODY)."},
        {"mute word with a blank", setFile("<MUTE_BASS VALUE=\"YES \"/>"),
         "The bass's mute \"YES \" is neither YES nor NO (VALUE of MUTE_BASS)."},
        {"no mute word", setFile("<MUTE_CHORD VALUE=\"\"/>"),
         "The chords' mute \"\" is neither YES nor NO (VALUE of MUTE_CHORD)."},
        {"mute without its attribute", setFile("<MUTE_DRUM/>"),
         "The metronome's mute is missing (MUTE_DRUM has no VALUE)."},
        // The second of two was read and the first dropped.
        {"two chord voices", setFile("<CHORD_VOICE PITCH=\"10\"/><CHORD_VOICE PITCH=\"11\"/>"),
         "The chords' instrument is given twice (CHORD_VOICE)."},
        {"two equal mutes", setFile("<MUTE_BASS VALUE=\"NO\"/><MELODY_VOICE PITCH=\"1\"/><MUTE_BASS VALUE=\"NO\"/>"),
         "The bass's mute is given twice (MUTE_BASS)."},
        // A voice without its attribute read as program 0.
        {"bass without its program", setFile("<BASS_VOICE/>"), "The bass's instrument is missing (BASS_VOICE has no PITCH)."},
        {"volume under another name", setFile("<DRUM_VOLUME PITCH=\"50\"/>"),
         "The metronome's volume is missing (DRUM_VOLUME has no VOLUME)."},
        {"program above 127", setFile("<MELODY_VOICE PITCH=\"5\"/><CHORD_VOICE PITCH=\"128\"/>"),
         "The chords' instrument \"128\" is not one of the General MIDI programs 0 to 127 (PITCH of CHORD_VOICE)."},
        {"negative key", setFile("<DRUM_VOICE PITCH=\"-1\"/>"),
         "The metronome's beat \"-1\" is not one of the percussion keys 0 to 127 (PITCH of DRUM_VOICE)."},
        {"up-beat key above 127", setFile("<UP_BEAT_DRUM_VOICE PITCH=\"200\"/>"),
         "The metronome's up beat \"200\" is not one of the percussion keys 0 to 127 (PITCH of UP_BEAT_DRUM_VOICE)."},
        {"volume above 127", setFile("<DRAFT_CHORD_VOLUME VOLUME=\"200\"/>"),
         "The edit mode's chord volume \"200\" is not a volume from 0 to 127 (VOLUME of DRAFT_CHORD_VOLUME)."},
        {"beyond int", setFile("<BASS_VOLUME VOLUME=\"99999999999\"/>"),
         "The bass's volume \"99999999999\" is not a volume from 0 to 127 (VOLUME of BASS_VOLUME)."},
        {"not a number", setFile("<DRAFT_MELODY_VOICE PITCH=\"12x\"/>"),
         "The edit mode's melody instrument \"12x\" is not a whole number (PITCH of DRAFT_MELODY_VOICE)."},
        {"empty number", setFile("<CHORD_VOICE PITCH=\"\"/>"),
         "The chords' instrument \"\" is not a whole number (PITCH of CHORD_VOICE)."},
        {"blank before the number", setFile("<CHORD_VOLUME VOLUME=\" 5\"/>"),
         "The chords' volume \" 5\" is not a whole number (VOLUME of CHORD_VOLUME)."},
        {"a long value is cut", setFile("<MELODY_VOLUME VOLUME=\"" + std::string(60, '7') + "\"/>"),
         "The melody's volume \"" + std::string(40, '7') + "...\" is not a volume from 0 to 127 (VOLUME of MELODY_VOLUME)."},
        {"not well-formed", "<INSTRUMENT_CONF>\n<MELODY_VOICE PITCH=\"5\"/>\n</INSTRUMENT>\n",
         "The file is not a well-formed XML document (line 3: start-end tags mismatch)."},
        {"empty file", "", "The file is empty."},
        // Well-formed, but no set: it would read as the defaults and report success.
        {"root of another name", "<SET><MELODY_VOICE PITCH=\"3\"/></SET>",
         "The file does not hold an instrument set: it begins with SET, where a set begins with INSTRUMENT_CONF."},
        {"a piece document", "<PERIOD><MELODY_VOICE PITCH=\"3\"/></PERIOD>",
         "The file does not hold an instrument set: it begins with PERIOD, where a set begins with INSTRUMENT_CONF."},
    };
    // Two values differ from the defaults, so both a partly applied file and a reset would be
    // seen. In the case with program 128 a valid melody voice 5 comes first; the melody must still
    // be 70 afterwards, which means that nothing is taken over until the whole file has passed.
    TInstrumentConf set;
    set.setMelodyVoice(70);
    set.setMuteBass(true);
    const TInstrumentConf before = set;
    CountingListener listener;
    set.listener = &listener;
    const std::string path = folder.string() + "/Broken.xml";
    for (const auto& c : cases) {
        putFile(path, c.text);
        MessageRecorder recorder;
        const TSetLoadResult result = set.load("Broken", bundle);
        // The message has three parts on lines of their own: the general text, the full path, and
        // the reason from the table.
        EXPECT_EQ(shown(result.failure), (Message{"Unable to open file\n" + path + "\n" + c.reason, "Error"})) << c.what;
        EXPECT_TRUE(result.skipped.empty()) << c.what;
        EXPECT_TRUE(recorder.messages.empty()) << c.what;
        EXPECT_TRUE(set == before) << c.what;
    }
    // Checked once after all cases, since the counter adds up any call made by any of the refused
    // loads.
    EXPECT_EQ(set.listener, &listener);
    EXPECT_EQ(listener.calls, 0);
}

// Every file the program has written reads back as it was written: the writer has
// put each of the seventeen settings once, with its one attribute, since the first
// version; the shipped set is written by the same writer.
TEST_F(InstrumentFilesTest, TheShippedSetReadsWhole)
{
    // The file is read from the source tree, so the macro must give the root of the checkout.
    const fs::path shipped = fs::path(MOTIVO_SOURCE_DIR) / "assets" / "instruments" / "Default.xml";
    TInstrumentConf set;
    set.randomize();
    // Loading by path bypasses the search for a set's name, so the test's own instruments folder
    // plays no part.
    const TSetLoadResult result = set.loadFromFile(shipped.string(), bundle);
    ASSERT_TRUE(result) << result.failure.message;
    EXPECT_TRUE(result.skipped.empty()) << result.skipped.text();
    // Ties the shipped file to the defaults in code: changing a default value in one of them means
    // changing the other.
    EXPECT_TRUE(set == TInstrumentConf());
}

// Lines of a saved set moved, copied, dropped, given boundary numbers or words, or
// lines no set has put in: a refused file leaves the set as it was and says why; an
// accepted one either lists what it left out or holds nothing a save would change
// (each of its lines is a line of the saved file), and is saved and reopens to the
// same bytes.
TEST_F(InstrumentFilesTest, MutatedSetsKeepTheSetOrRoundTrip)
{
    // Fixes the source set. The mutations have a seed of their own, so the two sequences do not
    // depend on each other.
    std::srand(3);
    TInstrumentConf source;
    source.randomize();
    MessageRecorder quiet;
    ASSERT_TRUE(source.save("Source", bundle));
    // The saved lines but the bass and the metronome's mute, which the copies below
    // give without their value and with a word no set has.
    std::vector<std::string> lines;
    // If these two lines stayed, a copied "<BASS_VOICE/>" or "yes" mute could be refused as given
    // twice, and the refusals for a missing value or an unknown word would be met less often.
    // Fifteen of the seventeen settings remain.
    for (const std::string& line : testing_support::linesOf(readFile(folder / "Source.xml"), "INSTRUMENT_CONF>"))
        if (line.find("<BASS_VOICE") == std::string::npos && line.find("<MUTE_DRUM") == std::string::npos)
            lines.push_back(line);
    // Copies of the set's own lines and one more chord voice (settings given twice),
    // and lines no writer puts.
    std::vector<std::string> copies = lines;
    // Twelve passes over seven odd lines add 84 entries, so that they outnumber the set's own
    // lines in the list of copies.
    for (int weight = 0; weight < 12; ++weight)
        for (const char* odd : {"    <PIANO PITCH=\"3\"/>", "    <MELODY_VOICE PITCH=\"5\" COLOUR=\"red\"/>", "    words",
                                "    <melody_voice PITCH=\"5\"/>", "    <MUTE_DRUM VALUE=\"yes\"/>", "    <BASS_VOICE/>",
                                "    <CHORD_VOICE PITCH=\"11\"/>"})
            copies.push_back(odd);
    // The numbers surround both limits (-1 and 0, 127 and 128) and reach the ends of int, with
    // mute words mixed in so that they also land where numbers belong. They are all spelled as the
    // writer would spell them. An entry such as "007" would load quietly as 7 and then fail the
    // line-by-line comparison below.
    testing_support::LineMutations mutations({
        .seed = 15,
        .copies = copies,
        .value = testing_support::LineMutations::Value::drawn,
        .numbers = {"2147483647", "-2147483648", "-1", "0", "1", "126", "127", "128", "255", "", "YES", "NO", "yes", "No"},
    });
    // A round that runs to its end raises exactly one of these three counters.
    int quietlyAccepted = 0;
    int listed = 0;
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<std::string> mutated = mutations.next(lines);
        // The root's tags are put around the mutated lines here, so the document keeps its root
        // and the changes stay inside it.
        putFile(folder / "Fuzz.xml", "<INSTRUMENT_CONF>\n" + testing_support::joinedLines(mutated) + "</INSTRUMENT_CONF>\n");

        TInstrumentConf set;
        // A value other than the default 1, so that a refused load that reset the set would not go
        // unnoticed.
        set.setMelodyVoice(70);
        const TInstrumentConf before = set;
        MessageRecorder recorder;
        const TSetLoadResult loaded = set.load("Fuzz", bundle);
        EXPECT_TRUE(recorder.messages.empty());
        if (!loaded) {
            ++refused;
            const std::string opening = "Unable to open file\n" + programFolder() + "instruments/Fuzz.xml\n";
            // Searching backwards from position 0 can match at the start alone, so this asks
            // whether the message begins with the opening.
            ASSERT_EQ(loaded.failure.message.rfind(opening, 0), 0u) << loaded.failure.message;
            EXPECT_GT(loaded.failure.message.size(), opening.size()) << "a refusal without its reason";
            // Fatal, unlike the size check above: after a set has been changed by a refused file
            // the further rounds tell nothing new.
            ASSERT_TRUE(set == before);
            continue;
        }
        ASSERT_TRUE(set.save("Saved", bundle));
        const std::string saved = readFile(folder / "Saved.xml");
        // Nothing listed means the user gets no warning, so each line of the file must turn up in
        // the saved text. Its position does not matter, and a dropped line is not looked for,
        // because its setting has simply become the default.
        if (loaded.skipped.empty()) {
            ++quietlyAccepted;
            for (const std::string& line : mutated)
                EXPECT_NE(saved.find(line + "\n"), std::string::npos) << "changed silently: " << line;
        } else {
            ++listed;
        }
        TInstrumentConf reopened;
        const TSetLoadResult again = reopened.load("Saved", bundle);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again.skipped.empty()) << again.skipped.text();
        // The first set may remember an incomplete file while the reopened one does not; equality
        // leaves that path out, as it does the listener.
        ASSERT_TRUE(reopened == set);
        ASSERT_TRUE(reopened.save("Again", bundle));
        // Saving what was just reopened gives the same bytes, so repeated opening and saving does
        // not make a set drift.
        ASSERT_EQ(readFile(folder / "Again.xml"), saved);
    }
    // Guards the test itself. If a change to the mutations made nearly all files fall into one
    // outcome, the checks of the others would hardly run and still pass.
    EXPECT_GT(quietlyAccepted, 20);
    EXPECT_GT(listed, 20);
    EXPECT_GT(refused, 20);
}

TEST_F(InstrumentFilesTest, NamesThatCannotBeLoaded)
{
    // Inner.xml exists and is a valid set, so "sub/Inner" can fail because of its name alone and
    // not because a file is missing.
    fs::create_directory(folder / "sub");
    putFile(folder / "sub" / "Inner.xml", setFile("<MELODY_VOICE PITCH=\"5\"/>"));
    // A folder with a set's file name can be opened but not read, which gives a different reason
    // from the missing file.
    fs::create_directory(folder / "Folder.xml");
    const struct {
        std::string name;
        std::string reason;  // "" for a name that can be no set's
    } cases[] = {
        {"Missing", "\nThe file cannot be opened (No such file or directory)."},
        {"Folder", "\nThe file cannot be read (Is a directory)."},
        {"sub/Inner", ""},
        {"..", ""},
        {"a:b", ""},
    };
    for (const auto& c : cases) {
        MessageRecorder recorder;
        TInstrumentConf set;
        const TSetLoadResult result = set.load(c.name, bundle);
        // The path is reported even for a name that is refused outright. It is plain
        // concatenation, so ".." gives "instruments/...xml".
        const std::string path = programFolder() + "instruments/" + c.name + ".xml";
        EXPECT_EQ(shown(result.failure), (Message{"Unable to open file\n" + path + c.reason, "Error"})) << c.name;
        EXPECT_EQ(result.path, path) << c.name;
        EXPECT_TRUE(recorder.messages.empty()) << c.name;
        EXPECT_TRUE(set == TInstrumentConf()) << c.name;
    }
}

TEST_F(InstrumentFilesTest, FailedSavesReportAndKeepWhatWasThere)
{
    fs::create_directory(folder / "sub");
    putFile(folder / "sub" / "Inner.xml", "old inner");
    fs::create_directory(folder / "Folder.xml");
    // The file inside shows in the snapshot whether the folder was emptied or replaced by the
    // save.
    putFile(folder / "Folder.xml" / "inside", "old inside");
    // A named pipe exists under the name but is no regular file. The save has to refuse it without
    // waiting for a reader, or the test would hang here.
    ASSERT_EQ(::mkfifo((folder / "Pipe.xml").c_str(), 0644), 0);
    const auto before = snapshot();

    TInstrumentConf set;
    set.randomize();
    // These are names with a separator, names taken by something other than a file, dots, a colon,
    // a control character, and one that is too long: 216 characters, or 220 with the extension.
    const std::string names[] = {"sub/Inner", "Folder", "Pipe", "..", ".", "a:b", "tab\there", std::string(216, 'n')};
    for (const std::string& name : names) {
        MessageRecorder recorder;
        EXPECT_EQ(shown(set.save(name, bundle)),
                  (Message{"The error occurs while saving of the file\n" + programFolder() + "instruments/" + name
                               + ".xml",
                           "Error"}))
            << name;
        EXPECT_TRUE(recorder.messages.empty()) << name;
        // Compares the whole folder and not just the target, so a temporary file left behind by a
        // failed save would be found too.
        EXPECT_EQ(snapshot(), before) << name;
    }

    // Without the folder nothing can be saved, and nothing is created.
    fs::remove_all(folder);
    MessageRecorder recorder;
    EXPECT_EQ(shown(set.save("Piano", bundle)),
              (Message{"The error occurs while saving of the file\n" + programFolder() + "instruments/Piano.xml",
                       "Error"}));
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(InstrumentFilesTest, ListHoldsTheSetFilesSorted)
{
    // A.xml and a.xml are meant as two files, which needs a file system that distinguishes case.
    // The extension counts in any case, but it must be the last one and follow a name, so "xml"
    // and "b.xml.bak" stay out.
    for (const char* file : {"b.xml", "A.xml", "a.xml", "Upper.XML", "mixed.Xml", "notes.txt", "xml", "b.xml.bak"})
        putFile(folder / file, "");
    fs::create_directory(folder / "Folder.xml");
    // The link's target is relative to the link's own folder. A link to a regular file is listed,
    // while the folder made above is not.
    fs::create_symlink("A.xml", folder / "Linked.xml");

    const TInstrConfList list;
    // Sorting goes by character code, which puts capitals before small letters: "Upper" comes
    // before "a". The files are empty, so being listed does not depend on the content.
    EXPECT_EQ(list.names, (std::vector<std::string>{"A", "Linked", "Upper", "a", "b", "mixed"}));
    EXPECT_EQ(list.firstName(), "A");

    fs::remove_all(folder);
    // A missing folder is no error for the list; it is empty, and its first name is the empty
    // string.
    const TInstrConfList empty;
    EXPECT_TRUE(empty.names.empty());
    EXPECT_EQ(empty.firstName(), "");
}

TEST_F(InstrumentFilesTest, ASetListedWithAnUpperCaseExtensionLoadsAndSavesInPlace)
{
    TInstrumentConf original;
    original.setMelodyVoice(41);
    ASSERT_TRUE(original.save("Upper", bundle));
    // The program itself writes ".xml", so a file with the other spelling has to be made by
    // renaming.
    fs::rename(folder / "Upper.xml", folder / "Upper.XML");
    ASSERT_EQ(TInstrConfList().names, std::vector<std::string>{"Upper"});

    TInstrumentConf loaded;
    ASSERT_TRUE(loaded.load("Upper", bundle));
    EXPECT_TRUE(loaded == original);

    loaded.setBassVoice(7);
    ASSERT_TRUE(loaded.save("Upper", bundle));
    EXPECT_EQ(TInstrConfList().names, std::vector<std::string>{"Upper"});  // no second file
    TInstrumentConf again;
    // Loading by name must find the file the save has just written; the 7 shows that it was not
    // the older content.
    ASSERT_TRUE(again.load("Upper", bundle));
    EXPECT_EQ(again.voice[BASS_VOICE], 7);
}

TEST_F(InstrumentFilesTest, SetNamesCompareWithoutCase)
{
    for (const char* file : {"b.xml", "A.xml", "a.xml", "Piano.xml"})
        putFile(folder / file, "");
    const TInstrConfList list;
    // The indexes in the table below are positions in this order, so the test stops here if the
    // order is different.
    ASSERT_EQ(list.names, (std::vector<std::string>{"A", "Piano", "a", "b"}));

    const struct {
        std::string name;
        bool contained;
        // "a" gives 0 and not 2: the first match in any case wins, even where a later entry
        // matches exactly. Part of a name such as "pian" does not match, and without a match the
        // index is -1.
        int index;  // the first entry equal without regard to case
    } cases[] = {
        {"A", true, 0}, {"a", true, 0}, {"piano", true, 1}, {"PIANO", true, 1},
        {"B", true, 3}, {"organ", false, -1}, {"", false, -1}, {"pian", false, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.contains(c.name), c.contained) << c.name;
        EXPECT_EQ(list.indexOf(c.name), c.index) << c.name;
    }
}

// The shipped sets in a data folder of their own beside the user's sets, as an
// installed program has them.
class ShippedInstrumentSetsTest : public InstrumentFilesTest {
protected:
    void SetUp() override
    {
        // The base class makes the user's folder first; then the data folder is cleared and
        // created, and only then do the program folders point to it.
        InstrumentFilesTest::SetUp();
        fs::remove_all(data);
        fs::create_directories(shipped);
        setProgramFolders(user, data.string());
    }

    void TearDown() override
    {
        // The folders are state of the whole process. Naming the user's folder for both parts ends
        // the split, so later tests do not look for shipped sets in a folder that is being
        // removed.
        setProgramFolders(user, user);
        fs::remove_all(data);
        InstrumentFilesTest::TearDown();
    }

    // Sets that differ in the melody voice alone let a test tell by one number which file was
    // loaded.
    static TInstrumentConf setWithMelody(int program)
    {
        TInstrumentConf set;
        set.setMelodyVoice(program);
        return set;
    }

    // Writes the set as a shipped file (through a save into the user's folder).
    void ship(const std::string& fileName, const TInstrumentConf& set)
    {
        // saveToFile writes to exactly the path it is given, here in the shipped folder, whereas
        // save takes a name and writes to the user's folder. A failed assertion leaves this helper
        // but not the test that called it.
        ASSERT_TRUE(set.saveToFile((shipped / fileName).string(), bundle));
    }

    // Members are initialised in the order they are declared, so this holds the folder from before
    // SetUp changes it, and shipped can be built from data.
    const std::string user = programFolder();
    const fs::path data = fs::path(programFolder()) / "shipped-data";
    const fs::path shipped = data / "instruments";
};

TEST_F(ShippedInstrumentSetsTest, AShippedSetIsListedAndLoadsUntilTheUserSavesOneOfThatName)
{
    MessageRecorder recorder;
    ship("Default.xml", setWithMelody(12));
    putFile(folder / "Mine.xml", setFile("    <MELODY_VOICE PITCH=\"3\"/>\n"));
    // One list covers both folders: Default comes from the shipped one and Mine from the user's.
    EXPECT_EQ(TInstrConfList().names, (std::vector<std::string>{"Default", "Mine"}));

    TInstrumentConf loaded;
    ASSERT_TRUE(loaded.load("Default", bundle));
    EXPECT_TRUE(loaded == setWithMelody(12));

    // A save goes to the user's folder; the shipped file stays as it was.
    const std::string shippedText = readFile(shipped / "Default.xml");
    ASSERT_TRUE(setWithMelody(30).save("Default", bundle));
    EXPECT_EQ(readFile(shipped / "Default.xml"), shippedText);
    EXPECT_TRUE(fs::exists(folder / "Default.xml"));
    // The name now exists in both folders but is listed once, and the load below takes the user's
    // 30 instead of the shipped 12.
    EXPECT_EQ(TInstrConfList().names, (std::vector<std::string>{"Default", "Mine"}));
    ASSERT_TRUE(loaded.load("Default", bundle));
    EXPECT_TRUE(loaded == setWithMelody(30));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ShippedInstrumentSetsTest, TheUsersSetOfTheSameNameInAnyCaseStandsInPlaceOfTheShippedOne)
{
    ship("Default.xml", setWithMelody(12));
    ship("Strings.xml", setWithMelody(48));
    // Written by path to get a spelling that differs from the shipped file's; a save by name would
    // leave the spelling to the lookup.
    ASSERT_TRUE(setWithMelody(5).saveToFile((folder / "DEFAULT.xml").string(), bundle));

    // The user's spelling appears in the list, and the shipped "Default" is covered by it although
    // the letters differ in case.
    EXPECT_EQ(TInstrConfList().names, (std::vector<std::string>{"DEFAULT", "Strings"}));
    EXPECT_EQ(instrumentSetFile("default", bundle), (folder / "DEFAULT.xml").string());
    EXPECT_EQ(instrumentSetFile("strings", bundle), (shipped / "Strings.xml").string());
    // What a save writes and a delete removes is never a shipped file.
    EXPECT_EQ(userInstrumentSetFile("Default", bundle), (folder / "DEFAULT.xml").string());
    // The user has no Strings set, so the answer is the path where a new one would be saved and
    // not the shipped file that a load would read.
    EXPECT_EQ(userInstrumentSetFile("Strings", bundle), instrumentSetPath("Strings", bundle));
    TInstrumentConf loaded;
    ASSERT_TRUE(loaded.load("Default", bundle));
    EXPECT_TRUE(loaded == setWithMelody(5));
}

TEST(TFindLowerCase, MatchesSameLettersInAnyCase)
{
    // The name is turned to small letters once, on construction; a candidate then has to match it
    // over its full length, so a missing "2" or a trailing blank makes it a different name.
    const TFindLowerCase find("Strings Ensemble 2");
    EXPECT_EQ(find.lowerName, "strings ensemble 2");
    EXPECT_TRUE(find("STRINGS ensemble 2"));
    EXPECT_TRUE(find("strings ensemble 2"));
    EXPECT_FALSE(find("strings ensemble"));
    EXPECT_FALSE(find("strings ensemble 2 "));
}

}  // namespace
