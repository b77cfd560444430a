/*
 * Checks the free helpers: file names, number texts, greatest common divisors, MIDI byte
 * encodings, staff geometry, colours, cursor delay, folders and instance tracing. Most tests are
 * tables of inputs and exact results. A few change state shared by the whole process, the current
 * folder or the trace observer, and restore it before they end.
 */
#include "model/Utilities.h"

#include "model/Key.h"
#include "model/Measure.h"
#include "model/MessageBundle.h"
#include "model/Player.h"
#include "platform/Convert.h"
#include "platform/MessageBox.h"

#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string repeat(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

TEST(Utilities, IsValidFileName)
{
    // The limit of 215 counts characters, not bytes, so 215 two-byte letters pass. A name of one
    // or two dots alone is refused, while "..piano" is allowed; control characters are refused
    // like the reserved signs.
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"", true},
        {"Strings and Horn", true},
        {std::string(215, 'a'), true},
        {std::string(216, 'a'), false},
        {repeat("\u00e9", 215), true},   // 430 bytes, 215 characters
        {repeat("\u00e9", 216), false},
        {"a:b", false}, {"a|b", false}, {"a\\b", false}, {"a/b", false}, {"a*b", false},
        {"a?b", false}, {"a\"b", false}, {"a<b", false}, {"a>b", false},
        {".", false}, {"..", false}, {"..piano", true}, {"tab\there", false}, {"line\nbreak", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidFileName(c.name), c.valid) << '"' << c.name << '"';
}

TEST(Utilities, FileNameBytesWithTheExtension)
{
    // This limit counts bytes, 255 with the extension: 251 + 4 just fits. With two-byte letters,
    // 126 make 252 + 4 = 256, too many, and 125 make 254.
    EXPECT_TRUE(fitsFileNameBytes(std::string(251, 'a'), ".xml"));
    EXPECT_FALSE(fitsFileNameBytes(std::string(252, 'a'), ".xml"));
    EXPECT_FALSE(fitsFileNameBytes(repeat("\u00e9", 126), ".xml"));  // 252 bytes
    EXPECT_TRUE(fitsFileNameBytes(repeat("\u00e9", 125), ".xml"));
}

TEST(Utilities, BlankLowerCaseAndIntegerTexts)
{
    EXPECT_TRUE(isBlank(""));
    EXPECT_TRUE(isBlank("   "));
    EXPECT_FALSE(isBlank(" a "));
    // Only spaces count as blank, not a tab.
    EXPECT_FALSE(isBlank("\t"));
    EXPECT_EQ(toLowerCase("Melody VOICE 1"), "melody voice 1");
    EXPECT_EQ(intToString(-240), "-240");
    EXPECT_EQ(intToString(0), "0");
    EXPECT_EQ(toInt("127"), 127);
    EXPECT_THROW(toInt("12x"), platform::EConvertError);
}

TEST(Utilities, GreatestCommonDivisor)
{
    // Zero is allowed: the divisor of 0 and n is n, and of two zeros it is 0.
    EXPECT_EQ(gcd(0, 0), 0);
    EXPECT_EQ(gcd(0, 7), 7);
    EXPECT_EQ(gcd(60, 90), 30);
    EXPECT_EQ(gcd(90, 60), 30);
    EXPECT_EQ(gcd(7, 13), 1);
    const int durations[] = {120, 90, 60};
    EXPECT_EQ(gcdOfArray(durations, 3), 30);
    const int single[] = {45};
    EXPECT_EQ(gcdOfArray(single, 1), 45);
}

TEST(Utilities, EncodeVarLen)
{
    // Seven bits go into each byte, highest group first, and every byte but the last has its top
    // bit set. 480 = 3 * 128 + 96 gives 0x83, 0x60.
    const struct {
        int value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x81, 0x80, 0x00}},
        {1 << 21, {0x81, 0x80, 0x80, 0x00}},
        {1 << 28, {0x81, 0x80, 0x80, 0x80, 0x00}},
        {480, {0x83, 0x60}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodeVarLen(c.value), c.bytes) << c.value;
}

TEST(Utilities, EncodeInt32BE)
{
    // The highest byte comes first, so the small value 120 sits in the last one.
    EXPECT_EQ(encodeInt32BE(120), (Bytes{0x00, 0x00, 0x00, 0x78}));
    EXPECT_EQ(encodeInt32BE(0x01020304), (Bytes{0x01, 0x02, 0x03, 0x04}));
    EXPECT_EQ(encodeInt32BE(0x7FFFFFFF), (Bytes{0x7F, 0xFF, 0xFF, 0xFF}));
}

TEST(Utilities, StaffGeometry)
{
    // Both edges belong to the rectangle: 19 - 10 + 1 = 10.
    EXPECT_EQ(rectWidth(TRect{10, 20, 19, 49}), 10);
    EXPECT_EQ(rectHeight(TRect{10, 20, 19, 49}), 30);
    // Pitch 6 lies on the given line and each step up is 5 less: 150 - 14 * 5 = 80 for pitch 20.
    EXPECT_EQ(pitchToY(6, 150), 150);
    EXPECT_EQ(pitchToY(20, 150), 80);
    EXPECT_EQ(pitchToY(0, 150), 180);
    EXPECT_EQ(timeToX(0), 19);
    // The first x is 19 and a sixteenth of 30 ticks takes 23: 19 + 8 * 23 = 203. Ticks short of a
    // full sixteenth do not move it, so 29 is still at 19.
    EXPECT_EQ(timeToX(240), 203);
    EXPECT_EQ(timeToX(29), 19);
    // The measure's width is the x of its end.
    EXPECT_EQ(timeToX(TMeasure(3, 60).getLength()), TMeasure(3, 60).getWidth());
}

TEST(Utilities, StemDirection)
{
    for (int position = 0; position < 42; ++position) {
        // The direction changes three times: up to 13, down from 14 to 19, up again from 20 to 25,
        // and down from 26 on.
        const bool up = position <= 13 || (position >= 20 && position <= 25);
        EXPECT_EQ(isStemUp(position), up) << position;
    }
}

TEST(Utilities, Colours)
{
    // Red is in the lowest byte and blue in the highest, so the number reads in the reverse order
    // of the arguments.
    EXPECT_EQ(makeColor(0xD4, 0xD0, 0xC8), 0xC8D0D4u);
    EXPECT_EQ(makeColor(255, 0, 0), 0x0000FFu);
    // The results are those of clearing in each channel the bits set in the amount, not of
    // subtracting it: 50 is 0x32, so 0xD4 becomes 0xC4 and 0xC8, which has none of those bits,
    // stays.
    EXPECT_EQ(darkenColor(makeColor(0xD4, 0xD0, 0xC8), 50), makeColor(0xC4, 0xC0, 0xC8));
    EXPECT_EQ(darkenColor(makeColor(0xFF, 0xFF, 0xFF), 100), makeColor(0x9B, 0x9B, 0x9B));
    EXPECT_EQ(darkenColor(makeColor(0x12, 0x34, 0x56), 0), makeColor(0x12, 0x34, 0x56));
    EXPECT_EQ(darkenColor(makeColor(0x12, 0x34, 0x56), 255), 0u);
}

TEST(Utilities, CursorDelayFromLevel)
{
    // Levels 1 to 7 give 15 minus the level; outside that range the delay is 11, the same as for
    // level 4.
    const int expected[] = {11, 14, 13, 12, 11, 10, 9, 8, 11, 11};  // levels 0..9
    for (int level = 0; level <= 9; ++level)
        EXPECT_EQ(cursorDelayFromLevel(level), expected[level]) << level;
    EXPECT_EQ(cursorDelayFromLevel(-3), 11);
}

TEST(Utilities, ProgramFolderIsFixedAtTheFirstCall)
{
    const std::string first = programFolder();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), '/');
    // Holds only if no other root is set in this process at this point and the current folder is
    // still the one the root was taken from.
    EXPECT_EQ(first, std::filesystem::current_path().string() + "/");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    // A check that does not end the test on failure, so the current folder is restored in any
    // case.
    EXPECT_EQ(programFolder(), first);
    std::filesystem::current_path(before);
}

TEST(Utilities, InstrumentSetPath)
{
    const TEngMessageBundle bundle;
    EXPECT_EQ(instrumentSetPath("Strings", bundle), programFolder() + "instruments/Strings.xml");
}

TEST(Utilities, WindowsVersionClassAndMessagesGoToTheMessageBox)
{
    EXPECT_EQ(windowsVersionClass(), 2);
    testing_support::MessageRecorder recorder;
    showMessage("Unable to open file\nx.xml", "Error");
    EXPECT_EQ(recorder.messages, (std::vector<testing_support::Message>{{"Unable to open file\nx.xml", "Error"}}));
}

TEST(InstanceTracing, FirstAndLastInstanceOfAClassAreTraced)
{
    std::vector<std::string> traced;
    // The observer writes into a local vector, so the previous one has to be put back before this
    // test ends.
    auto previous = replaceTraceObserver([&](TraceKind kind, const std::string& text) {
        if (kind == TraceKind::FirstInstance)
            traced.push_back("+" + text);
        else if (kind == TraceKind::LastInstance)
            traced.push_back("-" + text);
    });
    {
        TMeasure first;
        TMeasure copy(first);
        // Copies count as instances too, yet only the first and the last of a class are traced.
        EXPECT_EQ(TInstanceCounter<"TMeasure">::liveCount(), 2);
        TKey key(0, false);
        TKey keyCopy = key;
        EXPECT_EQ(TInstanceCounter<"TKey">::liveCount(), 2);
    }
    { TPlayer player; }
    replaceTraceObserver(previous);
    // The keys are destroyed before the measures, in reverse order of creation, so "-TKey" comes
    // before "-TMeasure".
    EXPECT_EQ(traced, (std::vector<std::string>{"+TMeasure", "+TKey", "-TKey", "-TMeasure", "+TPlayer", "-TPlayer"}));
    EXPECT_EQ(TInstanceCounter<"TMeasure">::liveCount(), 0);
}

TEST(InstanceTracing, OtherSinksReachTheObserver)
{
    std::vector<std::pair<TraceKind, std::string>> traced;
    auto previous = replaceTraceObserver([&](TraceKind kind, const std::string& text) { traced.emplace_back(kind, text); });
    traceResourceMessage("TResourceFactory::Cache has cleared");
    traceTestMessage("testEffect");
    traceScriptLine("MOVE X=3");
    replaceTraceObserver(previous);
    // Sent after the observer was replaced, so it must not show up in the list below.
    traceTestMessage("discarded");
    // Stops here on a wrong size, as the lines below index the vector.
    ASSERT_EQ(traced.size(), 3u);
    EXPECT_EQ(traced[0], std::make_pair(TraceKind::Resource, std::string("TResourceFactory::Cache has cleared")));
    EXPECT_EQ(traced[1], std::make_pair(TraceKind::Test, std::string("testEffect")));
    EXPECT_EQ(traced[2], std::make_pair(TraceKind::ScriptLine, std::string("MOVE X=3")));
}

}  // namespace
