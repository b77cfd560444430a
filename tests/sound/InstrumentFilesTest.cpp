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
    return {result.message, result.caption};
}

struct CountingListener : TInstrConfListener {
    void instrConfChanged() override { ++calls; }
    int calls = 0;
};

// Owns programFolder()/instruments (the test process's own folder) for one test.
class InstrumentFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(folder);
        fs::create_directory(folder);
    }

    void TearDown() override { fs::remove_all(folder); }

    static void putFile(const fs::path& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }

    static std::string readFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Every path below the folder with the content of its regular files.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> entries;
        if (!fs::exists(folder))
            return entries;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            entries[entry.path().string()] = entry.is_regular_file() ? readFile(entry.path()) : "(not a file)";
        return entries;
    }

    static std::string setFile(const std::string& body)
    {
        return "<INSTRUMENT_CONF>\n" + body + "</INSTRUMENT_CONF>\n";
    }

    const fs::path folder = programFolder() + "instruments";
    TEngMessageBundle bundle;
};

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
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(InstrumentFilesTest, SavedSetsLoadBackExactly)
{
    MessageRecorder recorder;
    for (unsigned seed : {1u, 7u, 2024u}) {
        std::srand(seed);
        TInstrumentConf randomSet;
        randomSet.randomize();
        const TInstrumentConf defaults;

        // Defaults into a randomised set, then the randomised set into defaults.
        ASSERT_TRUE(defaults.save("Default", bundle));
        TInstrumentConf target = randomSet;
        CountingListener listener;
        target.listener = &listener;
        ASSERT_TRUE(target.load("Default", bundle));
        EXPECT_TRUE(target == defaults) << "seed " << seed;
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
    const struct {
        const char* what;
        std::string text;
        Expect expect;  // applied to the set the file was loaded into
    } cases[] = {
        {"other order",
         setFile("<MUTE_DRUM VALUE=\"NO\"/><DRUM_VOLUME VOLUME=\"7\"/><UP_BEAT_DRUM_VOICE PITCH=\"40\"/>"
                 "<MELODY_VOICE PITCH=\"19\"/><MUTE_MELODY VALUE=\"YES\"/><CHORD_VOLUME VOLUME=\"0\"/>"),
         [](TInstrumentConf& s) {
             s.mute[MUTE_DRUM] = false;
             s.volume[DRUM_VOLUME] = 7;
             s.voice[UP_BEAT_DRUM_VOICE] = 40;
             s.voice[MELODY_VOICE] = 19;
             s.mute[MUTE_MELODY] = true;
             s.volume[CHORD_VOLUME] = 0;
         }},
        {"unknown and wrongly cased elements skipped",
         setFile("<PIANO PITCH=\"5\"/><melody_voice PITCH=\"6\"/><Bass_Voice PITCH=\"7\"/>"
                 "<BASS_VOICE PITCH=\"8\" COLOUR=\"red\"/>text<!-- note -->"),
         [](TInstrumentConf& s) { s.voice[BASS_VOICE] = 8; }},
        {"missing elements keep their values", setFile(""), [](TInstrumentConf&) {}},
        {"voice without PITCH becomes 0", setFile("<MELODY_VOICE VOLUME=\"50\"/><DRUM_VOLUME/>"),
         [](TInstrumentConf& s) {
             s.voice[MELODY_VOICE] = 0;
             s.volume[DRUM_VOLUME] = 0;
         }},
        {"repeated element overrides",
         setFile("<CHORD_VOICE PITCH=\"10\"/><CHORD_VOICE PITCH=\"11\"/><MUTE_BASS VALUE=\"YES\"/>"
                 "<MUTE_BASS VALUE=\"NO\"/>"),
         [](TInstrumentConf& s) { s.voice[CHORD_VOICE] = 11; }},
        {"only YES mutes",
         setFile("<MUTE_MELODY VALUE=\"yes\"/><MUTE_CHORD VALUE=\"YES\"/><MUTE_BASS VALUE=\"YES \"/>"
                 "<MUTE_DRUM/>"),
         [](TInstrumentConf& s) {
             s.mute[MUTE_CHORD] = true;
             s.mute[MUTE_DRUM] = false;
         }},
        {"bounds of a data byte", setFile("<BASS_VOICE PITCH=\"0\"/><BASS_VOLUME VOLUME=\"127\"/>"),
         [](TInstrumentConf& s) {
             s.voice[BASS_VOICE] = 0;
             s.volume[BASS_VOLUME] = 127;
         }},
    };
    MessageRecorder recorder;
    for (const auto& c : cases) {
        putFile(folder / "Case.xml", c.text);
        TInstrumentConf set;
        EXPECT_TRUE(set.load("Case", bundle)) << c.what;
        TInstrumentConf expected;
        c.expect(expected);
        EXPECT_TRUE(set == expected) << c.what;
    }
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(InstrumentFilesTest, RefusedFilesLeaveTheSetAsItWas)
{
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"program above 127", setFile("<MELODY_VOICE PITCH=\"5\"/><CHORD_VOICE PITCH=\"128\"/>")},
        {"negative key", setFile("<MELODY_VOICE PITCH=\"5\"/><DRUM_VOICE PITCH=\"-1\"/>")},
        {"volume above 127", setFile("<MELODY_VOICE PITCH=\"5\"/><BASS_VOLUME VOLUME=\"200\"/>")},
        {"beyond int", setFile("<MELODY_VOICE PITCH=\"5\"/><BASS_VOLUME VOLUME=\"99999999999\"/>")},
        {"not a number", setFile("<MELODY_VOICE PITCH=\"5\"/><CHORD_VOICE PITCH=\"12x\"/>")},
        {"empty number", setFile("<MELODY_VOICE PITCH=\"5\"/><CHORD_VOICE PITCH=\"\"/>")},
        {"blank before the number", setFile("<MELODY_VOICE PITCH=\"5\"/><CHORD_VOLUME VOLUME=\" 5\"/>")},
        {"not well-formed", "<INSTRUMENT_CONF><MELODY_VOICE PITCH=\"5\"/>"},
        {"empty file", ""},
        // Well-formed, but no set: it would read as the defaults and report success.
        {"root of another name", "<SET><MELODY_VOICE PITCH=\"3\"/></SET>"},
        {"a piece document", "<PERIOD><MELODY_VOICE PITCH=\"3\"/></PERIOD>"},
    };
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
        EXPECT_EQ(shown(set.load("Broken", bundle)), (Message{"Unable to open file\n" + path, "Error"})) << c.what;
        EXPECT_TRUE(recorder.messages.empty()) << c.what;
        EXPECT_TRUE(set == before) << c.what;
    }
    EXPECT_EQ(set.listener, &listener);
    EXPECT_EQ(listener.calls, 0);
}

// Lines of a saved set moved, copied, dropped and given boundary numbers: a refused
// file leaves the set as it was and reports; an accepted one is saved and reopens
// to the same bytes.
TEST_F(InstrumentFilesTest, MutatedSetsKeepTheSetOrRoundTrip)
{
    std::srand(3);
    TInstrumentConf source;
    source.randomize();
    MessageRecorder quiet;
    ASSERT_TRUE(source.save("Source", bundle));
    const std::vector<std::string> lines =
        testing_support::linesOf(readFile(folder / "Source.xml"), "INSTRUMENT_CONF>");
    testing_support::LineMutations mutations({
        .seed = 15,
        .numbers = {"2147483647", "-2147483648", "-1", "0", "1", "126", "127", "128", "255", "", "YES", "NO"},
    });
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 200; ++round) {
        putFile(folder / "Fuzz.xml",
                "<INSTRUMENT_CONF>\n" + testing_support::joinedLines(mutations.next(lines)) + "</INSTRUMENT_CONF>\n");

        TInstrumentConf set;
        set.setMelodyVoice(70);
        const TInstrumentConf before = set;
        MessageRecorder recorder;
        const TFileResult loaded = set.load("Fuzz", bundle);
        if (loaded) {
            ++accepted;
            ASSERT_TRUE(set.save("Saved", bundle));
            TInstrumentConf reopened;
            ASSERT_TRUE(reopened.load("Saved", bundle)) << "round " << round;
            ASSERT_TRUE(reopened == set) << "round " << round;
            ASSERT_TRUE(reopened.save("Again", bundle));
            ASSERT_EQ(readFile(folder / "Again.xml"), readFile(folder / "Saved.xml")) << "round " << round;
            EXPECT_TRUE(recorder.messages.empty()) << "round " << round;
        } else {
            ++refused;
            EXPECT_EQ(shown(loaded), (Message{"Unable to open file\n" + programFolder() + "instruments/Fuzz.xml", "Error"}))
                << "round " << round;
            ASSERT_TRUE(set == before) << "round " << round;
            EXPECT_TRUE(recorder.messages.empty()) << "round " << round;
        }
    }
    EXPECT_GT(accepted, 20);
    EXPECT_GT(refused, 20);
}

TEST_F(InstrumentFilesTest, NamesThatCannotBeLoaded)
{
    fs::create_directory(folder / "sub");
    putFile(folder / "sub" / "Inner.xml", setFile("<MELODY_VOICE PITCH=\"5\"/>"));
    fs::create_directory(folder / "Folder.xml");
    for (const std::string name : {"Missing", "sub/Inner", "Folder", "..", "a:b"}) {
        MessageRecorder recorder;
        TInstrumentConf set;
        EXPECT_EQ(shown(set.load(name, bundle)),
                  (Message{"Unable to open file\n" + programFolder() + "instruments/" + name + ".xml", "Error"}))
            << name;
        EXPECT_TRUE(recorder.messages.empty()) << name;
        EXPECT_TRUE(set == TInstrumentConf()) << name;
    }
}

TEST_F(InstrumentFilesTest, FailedSavesReportAndKeepWhatWasThere)
{
    fs::create_directory(folder / "sub");
    putFile(folder / "sub" / "Inner.xml", "old inner");
    fs::create_directory(folder / "Folder.xml");
    putFile(folder / "Folder.xml" / "inside", "old inside");
    ASSERT_EQ(::mkfifo((folder / "Pipe.xml").c_str(), 0644), 0);
    const auto before = snapshot();

    TInstrumentConf set;
    set.randomize();
    const std::string names[] = {"sub/Inner", "Folder", "Pipe", "..", ".", "a:b", "tab\there", std::string(216, 'n')};
    for (const std::string& name : names) {
        MessageRecorder recorder;
        EXPECT_EQ(shown(set.save(name, bundle)),
                  (Message{"The error occurs while saving of the file\n" + programFolder() + "instruments/" + name
                               + ".xml",
                           "Error"}))
            << name;
        EXPECT_TRUE(recorder.messages.empty()) << name;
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
    for (const char* file : {"b.xml", "A.xml", "a.xml", "Upper.XML", "mixed.Xml", "notes.txt", "xml", "b.xml.bak"})
        putFile(folder / file, "");
    fs::create_directory(folder / "Folder.xml");
    fs::create_symlink("A.xml", folder / "Linked.xml");

    const TInstrConfList list;
    EXPECT_EQ(list.names, (std::vector<std::string>{"A", "Linked", "Upper", "a", "b", "mixed"}));
    EXPECT_EQ(list.firstName(), "A");

    fs::remove_all(folder);
    const TInstrConfList empty;
    EXPECT_TRUE(empty.names.empty());
    EXPECT_EQ(empty.firstName(), "");
}

TEST_F(InstrumentFilesTest, ASetListedWithAnUpperCaseExtensionLoadsAndSavesInPlace)
{
    TInstrumentConf original;
    original.setMelodyVoice(41);
    ASSERT_TRUE(original.save("Upper", bundle));
    fs::rename(folder / "Upper.xml", folder / "Upper.XML");
    ASSERT_EQ(TInstrConfList().names, std::vector<std::string>{"Upper"});

    TInstrumentConf loaded;
    ASSERT_TRUE(loaded.load("Upper", bundle));
    EXPECT_TRUE(loaded == original);

    loaded.setBassVoice(7);
    ASSERT_TRUE(loaded.save("Upper", bundle));
    EXPECT_EQ(TInstrConfList().names, std::vector<std::string>{"Upper"});  // no second file
    TInstrumentConf again;
    ASSERT_TRUE(again.load("Upper", bundle));
    EXPECT_EQ(again.voice[BASS_VOICE], 7);
}

TEST_F(InstrumentFilesTest, SetNamesCompareWithoutCase)
{
    for (const char* file : {"b.xml", "A.xml", "a.xml", "Piano.xml"})
        putFile(folder / file, "");
    const TInstrConfList list;
    ASSERT_EQ(list.names, (std::vector<std::string>{"A", "Piano", "a", "b"}));

    const struct {
        std::string name;
        bool contained;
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
        InstrumentFilesTest::SetUp();
        fs::remove_all(data);
        fs::create_directories(shipped);
        setProgramFolders(user, data.string());
    }

    void TearDown() override
    {
        setProgramFolders(user, user);
        fs::remove_all(data);
        InstrumentFilesTest::TearDown();
    }

    static TInstrumentConf setWithMelody(int program)
    {
        TInstrumentConf set;
        set.setMelodyVoice(program);
        return set;
    }

    // Writes the set as a shipped file (through a save into the user's folder).
    void ship(const std::string& fileName, const TInstrumentConf& set)
    {
        ASSERT_TRUE(set.saveToFile((shipped / fileName).string(), bundle));
    }

    const std::string user = programFolder();
    const fs::path data = fs::path(programFolder()) / "shipped-data";
    const fs::path shipped = data / "instruments";
};

TEST_F(ShippedInstrumentSetsTest, AShippedSetIsListedAndLoadsUntilTheUserSavesOneOfThatName)
{
    MessageRecorder recorder;
    ship("Default.xml", setWithMelody(12));
    putFile(folder / "Mine.xml", setFile("    <MELODY_VOICE PITCH=\"3\"/>\n"));
    EXPECT_EQ(TInstrConfList().names, (std::vector<std::string>{"Default", "Mine"}));

    TInstrumentConf loaded;
    ASSERT_TRUE(loaded.load("Default", bundle));
    EXPECT_TRUE(loaded == setWithMelody(12));

    // A save goes to the user's folder; the shipped file stays as it was.
    const std::string shippedText = readFile(shipped / "Default.xml");
    ASSERT_TRUE(setWithMelody(30).save("Default", bundle));
    EXPECT_EQ(readFile(shipped / "Default.xml"), shippedText);
    EXPECT_TRUE(fs::exists(folder / "Default.xml"));
    EXPECT_EQ(TInstrConfList().names, (std::vector<std::string>{"Default", "Mine"}));
    ASSERT_TRUE(loaded.load("Default", bundle));
    EXPECT_TRUE(loaded == setWithMelody(30));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ShippedInstrumentSetsTest, TheUsersSetOfTheSameNameInAnyCaseStandsInPlaceOfTheShippedOne)
{
    ship("Default.xml", setWithMelody(12));
    ship("Strings.xml", setWithMelody(48));
    ASSERT_TRUE(setWithMelody(5).saveToFile((folder / "DEFAULT.xml").string(), bundle));

    EXPECT_EQ(TInstrConfList().names, (std::vector<std::string>{"DEFAULT", "Strings"}));
    EXPECT_EQ(instrumentSetFile("default", bundle), (folder / "DEFAULT.xml").string());
    EXPECT_EQ(instrumentSetFile("strings", bundle), (shipped / "Strings.xml").string());
    // What a save writes and a delete removes is never a shipped file.
    EXPECT_EQ(userInstrumentSetFile("Default", bundle), (folder / "DEFAULT.xml").string());
    EXPECT_EQ(userInstrumentSetFile("Strings", bundle), instrumentSetPath("Strings", bundle));
    TInstrumentConf loaded;
    ASSERT_TRUE(loaded.load("Default", bundle));
    EXPECT_TRUE(loaded == setWithMelody(5));
}

TEST(TFindLowerCase, MatchesSameLettersInAnyCase)
{
    const TFindLowerCase find("Strings Ensemble 2");
    EXPECT_EQ(find.lowerName, "strings ensemble 2");
    EXPECT_TRUE(find("STRINGS ensemble 2"));
    EXPECT_TRUE(find("strings ensemble 2"));
    EXPECT_FALSE(find("strings ensemble"));
    EXPECT_FALSE(find("strings ensemble 2 "));
}

}  // namespace
