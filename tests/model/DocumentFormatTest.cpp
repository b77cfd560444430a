#include "model/DocumentFile.h"

#include "model/Composition.h"
#include "model/MessageBundle.h"

#include "support/LineMutations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The example piece: 2/4, G minor, tempo 100, one sentence of one phrase "A" with
// one motive holding one chord and two notes.
TPeriodData examplePeriod()
{
    TPeriodData period;
    period.key = TKey(-2, true);
    period.sentences.emplace_back();
    period.sentences[0].phrases.emplace_back(1, 5, period.key, period.measure, 0);
    TMotive& motive = period.sentences[0].phrases[0].motives[0];
    TChord tonic = createTonicThreeChord();
    const int voices[4] = {24, 19, 14, 10};
    tonic.setVoices(voices);
    motive.chords.push_back(tonic);
    TNote first(0, 24, 120);
    TNote second(120, 23, 60);
    second.sign = 1;
    second.chording = false;
    motive.notes = {first, second};
    return period;
}

const char* const kExampleText =
    "<PERIOD>\n"
    "    <MEASURE BEATS_PER_MEASURE=\"2\" BEAT_VALUE=\"QUARTER\"/>\n"
    "    <KEY LAD=\"MINOR\" SIGN=\"-2\"/>\n"
    "    <TEMP VALUE=\"100\"/>\n"
    "    <MOTIVE_TYPE VALUE=\"0\"/>\n"
    "    <SENTENCE>\n"
    "        <PHRASE SUFFIX=\"A\">\n"
    "            <MOTIVE>\n"
    "                <CHORDS>\n"
    "                    <CHORD CHORD_TYPE=\"TONIC_THREE_CHORD\" TIME=\"0\" BASS=\"10\" TENOR=\"14\" ALT=\"19\" SOPRANO=\"24\"/>\n"
    "                </CHORDS>\n"
    "                <NOTES>\n"
    "                    <NOTE TIME=\"0\" PITCH=\"24\" DURATION=\"QUARTER\" SIGN=\"NONE\" CHORDING_NOTE=\"YES\"/>\n"
    "                    <NOTE TIME=\"120\" PITCH=\"23\" DURATION=\"EIGHTH\" SIGN=\"SHARP\" CHORDING_NOTE=\"NO\"/>\n"
    "                </NOTES>\n"
    "            </MOTIVE>\n"
    "        </PHRASE>\n"
    "    </SENTENCE>\n"
    "</PERIOD>";

// A fuller piece: two sentences, an anacrusis, notes end to end, unnamed durations, empty motives.
TPeriodData fullPeriod()
{
    TPeriodData period;
    period.key = TKey(3, false);
    period.measure = TMeasure(3, 120);
    period.zatakt = 120;
    period.tempo = 72;
    for (int s = 0; s < 2; ++s) {
        period.sentences.emplace_back();
        for (int p = 0; p < 2; ++p) {
            period.sentences[s].phrases.emplace_back(2, static_cast<std::uint8_t>(5 + 5 * s + p), period.key,
                                                     period.measure, period.zatakt);
            TMotive& motive = period.sentences[s].phrases[p].motives[0];
            TChord first = createDominantFourChord();
            const int voices[4] = {27, 22, 18, 11};
            first.setVoices(voices);
            TChord second = createChordOfKind(TONIC_SIXTH_CHORD);
            second.time = 360;
            motive.chords = {first, second};
            motive.notes = {TNote(240, 20 + s, 270), TNote(510, 22, 30), TNote(540, 25, 60)};
        }
    }
    return period;
}

struct NameListener : TPeriodDataListener {
    void periodChanged() override { events.push_back("changed"); }
    void tempoChanged(int) override { events.push_back("tempo"); }
    void nameChanged(std::string name) override { events.push_back("name " + name); }
    std::vector<std::string> events;
};

// A piece open in the window: named, with a listener, its text noted, so that a
// refused open can be shown to have left the piece, its name and its listener alone.
struct LivePiece {
    explicit LivePiece(TPeriodData start)
        : period(std::move(start))
    {
        period.name = "mine.mvo";
        period.listener = &listener;
        before = documentText(period);
    }
    LivePiece(const LivePiece&) = delete;
    LivePiece& operator=(const LivePiece&) = delete;

    void expectUntouched(const std::string& where) const
    {
        EXPECT_EQ(documentText(period), before) << where;
        EXPECT_EQ(period.name, "mine.mvo") << where;
        EXPECT_TRUE(listener.events.empty()) << where;
    }

    TPeriodData period;
    NameListener listener;
    std::string before;
};

TEST(DocumentFormat, WritesTheExampleExactly)
{
    EXPECT_EQ(documentText(examplePeriod()), kExampleText);
}

TEST(DocumentFormat, EmptyPeriodAndEmptyMotive)
{
    TPeriodData period;
    EXPECT_EQ(documentText(period),
              "<PERIOD>\n"
              "    <MEASURE BEATS_PER_MEASURE=\"2\" BEAT_VALUE=\"QUARTER\"/>\n"
              "    <KEY LAD=\"MAJOR\" SIGN=\"0\"/>\n"
              "    <TEMP VALUE=\"100\"/>\n"
              "    <MOTIVE_TYPE VALUE=\"0\"/>\n"
              "</PERIOD>");
    std::ostringstream out;
    TMotive().writeXml(out, 3);
    EXPECT_EQ(out.str(),
              "            <MOTIVE>\n"
              "                <CHORDS>\n"
              "                </CHORDS>\n"
              "                <NOTES>\n"
              "                </NOTES>\n"
              "            </MOTIVE>\n");
}

TEST(DocumentFormat, NamedAndUnnamedDurationsAndLetters)
{
    std::ostringstream out;
    TNote(0, 20, 150).writeXml(out, 0);
    TNote(0, 20, 270).writeXml(out, 0);
    TPhraseData(0, 0, TKey(0, false), TMeasure(), 0).writeXml(out, 0);
    EXPECT_EQ(out.str(),
              "<NOTE TIME=\"0\" PITCH=\"20\" DURATION=\"QUARTER_AND_SIXTEENTH\" SIGN=\"NONE\" CHORDING_NOTE=\"YES\"/>\n"
              "<NOTE TIME=\"0\" PITCH=\"20\" DURATION=\"270\" SIGN=\"NONE\" CHORDING_NOTE=\"YES\"/>\n"
              "<PHRASE SUFFIX=\"\">\n"
              "</PHRASE>\n");
}

TEST(DocumentFormat, RoundTripIsByteIdentical)
{
    for (const TPeriodData& original : {examplePeriod(), fullPeriod()}) {
        const std::string text = documentText(original);
        TPeriodData read;
        std::string reason;
        ASSERT_TRUE(readDocumentText(read, text, reason)) << reason;
        EXPECT_EQ(documentText(read), text);
        EXPECT_EQ(read.key, original.key);
        EXPECT_EQ(read.measure.getLength(), original.measure.getLength());
        EXPECT_EQ(read.zatakt, original.zatakt);
        EXPECT_EQ(read.tempo, original.tempo);
        ASSERT_EQ(read.sentences.size(), original.sentences.size());
        for (std::size_t s = 0; s < read.sentences.size(); ++s) {
            const auto& phrases = read.sentences[s].phrases;
            ASSERT_EQ(phrases.size(), original.sentences[s].phrases.size());
            for (std::size_t p = 0; p < phrases.size(); ++p) {
                EXPECT_EQ(phrases[p].count, static_cast<int>(phrases[p].motives.size()));
                EXPECT_EQ(phrases[p].letter, original.sentences[s].phrases[p].letter);
                for (std::size_t m = 0; m < phrases[p].motives.size(); ++m) {
                    const TMotive& motive = phrases[p].motives[m];
                    EXPECT_EQ(motive, original.sentences[s].phrases[p].motives[m]);
                    EXPECT_EQ(motive.zatakt, original.zatakt);
                    EXPECT_EQ(motive.key, original.key);
                }
            }
        }
    }
}

TEST(DocumentFormat, ReadsWhatTheReadersAreLenientAbout)
{
    TPeriodData period;
    period.key = TKey(2, true);
    const std::string text =
        "<PERIOD>"
        "<KEY LAD=\"DORIAN\" SIGN=\"-1\" EXTRA=\"1\"/><MOTIVE_TYPE VALUE=\"QUARTER\"/>"
        "<!-- a comment --> some text"
        "<SENTENCE><PHRASE><MOTIVE><CHORDS>"
        "<CHORD TIME=\"240\" CHORD_TYPE=\"DOMINANT_THREE_CHORD\" SOPRANO=\"20\"/>"
        "<CHORD CHORD_TYPE=\"TONIC_NINTH_CHORD\" TIME=\"240\" BASS=\"3\" ALT=\"9\"/>"
        "</CHORDS><UNKNOWN/></MOTIVE></PHRASE></SENTENCE>"
        "</PERIOD>";
    std::string reason;
    ASSERT_TRUE(readDocumentText(period, text, reason)) << reason;
    // LAD of another word keeps the mode the period had; the motives take the key read.
    EXPECT_EQ(period.key, TKey(-1, true));
    EXPECT_EQ(period.sentences[0].phrases[0].motives[0].key, TKey(-1, true));
    // A phrase without SUFFIX is "A"; a TIME before CHORD_TYPE is lost.
    EXPECT_EQ(period.sentences[0].phrases[0].letter, 5);
    const TMotive& motive = period.sentences[0].phrases[0].motives[0];
    ASSERT_EQ(motive.chords.size(), 2u);
    EXPECT_EQ(motive.chords.front().name, DOMINANT_THREE_CHORD);
    EXPECT_EQ(motive.chords.front().time, 0);
    EXPECT_EQ(motive.chords.front().voices, (TChord::Voices{20, -1, -1, -1}));
    // A kind of no name gives the default chord with the element's time and voices.
    TChord unknown;
    unknown.time = 240;
    unknown.voices[BASS] = 3;
    unknown.voices[ALT] = 9;
    EXPECT_EQ(motive.chords.back(), unknown);
    EXPECT_TRUE(motive.notes.empty());
    // What was accepted is written so that it reads again to the same text.
    const std::string saved = documentText(period);
    TPeriodData again;
    ASSERT_TRUE(readDocumentText(again, saved, reason)) << reason;
    EXPECT_EQ(documentText(again), saved);
}

// Documents the program could not have written, each refused with the period untouched.
TEST(DocumentFormat, RefusesBadDocumentsAndKeepsThePiece)
{
    const std::string good = documentText(examplePeriod());
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Sentences read under 2/8 with a half-note anacrusis; the meter is 3/4 again at the end.
    std::string shiftedSettings = good;
    shiftedSettings.insert(shiftedSettings.rfind("</PERIOD>"), "<MEASURE BEATS_PER_MEASURE=\"3\" BEAT_VALUE=\"QUARTER\"/>");
    shiftedSettings.insert(shiftedSettings.find("<SENTENCE>"),
                           "<MEASURE BEATS_PER_MEASURE=\"3\" BEAT_VALUE=\"QUARTER\"/><MOTIVE_TYPE VALUE=\"HALF\"/>"
                           "<MEASURE BEATS_PER_MEASURE=\"2\" BEAT_VALUE=\"EIGHTH\"/>");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not XML", "hello"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"other root", "<INSTRUMENT_CONF></INSTRUMENT_CONF>"},
        {"root in lower case", replaced("<PERIOD>", "<period>").replace(good.size() - 9, 9, "</period>")},
        {"sign too large", replaced("SIGN=\"-2\"", "SIGN=\"9\"")},
        {"sign not a number", replaced("SIGN=\"-2\"", "SIGN=\"two\"")},
        {"odd meter", replaced("BEATS_PER_MEASURE=\"2\"", "BEATS_PER_MEASURE=\"5\"")},
        {"zero beats", replaced("BEATS_PER_MEASURE=\"2\"", "BEATS_PER_MEASURE=\"0\"")},
        {"beat of a sixteenth", replaced("BEAT_VALUE=\"QUARTER\"", "BEAT_VALUE=\"SIXTEENTH\"")},
        {"sign one past seven sharps", replaced("SIGN=\"-2\"", "SIGN=\"8\"")},
        {"sign one past seven flats", replaced("SIGN=\"-2\"", "SIGN=\"-8\"")},
        {"tempo too slow", replaced("<TEMP VALUE=\"100\"/>", "<TEMP VALUE=\"10\"/>")},
        {"tempo one below the slowest", replaced("<TEMP VALUE=\"100\"/>", "<TEMP VALUE=\"49\"/>")},
        {"tempo one above the fastest", replaced("<TEMP VALUE=\"100\"/>", "<TEMP VALUE=\"151\"/>")},
        {"tempo missing", replaced("<TEMP VALUE=\"100\"/>", "<TEMP/>")},
        {"tempo with trailing text", replaced("<TEMP VALUE=\"100\"/>", "<TEMP VALUE=\"100x\"/>")},
        {"anacrusis of a measure", replaced("<MOTIVE_TYPE VALUE=\"0\"/>", "<MOTIVE_TYPE VALUE=\"HALF\"/>")},
        {"negative anacrusis", replaced("<MOTIVE_TYPE VALUE=\"0\"/>", "<MOTIVE_TYPE VALUE=\"-60\"/>")},
        {"anacrusis off the grid", replaced("<MOTIVE_TYPE VALUE=\"0\"/>", "<MOTIVE_TYPE VALUE=\"45\"/>")},
        {"pitch too high", replaced("PITCH=\"24\"", "PITCH=\"42\"")},
        {"pitch too low", replaced("PITCH=\"24\"", "PITCH=\"-2\"")},
        {"pitch overflowing", replaced("PITCH=\"24\"", "PITCH=\"99999999999\"")},
        {"voice too high", replaced("SOPRANO=\"24\"", "SOPRANO=\"50\"")},
        {"chord without kind", replaced("CHORD_TYPE=\"TONIC_THREE_CHORD\" ", "")},
        {"negative chord time", replaced("TIME=\"0\" BASS", "TIME=\"-240\" BASS")},
        {"zero duration", replaced("DURATION=\"EIGHTH\"", "DURATION=\"0\"")},
        {"duration off the grid", replaced("DURATION=\"EIGHTH\"", "DURATION=\"45\"")},
        {"duration beyond 16 bits", replaced("DURATION=\"EIGHTH\"", "DURATION=\"65580\"")},
        {"rest of no rest value", replaced("DURATION=\"EIGHTH\"", "DURATION=\"-270\"")},
        {"stored rest", replaced("DURATION=\"EIGHTH\"", "DURATION=\"-60\"")},
        {"note without pitch", replaced("PITCH=\"24\"", "PITCH=\"-1\"")},
        {"note missing its pitch", replaced("PITCH=\"24\" ", "")},
        {"note time off the grid", replaced("TIME=\"120\" PITCH", "TIME=\"135\" PITCH")},
        {"note time near the largest int", replaced("TIME=\"120\" PITCH", "TIME=\"2147483600\" PITCH")},
        {"note time the largest int", replaced("TIME=\"120\" PITCH", "TIME=\"2147483647\" PITCH")},
        {"duration the largest int", replaced("DURATION=\"EIGHTH\"", "DURATION=\"2147483647\"")},
        {"chord inside its measure", replaced("TIME=\"0\" BASS", "TIME=\"120\" BASS")},
        {"chord time off the grid", replaced("TIME=\"0\" BASS", "TIME=\"29\" BASS")},
        {"chord time the largest int", replaced("TIME=\"0\" BASS", "TIME=\"2147483647\" BASS")},
        {"measure after a sentence", replaced("</PERIOD>", "<MEASURE BEATS_PER_MEASURE=\"2\" BEAT_VALUE=\"QUARTER\"/></PERIOD>")},
        {"anacrusis after a sentence", replaced("</PERIOD>", "<MOTIVE_TYPE VALUE=\"0\"/></PERIOD>")},
        {"key after a sentence", replaced("</PERIOD>", "<KEY LAD=\"MINOR\" SIGN=\"-2\"/></PERIOD>")},
        {"tempo after a sentence", replaced("</PERIOD>", "<TEMP VALUE=\"100\"/></PERIOD>")},
        {"notes overlapping", replaced("TIME=\"120\" PITCH", "TIME=\"60\" PITCH")},
        {"notes out of order", replaced("TIME=\"120\" PITCH", "TIME=\"0\" PITCH")},
        {"negative note time", replaced("TIME=\"0\" PITCH", "TIME=\"-30\" PITCH")},
        {"note beyond its motive", replaced("TIME=\"120\" PITCH", "TIME=\"100020\" PITCH")},
        {"note ending beyond its motive", replaced("DURATION=\"EIGHTH\"", "DURATION=\"HALF\"")},
        {"chord beyond its motive", replaced("TIME=\"0\" BASS", "TIME=\"240\" BASS")},
        {"anacrusis longer than the measure its motives were read with", shiftedSettings},
        {"two chords in one measure",
         replaced("</CHORDS>", "    <CHORD CHORD_TYPE=\"TONIC_THREE_CHORD\" TIME=\"120\" BASS=\"10\" TENOR=\"14\" "
                               "ALT=\"19\" SOPRANO=\"24\"/>\n</CHORDS>")},
    };
    for (const auto& c : cases) {
        TPeriodData period = fullPeriod();
        const std::string before = documentText(period);
        std::string reason;
        EXPECT_FALSE(readDocumentText(period, c.text, reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
        EXPECT_EQ(documentText(period), before) << c.what;
    }
}

// A bad value of any length is quoted in the reason by a short excerpt only.
TEST(DocumentFormat, ReasonsQuoteShortExcerpts)
{
    const std::string good = documentText(examplePeriod());
    const std::string huge(1 << 20, '7');
    const std::string hugeWord(1 << 20, 'Q');
    const struct {
        const char* what;
        std::string from, to;
    } cases[] = {
        {"huge pitch", "PITCH=\"24\"", "PITCH=\"" + huge + "\""},
        {"huge tempo", "<TEMP VALUE=\"100\"/>", "<TEMP VALUE=\"" + huge + "\"/>"},
        {"huge duration word", "DURATION=\"EIGHTH\"", "DURATION=\"" + hugeWord + "\""},
        {"huge sign word", "SIGN=\"-2\"", "SIGN=\"" + hugeWord + "\""},
        {"huge root name", "PERIOD>", hugeWord + ">"},
    };
    for (const auto& c : cases) {
        std::string text = good;
        text.replace(text.find(c.from), c.from.size(), c.to);
        if (c.from == "PERIOD>")
            text.replace(text.rfind("PERIOD>"), 7, hugeWord + ">");
        TPeriodData period;
        std::string reason;
        EXPECT_FALSE(readDocumentText(period, text, reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
        EXPECT_LT(reason.size(), 400u) << c.what << ": " << reason.substr(0, 400);
    }
}

// At most kMaxDocumentParts sentences, phrases and motives each.
TEST(DocumentFormat, StructureIsCapped)
{
    auto document = [](int sentences, int phrasesEach, int motivesEach) {
        std::string motives, phrases, text = "<PERIOD>";
        for (int m = 0; m < motivesEach; ++m)
            motives += "<MOTIVE/>";
        for (int p = 0; p < phrasesEach; ++p)
            phrases += "<PHRASE>" + motives + "</PHRASE>";
        for (int s = 0; s < sentences; ++s)
            text += "<SENTENCE>" + phrases + "</SENTENCE>";
        return text + "</PERIOD>";
    };
    const int cap = kMaxDocumentParts;
    const struct {
        const char* what;
        std::string text;
        bool accepted;
    } cases[] = {
        {"motives at the cap", document(2, 2, cap / 4), true},
        {"one motive more", document(1, 1, cap + 1), false},
        {"motives over the cap spread out", document(cap / 10, 2, 6), false},
        {"phrases at the cap", document(1, cap, 0), true},
        {"one phrase more", document(1, cap + 1, 0), false},
        {"sentences at the cap", document(cap, 0, 0), true},
        {"one sentence more", document(cap + 1, 0, 0), false},
    };
    for (const auto& c : cases) {
        TPeriodData period = examplePeriod();
        const std::string before = documentText(period);
        std::string reason;
        EXPECT_EQ(readDocumentText(period, c.text, reason), c.accepted) << c.what << ": " << reason;
        if (!c.accepted) {
            EXPECT_EQ(documentText(period), before) << c.what;
        }
    }
}

// Seeded variants of a valid document: none may crash; each is either a piece the
// writer can write again or refused with the piece untouched.
TEST(DocumentFormat, MutatedDocumentsNeverCrash)
{
    const std::string good = documentText(fullPeriod());
    const std::string words[] = {"99999999999", "-1", "42", "0", "HALF", "", "x", "-480", "32767", "<", "\"",
                                 "TONIC_SIXTH_CHORD", "</NOTE>", "&amp;"};
    std::mt19937 random(20261212);
    int accepted = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text = good;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 5) {
            case 0: text.resize(at); break;
            case 1: text[at] = static_cast<char>(random() % 256); break;
            case 2: {
                const auto quote = text.find('"', at);
                const auto end = quote == std::string::npos ? std::string::npos : text.find('"', quote + 1);
                if (end != std::string::npos)
                    text.replace(quote + 1, end - quote - 1, words[random() % std::size(words)]);
                break;
            }
            case 3: {
                const auto a = text.find(' ', at);
                const auto b = a == std::string::npos ? std::string::npos : text.find(' ', a + 1);
                const auto c = b == std::string::npos ? std::string::npos : text.find_first_of(" /", b + 1);
                if (c != std::string::npos)  // swap two neighbouring attributes
                    text = text.substr(0, a + 1) + text.substr(b + 1, c - b - 1) + " " +
                           text.substr(a + 1, b - a - 1) + text.substr(c);
                break;
            }
            default: text.insert(at, words[random() % std::size(words)]); break;
            }
            if (text.empty())
                break;
        }
        TPeriodData period = examplePeriod();
        const std::string before = documentText(period);
        std::string reason;
        if (readDocumentText(period, text, reason)) {
            ++accepted;
            TPeriodData again;
            std::string secondReason;
            EXPECT_TRUE(readDocumentText(again, documentText(period), secondReason)) << secondReason;
            EXPECT_EQ(documentText(again), documentText(period));
        } else {
            EXPECT_EQ(documentText(period), before) << "round " << round;
        }
    }
    EXPECT_GT(accepted, 0);  // some mutations (inside values) keep a valid piece
}

// Opens `text` from a file into a live piece: refused, the piece, its name and its
// listener stay as they were; accepted, the piece saved reopens to the same bytes.
void expectFileRoundTrip(const std::string& text, int round)
{
    const fs::path folder = fs::temp_directory_path() / ("motivo-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    { std::ofstream(folder / "in.mvo", std::ios::binary) << text; }
    TEngMessageBundle bundle;
    LivePiece live(examplePeriod());
    std::string message, reason;
    if (openDocument(live.period, (folder / "in.mvo").string(), bundle, message, reason)) {
        const std::string saved = (folder / "saved.mvo").string();
        ASSERT_TRUE(saveDocument(live.period, saved, bundle, message, reason)) << reason;
        TPeriodData reopened;
        ASSERT_TRUE(openDocument(reopened, saved, bundle, message, reason)) << "round " << round << ": " << reason;
        EXPECT_EQ(documentText(reopened), documentText(live.period)) << "round " << round;
    } else {
        live.expectUntouched("round " + std::to_string(round));
    }
    fs::remove_all(folder);
}

// The lines of a valid document moved, copied, dropped and given boundary numbers.
// Whatever is refused leaves the piece exactly as it was; whatever is accepted is
// saved to a text that reopens to the same bytes.
TEST(DocumentFormat, StructureAwareMutationsKeepThePieceOrRoundTrip)
{
    using testing_support::LineMutations;
    using testing_support::linesOf;
    const std::vector<std::string> base = linesOf(documentText(fullPeriod()), "PERIOD>");
    std::vector<std::string> both = base;  // what copies draw from: both pieces
    for (const std::string& line : linesOf(documentText(examplePeriod()), "PERIOD>"))
        both.push_back(line);
    LineMutations mutations({
        .seed = 15,
        .reorder = LineMutations::Reorder::move,
        .copies = both,
        .numberWeight = 2,
        .value = LineMutations::Value::drawn,
        .numbers = {"2147483647", "2147483600", "-2147483648", "-1", "0", "29", "30", "31", "60", "120", "239",
                    "240", "360", "480", "41", "42", "7", "-7", "8", "50", "151"},
    });
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 1500; ++round) {
        const std::string text = "<PERIOD>\n" + testing_support::joinedLines(mutations.next(base)) + "</PERIOD>";

        TPeriodData period = examplePeriod();
        const std::string before = documentText(period);
        std::string reason;
        if (readDocumentText(period, text, reason)) {
            ++accepted;
            const std::string saved = documentText(period);
            TPeriodData reopened;
            std::string again;
            ASSERT_TRUE(readDocumentText(reopened, saved, again)) << "round " << round << ": " << again << "\n" << text;
            ASSERT_EQ(documentText(reopened), saved) << "round " << round << "\n" << text;
        } else {
            ++refused;
            ASSERT_EQ(documentText(period), before) << "round " << round;
        }
        // Now and then the same through files, as the main window opens and saves.
        if (round % 25 == 0)
            expectFileRoundTrip(text, round);
    }
    // Both sides are exercised, not only refusals.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(refused, 100);
}

struct MarkingListener : TMotiveListener {
    void motiveChanged() override {}
    void positionChanged(int) override {}
    void beforeEdit() override {}
};

// The motives on screen carry a listener and a history id; a piece read in must
// bring motives of its own, whatever the live period held before.
TEST(DocumentFormat, ReadingGivesFreshMotives)
{
    MarkingListener motiveListener;
    auto livePeriod = [&] {
        TPeriodData period = fullPeriod();
        for (auto& sentence : period.sentences)
            for (auto& phrase : sentence.phrases)
                for (auto& motive : phrase.motives) {
                    motive.listener = &motiveListener;
                    motive.historyId = 7;
                }
        return period;
    };
    const std::string text = documentText(examplePeriod());
    auto expectFresh = [&](const TPeriodData& period, const char* what) {
        EXPECT_EQ(documentText(period), text) << what;
        for (const auto& sentence : period.sentences)
            for (const auto& phrase : sentence.phrases)
                for (const auto& motive : phrase.motives) {
                    EXPECT_EQ(motive.listener, nullptr) << what;
                    EXPECT_EQ(motive.historyId, -1) << what;
                }
    };

    TPeriodData period = livePeriod();
    std::string reason;
    ASSERT_TRUE(readDocumentText(period, text, reason)) << reason;
    expectFresh(period, "text");

    const fs::path path = fs::temp_directory_path() / ("motivo-fresh-" + std::to_string(::getpid()) + ".mvo");
    { std::ofstream(path, std::ios::binary) << text; }
    TPeriodData live = livePeriod();
    live.name = "mine.mvo";
    NameListener periodListener;
    live.listener = &periodListener;
    TPeriodData read = livePeriod();  // even a period that held motives reads fresh ones
    ASSERT_TRUE(readPeriodFile(path.string(), read, reason)) << reason;
    expectFresh(read, "read");
    EXPECT_EQ(read.name, path.string());
    EXPECT_EQ(live.name, "mine.mvo");  // nothing reached the live piece yet
    replacePiece(live, read);
    expectFresh(live, "swapped");
    EXPECT_EQ(live.name, path.string());
    EXPECT_EQ(live.listener, &periodListener);
    EXPECT_TRUE(periodListener.events.empty());
    EXPECT_TRUE(read.sentences.empty());

    TPeriodData opened = livePeriod();
    opened.listener = &periodListener;
    std::string message;
    TEngMessageBundle bundle;
    ASSERT_TRUE(openDocument(opened, path.string(), bundle, message, reason)) << reason;
    expectFresh(opened, "opened");
    EXPECT_EQ(opened.listener, &periodListener);
    fs::remove(path);
}

class DocumentFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("motivo-documents-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
    TEngMessageBundle bundle;
};

TEST_F(DocumentFileTest, SaveAndOpenAgain)
{
    TPeriodData period = fullPeriod();
    NameListener listener;
    period.listener = &listener;
    const std::string path = (folder / "piece.mvo").string();
    std::string message, reason;
    ASSERT_TRUE(saveDocument(period, path, bundle, message, reason)) << reason;
    EXPECT_EQ(period.name, path);
    EXPECT_EQ(contents(path), documentText(period));

    TPeriodData opened;
    opened.listener = &listener;
    listener.events.clear();
    ASSERT_TRUE(openDocument(opened, path, bundle, message, reason)) << reason;
    EXPECT_EQ(documentText(opened), documentText(period));
    EXPECT_EQ(opened.name, path);
    EXPECT_EQ(opened.listener, &listener);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"name " + path, "changed"}));
}

// Keys and tempi at the ends of their ranges open and are saved again unchanged.
TEST_F(DocumentFileTest, EdgesOfTheRangesOpenAndSaveUnchanged)
{
    const std::string example = kExampleText;
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = example;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const std::string key = "<KEY LAD=\"MINOR\" SIGN=\"-2\"/>";
    const std::string tempo = "<TEMP VALUE=\"100\"/>";
    const struct {
        const char* what;
        std::string text;
        TKey key;
        int tempo;
    } cases[] = {
        {"seven sharps", replaced(key, "<KEY LAD=\"MAJOR\" SIGN=\"7\"/>"), TKey(7, false), 100},
        {"seven flats", replaced(key, "<KEY LAD=\"MINOR\" SIGN=\"-7\"/>"), TKey(-7, true), 100},
        {"slowest tempo", replaced(tempo, "<TEMP VALUE=\"50\"/>"), TKey(-2, true), 50},
        {"fastest tempo", replaced(tempo, "<TEMP VALUE=\"150\"/>"), TKey(-2, true), 150},
    };
    for (const auto& c : cases) {
        const fs::path path = folder / "edge.mvo";
        { std::ofstream(path, std::ios::binary) << c.text; }
        TPeriodData period;
        std::string message, reason;
        ASSERT_TRUE(openDocument(period, path.string(), bundle, message, reason)) << c.what << ": " << reason;
        EXPECT_EQ(period.key, c.key) << c.what;
        EXPECT_EQ(period.tempo, c.tempo) << c.what;
        ASSERT_EQ(period.sentences.size(), 1u) << c.what;
        EXPECT_EQ(period.sentences[0].phrases[0].motives[0].key, c.key) << c.what;
        const fs::path again = folder / "again.mvo";
        ASSERT_TRUE(saveDocument(period, again.string(), bundle, message, reason)) << c.what << ": " << reason;
        EXPECT_EQ(contents(again), c.text) << c.what;
    }
}

TEST_F(DocumentFileTest, FailedSaveKeepsTheOldFile)
{
    const fs::path path = folder / "piece.mvo";
    { std::ofstream(path) << "old piece"; }
    TPeriodData period = examplePeriod();
    std::string message, reason;
    const std::string missing = (folder / "no such folder" / "piece.mvo").string();
    EXPECT_FALSE(saveDocument(period, missing, bundle, message, reason));
    EXPECT_EQ(message, "The error occurs while saving of the file\n" + missing);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(period.name, "Untitled");
    EXPECT_FALSE(saveDocument(period, folder.string(), bundle, message, reason));  // a folder, not a file
    EXPECT_EQ(contents(path), "old piece");
}

TEST_F(DocumentFileTest, FailedOpenKeepsThePiece)
{
    const fs::path configuration = folder / "config.xml";
    { std::ofstream(configuration) << "<CONFIG><MIDI_DEVICE VALUE=\"0\"/></CONFIG>"; }
    const fs::path broken = folder / "broken.mvo";
    { std::ofstream(broken) << "<PERIOD><TEMP VALUE=\"fast\"/></PERIOD>"; }
    // A pipe without a writer would block a plain open; a link to /dev/zero never ends.
    const fs::path pipe = folder / "pipe.mvo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path endless = folder / "endless.mvo";
    fs::create_symlink("/dev/zero", endless);
    const fs::path selfLink = folder / "self.mvo";
    fs::create_symlink(selfLink, selfLink);
    for (const fs::path& path : {configuration, broken, folder / "missing.mvo", pipe, endless, selfLink, folder}) {
        LivePiece live(fullPeriod());
        std::string message, reason;
        EXPECT_FALSE(openDocument(live.period, path.string(), bundle, message, reason)) << path;
        EXPECT_EQ(message, "Unable to open file\n" + path.string());
        EXPECT_FALSE(reason.empty());
        live.expectUntouched(path.string());
    }
}

}  // namespace
