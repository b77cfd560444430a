#include "app/window/Config.h"

#include "app/MainWindowFixture.h"

#include "model/MessageBundle.h"
#include "model/ProgramFolders.h"
#include "model/Utilities.h"
#include "sound/InstrumentConf.h"

#include "support/MessageRecorder.h"
#include "support/NullBaseService.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using testing_support::MessageRecorder;

class BundleService : public testing_support::NullBaseService {
public:
    const TMessageBundle* getMessageBundle() override { return &bundle; }

    TEngMessageBundle bundle;
};

// The content of a regular file; none for no file, or a folder in its place.
std::optional<std::string> readFile(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void putFile(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// The file as the writer lays it out; `name` as it stands in the file, escaped.
std::string configFile(const std::string& device, const std::string& name, const std::string& delay)
{
    return "<CONFIG>\n"
           "    <MIDI_DEVICE VALUE=\"" + device + "\"/>\n"
           "    <INSTRUMENT_SCHEME_NAME NAME=\"" + name + "\"/>\n"
           "    <CURSOR_DELAY VALUE=\"" + delay + "\"/>\n"
           "</CONFIG>";
}

struct Settings {
    int midiDevice;
    std::string instrumentSetName;
    int cursorDelay;
};

void expectSettings(const TConfig& config, const Settings& expected)
{
    EXPECT_EQ(config.midiDevice, expected.midiDevice);
    EXPECT_EQ(config.instrumentSetName, expected.instrumentSetName);
    EXPECT_EQ(config.cursorDelay, expected.cursorDelay);
}

// Owns programFolder()/config.xml (the test process's own folder) for one test.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { fs::remove_all(path); }
    void TearDown() override
    {
        std::error_code error;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(path, error);
    }

    // A configuration as the main window has it at start-up.
    TConfig loaded()
    {
        TConfig config(&service);
        config.ensureFile();
        config.load();
        return config;
    }

    // Every name in the program folder: where a leftover temporary would show up.
    std::set<std::string> listing() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    BundleService service;
    const fs::path folder = programFolder();
    const fs::path path = folder / "config.xml";
};

TEST_F(ConfigTest, FirstRunWritesTheFirstRunValues)
{
    TConfig config(&service);
    expectSettings(config, {0, "", 4});
    EXPECT_FALSE(fs::exists(path)) << "the constructor touches no file";

    config.ensureFile();
    expectSettings(config, {0, "Default", 6});
    EXPECT_TRUE(config.hasInstrumentSetName());
    EXPECT_EQ(readFile(path),
              "<CONFIG>\n"
              "    <MIDI_DEVICE VALUE=\"0\"/>\n"
              "    <INSTRUMENT_SCHEME_NAME NAME=\"Default\"/>\n"
              "    <CURSOR_DELAY VALUE=\"6\"/>\n"
              "</CONFIG>");

    // A file that exists, whatever it holds, is left alone, and so are the fields.
    putFile(path, "kept");
    TConfig again(&service);
    again.ensureFile();
    expectSettings(again, {0, "", 4});
    EXPECT_FALSE(again.hasInstrumentSetName());
    EXPECT_EQ(readFile(path), "kept");
}

TEST_F(ConfigTest, SettersRewriteTheWholeFile)
{
    // Each row starts from the first-run settings (0, "Default", 6) with the file
    // removed, so a row that saves nothing leaves no file.
    const struct {
        const char* call;
        std::function<void(TConfig&)> change;
        Settings fields;
        std::optional<std::string> file;
    } cases[] = {
        {"setMidiDevice(2)", [](TConfig& c) { c.setMidiDevice(2); }, {2, "Default", 6},
         configFile("2", "Default", "6")},
        {"setMidiDevice(0), unchanged", [](TConfig& c) { c.setMidiDevice(0); }, {0, "Default", 6},
         configFile("0", "Default", "6")},
        {"setMidiDevice(-1)", [](TConfig& c) { c.setMidiDevice(-1); }, {-1, "Default", 6},
         configFile("-1", "Default", "6")},
        {"setInstrumentSetName(Strings)", [](TConfig& c) { c.setInstrumentSetName("Strings"); },
         {0, "Strings", 6}, configFile("0", "Strings", "6")},
        {"setInstrumentSetName(Default), unchanged", [](TConfig& c) { c.setInstrumentSetName("Default"); },
         {0, "Default", 6}, configFile("0", "Default", "6")},
        {"setInstrumentSetName()", [](TConfig& c) { c.setInstrumentSetName(""); }, {0, "", 6},
         configFile("0", "", "6")},
        {"setInstrumentSetName(R&B <\"x\">)", [](TConfig& c) { c.setInstrumentSetName("R&B <\"x\">"); },
         {0, "R&B <\"x\">", 6}, configFile("0", "R&#38;B &#60;&#34;x&#34;&#62;", "6")},
        {"setCursorDelay(1)", [](TConfig& c) { c.setCursorDelay(1); }, {0, "Default", 1},
         configFile("0", "Default", "1")},
        {"setCursorDelay(9), not clamped", [](TConfig& c) { c.setCursorDelay(9); }, {0, "Default", 9},
         configFile("0", "Default", "9")},
        {"setCursorDelay(6), unchanged", [](TConfig& c) { c.setCursorDelay(6); }, {0, "Default", 6},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        fs::remove(path);
        TConfig config = loaded();
        expectSettings(config, {0, "Default", 6});
        ASSERT_TRUE(fs::remove(path));
        c.change(config);
        expectSettings(config, c.fields);
        EXPECT_EQ(readFile(path), c.file);
    }
}

TEST_F(ConfigTest, LoadReadsTheFile)
{
    const struct {
        const char* what;
        std::string file;
        Settings expected;
    } cases[] = {
        {"as written", configFile("3", "Strings", "2"), {3, "Strings", 2}},
        {"another root name", "<SETTINGS><MIDI_DEVICE VALUE=\"1\"/><CURSOR_DELAY VALUE=\"5\"/></SETTINGS>",
         {1, "", 5}},
        {"no CURSOR_DELAY", "<CONFIG><MIDI_DEVICE VALUE=\"2\"/><INSTRUMENT_SCHEME_NAME NAME=\"Brass\"/></CONFIG>",
         {2, "Brass", 4}},
        {"no attributes", "<CONFIG><MIDI_DEVICE/><INSTRUMENT_SCHEME_NAME/><CURSOR_DELAY/></CONFIG>", {0, "", 4}},
        {"no children", "<CONFIG/>", {0, "", 4}},
        {"later elements override",
         "<CONFIG><CURSOR_DELAY VALUE=\"2\"/><MIDI_DEVICE VALUE=\"1\"/><CURSOR_DELAY VALUE=\"3\"/>"
         "<MIDI_DEVICE/></CONFIG>",
         {0, "", 3}},
        {"names match exactly",
         "<CONFIG><cursor_delay VALUE=\"2\"/><MIDI_DEVICE value=\"1\"/><INSTRUMENT_SCHEME_NAME Name=\"x\"/>"
         "</CONFIG>",
         {0, "", 4}},
        {"other nodes skipped",
         "<CONFIG>text<OTHER VALUE=\"not a number\"/><!-- note --><CURSOR_DELAY VALUE=\"7\"/>"
         "<GROUP><MIDI_DEVICE VALUE=\"5\"/></GROUP></CONFIG>",
         {0, "", 7}},
        {"no range test", configFile("-4", "", "9"), {-4, "", 9}},
        {"references decoded", configFile("1", "R&amp;B &#38; &#x263A;", "1"), {1, "R&B & \u263A", 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putFile(path, c.file);
        // Fields that differ from the defaults: whatever the file lacks takes the
        // constructor default, not the value before the load.
        TConfig config(&service);
        config.midiDevice = 8;
        config.instrumentSetName = "Before";
        config.cursorDelay = 1;
        config.load();
        expectSettings(config, c.expected);
        EXPECT_EQ(readFile(path), c.file);
    }
}

TEST_F(ConfigTest, UnreadableFileGivesTheConstructorDefaultsAndStaysAsItIs)
{
    const struct {
        const char* what;
        std::optional<std::string> file;  // none: no file
    } cases[] = {
        {"no file", std::nullopt},
        {"empty file", ""},
        {"not XML", "MIDI_DEVICE=1\nCURSOR_DELAY=5\n"},
        {"not well-formed", "<CONFIG>\n    <MIDI_DEVICE VALUE=\"1\"/>\n"},
        {"device not a number", configFile("one", "Strings", "5")},
        {"device with a blank", configFile(" 1", "Strings", "5")},
        {"delay not an integer", configFile("1", "Strings", "4.5")},
        {"delay in hexadecimal", configFile("1", "Strings", "0x5")},
        {"delay too big for an int", configFile("1", "Strings", "99999999999")},
        {"last of several elements not a number",
         "<CONFIG><MIDI_DEVICE VALUE=\"1\"/><INSTRUMENT_SCHEME_NAME NAME=\"Strings\"/>"
         "<CURSOR_DELAY VALUE=\"5\"/><MIDI_DEVICE VALUE=\"\"/></CONFIG>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        if (c.file)
            putFile(path, *c.file);
        MessageRecorder recorder;
        TConfig config(&service);
        config.midiDevice = 8;
        config.instrumentSetName = "Before";
        config.cursorDelay = 1;
        config.load();
        expectSettings(config, {0, "", 4});
        EXPECT_FALSE(config.hasInstrumentSetName());
        EXPECT_EQ(readFile(path), c.file);
        EXPECT_TRUE(recorder.messages.empty());
    }
}

// Whatever name the writer is given, the file stays well-formed (the other two
// settings read back); a name that is a valid file name reads back unchanged, any
// other as no set, so that no name leads outside the set folder.
TEST_F(ConfigTest, SetNamesReadBackUnchangedOrAsNoSet)
{
    const struct {
        std::string name;
        bool kept;
    } cases[] = {
        {"R&B", true},
        {"&#38; &amp; &", true},
        {"M\u00FCller \u2013 Streicher \u266A", true},
        {"\u65E5\u672C\u8A9E", true},
        {"\U0001D11E clef", true},
        {"  blanks around  ", true},
        {"it's", true},
        {std::string(215, 'a'), true},
        {"a<b>c", false},
        {"say \"hi\" and 'bye'", false},
        {"tab\there", false},
        {"line\nbreak\r\nand return", false},
        {"bell\a and escape\x1B", false},
        {"]]> ?> -->", false},
        {"../outside", false},
        {"../../outside", false},
        {"..", false},
        {".", false},
        {"sub/set", false},
        {"..\\outside", false},
        {"C:set", false},
        {std::string(216, 'a'), false},
        {[] {  // 126 two-byte characters: with ".xml" beyond the file system's 255 bytes
             std::string name;
             for (int i = 0; i < 126; ++i)
                 name += "\u00e9";
             return name;
         }(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TConfig writer(&service);
        writer.setMidiDevice(3);
        writer.setCursorDelay(2);
        writer.setInstrumentSetName(c.name);
        TConfig reader(&service);
        reader.instrumentSetName = "Before";
        reader.load();
        expectSettings(reader, {3, c.kept ? c.name : "", 2});
        EXPECT_EQ(reader.hasInstrumentSetName(), c.kept);
    }
}

// How a configuration becomes impossible to write; permissions do not stop root.
struct Unwritable {
    const char* what;
    bool needsPermissions;
    std::function<void(const fs::path& folder, const fs::path& file)> apply;
};

// Names the row in the test's output instead of dumping its bytes.
void PrintTo(const Unwritable& setup, std::ostream* out)
{
    *out << setup.what;
}

class UnwritableConfigTest : public ConfigTest, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableConfigTest, ChangesHoldForTheRunWithoutAMessage)
{
    const Unwritable& setup = GetParam();
    if (setup.needsPermissions && ::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    loaded();  // config.xml with the first-run settings, unless the setup replaces it
    setup.apply(folder, path);
    const std::optional<std::string> before = readFile(path);
    const std::set<std::string> names = listing();

    MessageRecorder recorder;
    TConfig config = loaded();
    config.setMidiDevice(3);
    config.setInstrumentSetName("Strings");
    config.setCursorDelay(2);
    expectSettings(config, {3, "Strings", 2});
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(listing(), names);

    // The next start reads what the file held before.
    TConfig next = loaded();
    if (before)
        expectSettings(next, {0, "Default", 6});
    else
        expectSettings(next, {0, "", 4});
}

INSTANTIATE_TEST_SUITE_P(
    Setups, UnwritableConfigTest,
    ::testing::Values(
        Unwritable{"ReadOnlyFile", true,
                   [](const fs::path&, const fs::path& file) {
                       fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                   }},
        Unwritable{"ReadOnlyFolder", true,
                   [](const fs::path& folder, const fs::path&) {
                       fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
                   }},
        Unwritable{"FolderInItsPlace", false,
                   [](const fs::path&, const fs::path& file) {
                       fs::remove(file);
                       fs::create_directory(file);
                   }}),
    [](const ::testing::TestParamInfo<Unwritable>& info) { return std::string(info.param.what); });

TEST_F(ConfigTest, FirstRunInAFolderThatCannotBeWrittenLoadsTheConstructorDefaults)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    MessageRecorder recorder;
    TConfig config = loaded();
    expectSettings(config, {0, "", 4});
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(recorder.messages.empty());
}

// A set name that leads out of the set folder: the main window starts on the
// default set, with no name, and reads no file; a set of that name in its folder
// is not taken either.
class ConfiguredSetNameTest : public app_test::MainWindowTest {};

TEST_F(ConfiguredSetNameTest, ANameOutsideTheSetFolderGivesTheDefaultSet)
{
    const TEngMessageBundle bundle;
    TInstrumentConf other;
    other.setMelodyVoice(40);
    other.setChordVolume(33);
    fs::create_directories(fs::path(programFolder()) / kInstrumentsFolder / "sub");
    // A file beside the set folder, one inside a folder of it, and a set named like the folder.
    ASSERT_TRUE(other.saveToFile(programFolder() + "outside.xml", bundle));
    ASSERT_TRUE(other.saveToFile(programFolder() + kInstrumentsFolder + "sub/inner.xml", bundle));
    for (const std::string name : {"../outside", "sub/inner", "..\\outside", "../../outside"}) {
        SCOPED_TRACE(name);
        app_test::writeFile(app_test::configPath(), app_test::configText(0, name, 6));
        MessageRecorder messages;
        TMainWindow window;
        EXPECT_EQ(*window.getInstrumentConf(), TInstrumentConf());
        EXPECT_EQ(probe(window).config().instrumentSetName, "");
        EXPECT_FALSE(probe(window).config().hasInstrumentSetName());
        EXPECT_EQ(probe(window).instrList()->currentIndex(), -1);
        EXPECT_TRUE(messages.messages.empty());
    }
}

// The first run names the set "Default"; the shipped file of that set must be what
// the program's writer and the generator beside the assets write today.
TEST(ShippedDefaultSet, IsWhatTheWriterWrites)
{
    const fs::path shipped = fs::path(MOTIVO_SOURCE_DIR) / "assets" / "instruments" / "Default.xml";
    const std::optional<std::string> expected = readFile(shipped);
    ASSERT_TRUE(expected) << shipped;

    const TEngMessageBundle bundle;
    const fs::path instruments = fs::path(programFolder()) / kInstrumentsFolder;
    fs::create_directory(instruments);
    MessageRecorder recorder;
    ASSERT_TRUE(TInstrumentConf().save("Default", bundle));
    EXPECT_EQ(readFile(instruments / "Default.xml"), expected);
    TInstrumentConf read;
    read.randomize();
    ASSERT_TRUE(read.load("Default", bundle));
    EXPECT_TRUE(read == TInstrumentConf());
    EXPECT_TRUE(recorder.messages.empty());

    const fs::path generated = fs::path(programFolder()) / "generated";
    const std::string command =
        std::string("'") + MOTIVO_DEFAULT_SET_GENERATOR + "' '" + generated.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(readFile(generated / "instruments" / "Default.xml"), expected);

    fs::remove_all(instruments);
    fs::remove_all(generated);
}

}  // namespace
