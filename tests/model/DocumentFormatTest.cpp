/*
 * Checks the text form of a piece in both directions: documentText writes it, readDocumentText
 * reads it, and openDocument, openDocumentText and saveDocument carry it between the piece, its
 * listener and files. Most tests take the text of examplePeriod or fullPeriod, change a few
 * characters, read the result and compare the reason, the list of skipped parts or the piece
 * written out again. Writing again is the main yardstick: equal text means equal content for all
 * that the format stores. Many refusals are read into a period that already holds a piece, so that
 * a half-applied read would show.
 */
#include "model/DocumentFile.h"

#include "model/Composition.h"
#include "model/MessageBundle.h"
#include "platform/XmlDocument.h"

#include "support/LineMutations.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The example piece: 2/4, G minor, tempo 100, one sentence of one phrase "A" with
// one motive holding one chord and two notes.
TPeriodData examplePeriod()
{
    // The key is set before the phrase is added because a phrase hands its key, measure and
    // anacrusis to its motives when it is built. A key set afterwards would not reach the motive,
    // and comparisons of motive keys would fail.
    TPeriodData period;
    period.key = TKey(-2, true);
    period.sentences.emplace_back();
    period.sentences[0].phrases.emplace_back(1, 5, period.key, period.measure, 0);
    TMotive& motive = period.sentences[0].phrases[0].motives[0];
    TChord tonic = createTonicThreeChord();
    // Voices run from the top down: 24, 19, 14, 10 are soprano, alto, tenor and bass, although the
    // writer puts BASS first.
    const int voices[4] = {24, 19, 14, 10};
    tonic.setVoices(voices);
    motive.chords.push_back(tonic);
    // A note is given as start, pitch and length. The first fills 0 to 120 and the second 120 to
    // 180, so the 2/4 measure of 240 keeps 60 free at its end. Many refusals below are made by
    // shifting one of these numbers.
    TNote first(0, 24, 120);
    TNote second(120, 23, 60);
    second.sign = 1;
    second.chording = false;
    motive.notes = {first, second};
    return period;
}

// What the writer must produce for examplePeriod: four spaces for each level and no line break
// after the closing tag. Tests find their places in it by literal search and change the first
// match, so spacing and attribute order matter here. SIGN="-2", for instance, is met only in KEY,
// while SIGN="SHARP" is met only in the second note.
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
    // Key, meter and anacrusis are set before the loop, since each phrase copies them into its
    // motives as it is built. The tempo belongs to the period alone and could be set at any point.
    TPeriodData period;
    period.key = TKey(3, false);
    period.measure = TMeasure(3, 120);
    period.zatakt = 120;
    period.tempo = 72;
    for (int s = 0; s < 2; ++s) {
        period.sentences.emplace_back();
        for (int p = 0; p < 2; ++p) {
            // The letter code 5 + 5 * s + p gives 5 and 6 in the first sentence and 10 and 11 in
            // the second, which are written as A, B, A1 and B1. No letter repeats, so a search for
            // one SUFFIX finds one phrase.
            period.sentences[s].phrases.emplace_back(2, static_cast<std::uint8_t>(5 + 5 * s + p), period.key,
                                                     period.measure, period.zatakt);
            // Only the first of the two motives is filled. The second stays empty, so the piece
            // also covers empty chord and note lists.
            TMotive& motive = period.sentences[s].phrases[p].motives[0];
            TChord first = createDominantFourChord();
            const int voices[4] = {27, 22, 18, 11};
            first.setVoices(voices);
            TChord second = createChordOfKind(TONIC_SIXTH_CHORD);
            // 360 is the start of the second measure of 3/4; a chord placed inside a measure would
            // be refused on reading.
            second.time = 360;
            motive.chords = {first, second};
            // With a measure of 360 and an anacrusis of 120 the notes may begin at 360 - 120 =
            // 240. They run 240 to 510, 510 to 540 and 540 to 600, which fills one measure's
            // length exactly. The pitch 20 + s makes the two sentences differ in their notes.
            motive.notes = {TNote(240, 20 + s, 270), TNote(510, 22, 30), TNote(540, 25, 60)};
        }
    }
    return period;
}

// Records the order of the callbacks. The tempo is noted without its value, so tests that care
// about the number compare period.tempo instead.
struct NameListener : TPeriodDataListener {
    void periodChanged() override { events.push_back("changed"); }
    void tempoChanged(int) override { events.push_back("tempo"); }
    void nameChanged(std::string name) override { events.push_back("name " + name); }
    std::vector<std::string> events;
};

// A piece open in the window: named, with a listener, its text noted, so that a
// refused open can be shown to have left the piece, its name and its listener alone.
struct LivePiece {
    // The body runs after all members are built, so the address of listener is valid although it
    // is declared after period. The name and listener are set directly on the fields, which calls
    // nobody, so the event list starts out empty.
    explicit LivePiece(TPeriodData start)
        : period(std::move(start))
    {
        period.name = "mine.mvo";
        period.listener = &listener;
        before = documentText(period);
    }
    // The period points at the listener beside it, and copying a period drops its listener. A
    // copied LivePiece would therefore no longer notice any callback, so copying is ruled out.
    LivePiece(const LivePiece&) = delete;
    LivePiece& operator=(const LivePiece&) = delete;

    void expectUntouched(const std::string& where) const
    {
        // The text holds neither the name nor the listener's events, so each of the three needs
        // its own check. The argument `where` only labels a failure with the case it came from.
        EXPECT_EQ(documentText(period), before) << where;
        EXPECT_EQ(period.name, "mine.mvo") << where;
        EXPECT_TRUE(listener.events.empty()) << where;
    }

    TPeriodData period;
    NameListener listener;
    std::string before;
};

// A reason is one sentence for the user, shown on a line of its own: a capital
// first, a full stop last, no line break.
void expectSentence(const std::string& reason, const std::string& where)
{
    // An assertion and not an expectation, because front() and back() below may not be called on
    // an empty string. It leaves this helper only; the calling test goes on.
    ASSERT_FALSE(reason.empty()) << where;
    // The cast is needed because std::isupper takes values of unsigned char; a plain char of a
    // non-ASCII byte may be negative.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(reason.front()))) << where << ": " << reason;
    EXPECT_EQ(reason.back(), '.') << where << ": " << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << where << ": " << reason;
}

// `text` with its first `from` replaced by `to`.
std::string replacedIn(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    // A pattern that is missing marks the test as failed but still returns the text unchanged.
    // ASSERT_NE cannot be used here, since it returns without a value. Without this check a case
    // whose pattern no longer matches would quietly test the unchanged document.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(DocumentFormat, WritesTheExampleExactly)
{
    EXPECT_EQ(documentText(examplePeriod()), kExampleText);
}

// Covers what is written when there is nothing to hold: a period without sentences has its four
// settings only, while a motive writes both of its list elements even when they are empty.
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
    // The second argument is the nesting depth: 3 gives 3 * 4 = 12 spaces before MOTIVE, and the
    // inner elements add four each. Unlike documentText, this writer ends with a line break.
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
    // A length with a name is written as the word, here 120 + 30 = 150. A length without one, 270,
    // is written as its number, so the reader has to take both forms.
    TNote(0, 20, 150).writeXml(out, 0);
    TNote(0, 20, 270).writeXml(out, 0);
    // A count of 0 gives a phrase without motives, and letter 0 has no name, so SUFFIX is empty.
    // The writer puts this out as it stands; the rule that a phrase needs a motive belongs to
    // reading and saving.
    TPhraseData(0, 0, TKey(0, false), TMeasure(), 0).writeXml(out, 0);
    EXPECT_EQ(out.str(),
              "<NOTE TIME=\"0\" PITCH=\"20\" DURATION=\"QUARTER_AND_SIXTEENTH\" SIGN=\"NONE\" CHORDING_NOTE=\"YES\"/>\n"
              "<NOTE TIME=\"0\" PITCH=\"20\" DURATION=\"270\" SIGN=\"NONE\" CHORDING_NOTE=\"YES\"/>\n"
              "<PHRASE SUFFIX=\"\">\n"
              "</PHRASE>\n");
}

// Reads back what was written and compares twice: by text, which shows that nothing stored was
// lost, and field by field, which also reaches values the text does not hold for each phrase or
// motive.
TEST(DocumentFormat, RoundTripIsByteIdentical)
{
    for (const TPeriodData& original : {examplePeriod(), fullPeriod()}) {
        const std::string text = documentText(original);
        TPeriodData read;
        const TDocumentResult result = readDocumentText(read, text);
        // An assertion, because a refused read leaves no sentences and the indexing below would
        // run past the end.
        ASSERT_TRUE(result.ok) << result.reason;
        EXPECT_TRUE(result.skipped.empty()) << result.skipped.text();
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
                // The count has no attribute in the file, so it must follow from the motives read.
                EXPECT_EQ(phrases[p].count, static_cast<int>(phrases[p].motives.size()));
                EXPECT_EQ(phrases[p].letter, original.sentences[s].phrases[p].letter);
                for (std::size_t m = 0; m < phrases[p].motives.size(); ++m) {
                    const TMotive& motive = phrases[p].motives[m];
                    EXPECT_EQ(motive, original.sentences[s].phrases[p].motives[m]);
                    // MOTIVE states neither anacrusis nor key. The reader must hand down those of
                    // the period, which is why the settings have to come before the sentences.
                    EXPECT_EQ(motive.zatakt, original.zatakt);
                    EXPECT_EQ(motive.key, original.key);
                }
            }
        }
    }
}

// Shows which omissions are accepted: settings left out, a phrase without a letter, a motive
// without a note list, chords without some voices, and attributes in another order.
TEST(DocumentFormat, ReadsWhatTheReadersAreLenientAbout)
{
    TPeriodData period;
    // Minor is set in advance so that the KEY below, which gives only SIGN, can show where the
    // mode comes from. The signature of 2 must be replaced by -1.
    period.key = TKey(2, true);
    // MEASURE and TEMP are absent, so the period keeps its own 2/4. The quarter anacrusis lets the
    // motive's content run from 240 - 120 = 120 to 360, which makes 240 the start of its second
    // measure and a legal place for the second chord. Without the anacrusis a chord at 240 would
    // lie past the motive's end.
    const std::string text =
        "<PERIOD>"
        "<KEY SIGN=\"-1\"/><MOTIVE_TYPE VALUE=\"QUARTER\"/>"
        "<!-- a comment --> some text"
        "<SENTENCE><PHRASE><MOTIVE><CHORDS>"
        "<CHORD TIME=\"0\" SOPRANO=\"20\" CHORD_TYPE=\"DOMINANT_THREE_CHORD\"/>"
        "<CHORD CHORD_TYPE=\"TONIC_SIXTH_CHORD\" TIME=\"240\" BASS=\"3\" ALT=\"9\"/>"
        "</CHORDS><UNKNOWN/></MOTIVE></PHRASE></SENTENCE>"
        "</PERIOD>";
    const TDocumentResult result = readDocumentText(period, text);
    ASSERT_TRUE(result.ok) << result.reason;
    // A comment goes unmentioned; text and an unknown element are listed.
    EXPECT_EQ(result.skipped.text(), "text \"some text\" (the period); UNKNOWN (sentence 1, phrase 1, motive 1)");
    // A key without LAD keeps the mode the period had; the motives take the key read.
    EXPECT_EQ(period.key, TKey(-1, true));
    EXPECT_EQ(period.sentences[0].phrases[0].motives[0].key, TKey(-1, true));
    // A phrase without SUFFIX is "A"; what stands before CHORD_TYPE is read too.
    EXPECT_EQ(period.sentences[0].phrases[0].letter, 5);
    const TMotive& motive = period.sentences[0].phrases[0].motives[0];
    ASSERT_EQ(motive.chords.size(), 2u);
    EXPECT_EQ(motive.chords.front().name, DOMINANT_THREE_CHORD);
    EXPECT_EQ(motive.chords.front().time, 0);
    // Index 0 is the soprano, and -1 marks a voice that is not set. SOPRANO stands before
    // CHORD_TYPE in the text, so this also shows that learning the kind does not wipe a voice
    // already read.
    EXPECT_EQ(motive.chords.front().voices, (TChord::Voices{20, -1, -1, -1}));
    // Voices the element does not give are not set.
    TChord sixth = createTonicSixthChord();
    sixth.time = 240;
    sixth.voices[BASS] = 3;
    sixth.voices[ALT] = 9;
    EXPECT_EQ(motive.chords.back(), sixth);
    EXPECT_TRUE(motive.notes.empty());
    // What was accepted is written so that it reads again to the same text.
    const std::string saved = documentText(period);
    // The voices left unset are now written as -1 and the missing letter as A. A fresh period is
    // used so that nothing can come from the first read.
    TPeriodData again;
    const TDocumentResult reread = readDocumentText(again, saved);
    ASSERT_TRUE(reread.ok) << reread.reason;
    EXPECT_TRUE(reread.skipped.empty());
    EXPECT_EQ(documentText(again), saved);
}

// Attribute names and words no reader knows. A word the piece cannot be read
// without (the key's mode, a chord's kind, the anacrusis) refuses the file and
// says why; any other is read as the word named and listed, and so is an unknown
// attribute, which is left out. Listed or not, the piece read is written as the
// program writes it.
TEST(DocumentFormat, UnknownAttributesAndWordsAreRefusedOrListed)
{
    // The example has one of everything and suits changes to a single note, chord or setting. The
    // full piece is needed where a second sentence, the letter B1 or an anacrusis with a name is
    // involved.
    const std::string example = kExampleText;
    const std::string full = documentText(fullPeriod());
    const std::string firstNote = "<NOTE TIME=\"0\" PITCH=\"24\" DURATION=\"QUARTER\" SIGN=\"NONE\" CHORDING_NOTE=\"YES\"/>";
    const std::string secondNote =
        "<NOTE TIME=\"120\" PITCH=\"23\" DURATION=\"EIGHTH\" SIGN=\"SHARP\" CHORDING_NOTE=\"NO\"/>";
    const std::string chord =
        "<CHORD CHORD_TYPE=\"TONIC_THREE_CHORD\" TIME=\"0\" BASS=\"10\" TENOR=\"14\" ALT=\"19\" SOPRANO=\"24\"/>";
    // Each row changes the first match of `from` in `base`. A row with a reason must be refused;
    // any other must open and report `listed`. The written pair describes what the program makes
    // of the change: a SIGN of FLAT is listed and saved as NONE, so the expected text is the base
    // with SHARP turned into NONE. Names and values of 60 characters are listed by their first 40
    // and three dots.
    const struct {
        const char* what;
        std::string base;      // the document changed
        std::string from, to;  // the change
        std::string reason;    // refused: why; "" when opened
        std::string listed;    // opened: what the open reports
        std::string writtenFrom, writtenTo;  // opened: the base changed so, the piece as it is written
    } cases[] = {
        // Refused: the piece cannot be read without them.
        {"mode misspelt", example, "LAD=\"MINOR\"", "LAD=\"MINR\"",
         "The key's mode \"MINR\" is neither MAJOR nor MINOR.", "", "", ""},
        {"mode in lower case", example, "LAD=\"MINOR\"", "LAD=\"minor\"",
         "The key's mode \"minor\" is neither MAJOR nor MINOR.", "", "", ""},
        {"mode empty", example, "LAD=\"MINOR\"", "LAD=\"\"", "The key's mode \"\" is neither MAJOR nor MINOR.",
         "", "", ""},
        {"chord kind of no kind", example, "TONIC_THREE_CHORD", "TONIC_NINTH_CHORD",
         "A chord's kind \"TONIC_NINTH_CHORD\" is not one this program knows (sentence 1, phrase 1, motive 1, chord 1).",
         "", "", ""},
        {"chord kind empty", full, "DOMINANT_FOUR_CHORD", "",
         "A chord's kind \"\" is not one this program knows (sentence 1, phrase 1, motive 1, chord 1).", "", "", ""},
        {"anacrusis without value", full, "<MOTIVE_TYPE VALUE=\"QUARTER\"/>", "<MOTIVE_TYPE/>",
         "The anacrusis is missing.", "", "", ""},
        {"anacrusis empty", full, "<MOTIVE_TYPE VALUE=\"QUARTER\"/>", "<MOTIVE_TYPE VALUE=\"\"/>",
         "The anacrusis is missing.", "", "", ""},
        {"anacrusis value misspelt", example, "<MOTIVE_TYPE VALUE=\"0\"/>", "<MOTIVE_TYPE VALU=\"0\"/>",
         "The anacrusis is missing.", "", "", ""},
        // Read as the word named, and listed.
        {"note sign of no sign", example, "SIGN=\"SHARP\"", "SIGN=\"FLAT\"", "",
         "SIGN=\"FLAT\" of NOTE, read as NONE (sentence 1, phrase 1, motive 1, note 2)", "SIGN=\"SHARP\"",
         "SIGN=\"NONE\""},
        {"note sign in lower case", example, "SIGN=\"SHARP\"", "SIGN=\"sharp\"", "",
         "SIGN=\"sharp\" of NOTE, read as NONE (sentence 1, phrase 1, motive 1, note 2)", "SIGN=\"SHARP\"",
         "SIGN=\"NONE\""},
        {"chording of another word", example, "CHORDING_NOTE=\"YES\"", "CHORDING_NOTE=\"TRUE\"", "",
         "CHORDING_NOTE=\"TRUE\" of NOTE, read as NO (sentence 1, phrase 1, motive 1, note 1)",
         "CHORDING_NOTE=\"YES\"", "CHORDING_NOTE=\"NO\""},
        {"chording empty", example, "CHORDING_NOTE=\"NO\"", "CHORDING_NOTE=\"\"", "",
         "CHORDING_NOTE=\"\" of NOTE, read as NO (sentence 1, phrase 1, motive 1, note 2)", "", ""},
        {"phrase letter of no letter", full, "<PHRASE SUFFIX=\"B1\">", "<PHRASE SUFFIX=\"F1\">", "",
         "SUFFIX=\"F1\" of PHRASE, read as A (sentence 2, phrase 2)", "<PHRASE SUFFIX=\"B1\">",
         "<PHRASE SUFFIX=\"A\">"},
        // Attributes of no known name: left out, and listed with their element.
        {"signature misspelt", example, "SIGN=\"-2\"", "SIGNATURE=\"-2\"", "",
         "SIGNATURE=\"-2\" of KEY (the key)", "SIGN=\"-2\"", "SIGN=\"0\""},
        {"bass misspelt", example, "BASS=\"10\"", "BASE=\"10\"", "",
         "BASE=\"10\" of CHORD (sentence 1, phrase 1, motive 1, chord 1)", "BASS=\"10\"", "BASS=\"-1\""},
        {"an attribute of the period", example, "<PERIOD>", "<PERIOD VERSION=\"2\">", "",
         "VERSION=\"2\" of PERIOD (the period)", "", ""},
        {"an attribute of the anacrusis", example, "<MOTIVE_TYPE VALUE=\"0\"/>",
         "<MOTIVE_TYPE VALUE=\"0\" UNIT=\"TICKS\"/>", "", "UNIT=\"TICKS\" of MOTIVE_TYPE (the anacrusis)", "", ""},
        {"attributes of the containers", full, "<PHRASE SUFFIX=\"A1\">\n            <MOTIVE>\n                <CHORDS>",
         "<PHRASE SUFFIX=\"A1\" BARS=\"4\">\n            <MOTIVE MARK=\"x\">\n                <CHORDS FIGURED=\"NO\">", "",
         "BARS=\"4\" of PHRASE (sentence 2, phrase 1); MARK=\"x\" of MOTIVE (sentence 2, phrase 1, motive 1); "
         "FIGURED=\"NO\" of CHORDS (sentence 2, phrase 1, motive 1, chords)",
         "", ""},
        {"an attribute of a sentence and of a note list", example, "<SENTENCE>\n        <PHRASE SUFFIX=\"A\">",
         "<SENTENCE CADENCE=\"PERFECT\">\n        <PHRASE SUFFIX=\"A\">", "",
         "CADENCE=\"PERFECT\" of SENTENCE (sentence 1)", "", ""},
        {"a note's attribute beside the known ones", example, firstNote,
         replacedIn(firstNote, "/>", " VELOCITY=\"90\"/>"), "",
         "VELOCITY=\"90\" of NOTE (sentence 1, phrase 1, motive 1, note 1)", "", ""},
        {"a meter's and a tempo's attribute", example, "<TEMP VALUE=\"100\"/>", "<TEMP VALUE=\"100\" SWING=\"1\"/>",
         "", "SWING=\"1\" of TEMP (the tempo)", "", ""},
        {"a chord's attribute of a long name and value", example, chord,
         replacedIn(chord, "/>", " " + std::string(60, 'N') + "=\"" + std::string(60, 'v') + "\"/>"), "",
         std::string(40, 'N') + "...=\"" + std::string(40, 'v') + "...\" of CHORD (sentence 1, phrase 1, motive 1, chord 1)",
         "", ""},
        // Elements and attributes in one list, in document order.
        {"element and attributes", example, secondNote,
         replacedIn(secondNote, "SIGN=\"SHARP\"", "SIGN=\"FLAT\" TIE=\"YES\"") + "<GRACE/>", "",
         "SIGN=\"FLAT\" of NOTE, read as NONE (sentence 1, phrase 1, motive 1, note 2); "
         "TIE=\"YES\" of NOTE (sentence 1, phrase 1, motive 1, note 2); GRACE (sentence 1, phrase 1, motive 1, notes)",
         "SIGN=\"SHARP\"", "SIGN=\"NONE\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = replacedIn(c.base, c.from, c.to);
        TPeriodData period = examplePeriod();
        const std::string before = documentText(period);
        TPeriodData read;
        // A refusal is read into the period that already holds a piece, so that the text before
        // and after can be compared. An accepted document goes into a fresh period, so that what
        // is missing takes the default: with SIGN misspelt as SIGNATURE the signature comes out as
        // 0, whereas a period holding the example could have kept its -2 and hidden the loss.
        const TDocumentResult result = readDocumentText(c.reason.empty() ? read : period, text);
        if (!c.reason.empty()) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.reason, c.reason);
            EXPECT_EQ(documentText(period), before);
            continue;
        }
        ASSERT_TRUE(result.ok) << result.reason;
        EXPECT_EQ(result.skipped.text(), c.listed);
        // An empty writtenFrom means that the change leaves no trace in the saved text. This holds
        // for unknown attributes, which are dropped, and for an empty CHORDING_NOTE in the second
        // note, which is read as NO, the value that note had anyway.
        EXPECT_EQ(documentText(read), c.writtenFrom.empty() ? c.base : replacedIn(c.base, c.writtenFrom, c.writtenTo));
        // What was written opens with nothing to report.
        TPeriodData again;
        const TDocumentResult reread = readDocumentText(again, documentText(read));
        ASSERT_TRUE(reread.ok) << reread.reason;
        EXPECT_TRUE(reread.skipped.empty()) << reread.skipped.text();
    }
}

// Everything the program writes opens with nothing to report and is written back
// byte for byte: every chord kind, phrase letter, note sign and chording, voice
// position from unset to the top of the staff, key signature and mode, meter and
// anacrusis.
TEST(DocumentFormat, EveryWordTheProgramWritesOpensWithoutReport)
{
    const std::vector<std::string>& kinds = chordKindNames();
    // The exact count makes this test fail when a kind is added, as a reminder that the coverage
    // below has to grow with it.
    ASSERT_EQ(kinds.size(), 29u);
    // Each anacrusis is shorter than its measure, as reading demands: 60 of 240, 0 of 360, 30 of
    // 120 and 120 of 180.
    const struct {
        int beats, beatValue, anacrusis;
    } meters[] = {{2, 120, 60}, {3, 120, 0}, {2, 60, 30}, {3, 60, 120}};
    std::vector<TPeriodData> pieces;
    for (int signature = -7; signature <= 7; ++signature) {
        for (const bool minor : {false, true}) {
            const int index = static_cast<int>(pieces.size());
            // The index counts the pieces made so far, from 0 to 29, for 15 signatures in two
            // modes. Its remainder by 4 goes round the meters, and as the tempo is 50 + index, the
            // tempi run from 50 to 79, inside the accepted range.
            const auto& meter = meters[static_cast<std::size_t>(index) % std::size(meters)];
            TPeriodData period;
            period.key = TKey(signature, minor);
            period.measure = TMeasure(meter.beats, static_cast<short>(meter.beatValue));
            period.zatakt = static_cast<short>(meter.anacrusis);
            period.tempo = 50 + index;
            pieces.push_back(period);
        }
    }
    // Phrases of every letter, motives of every chord kind, every voice position.
    int kind = 0;
    // Both this and the kind counter run on across all pieces and are not reset for each one. A
    // single piece has too few chords for all kinds and positions, so the coverage comes from the
    // whole set.
    int position = -1;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        TPeriodData& period = pieces[p];
        period.sentences.emplace_back();
        for (std::uint8_t letter = 5; letter <= 15; ++letter) {
            period.sentences[0].phrases.emplace_back(1, letter, period.key, period.measure, period.zatakt);
            TMotive& motive = period.sentences[0].phrases.back().motives[0];
            // Chords are placed at 0, one measure, two measures and so on, because reading accepts
            // a chord only at the start of a measure and only one in each.
            const int length = period.measure.getLength();
            for (int measure = 0; measure < motive.getMeasureCount(); ++measure) {
                TChord chord = createChordOfKind(kinds[static_cast<std::size_t>(kind++) % kinds.size()]);
                chord.time = measure * length;
                // The remainder by 43 less 1 maps onto -1 to 41, that is, not set or a staff
                // position. From position -1 the other voices are 7, 17 and 28; from 41 the first
                // of them wraps round to 50 % 43 - 1 = 6. The operands are never negative, since
                // position is at least -1.
                const int voices[4] = {position, (position + 9) % 43 - 1, (position + 19) % 43 - 1, (position + 30) % 43 - 1};
                // After the top position the walk returns to -1, so that an unset voice is covered
                // again and the number never leaves the staff.
                position = position == TKey::kPositionCount - 1 ? -1 : position + 1;
                chord.setVoices(voices);
                motive.chords.push_back(chord);
            }
            // Two notes: every sign and chording flag, and a length without a name.
            TNote first(motive.getStartTime(), (letter + static_cast<int>(p)) % 42, 30);
            // Over four letters in a row the first note takes all four pairs of sign and chording:
            // letter 5 gives 1 and true, 6 gives 0 and false, 7 gives 1 and false, 8 gives 0 and
            // true. The second note takes the opposite of both.
            first.sign = static_cast<std::uint8_t>(letter % 2);
            first.chording = (letter / 2) % 2 == 0;
            // The second note starts where the first ends and lasts the measure less 60, so it
            // stops 30 before the measure does. For the four meters that is 180, 300, 60 and 120,
            // all above zero. The pitch 41 - letter stays between 26 and 36.
            TNote second(motive.getStartTime() + 30, 41 - letter, length - 60 > 0 ? length - 60 : 30);
            second.sign = static_cast<std::uint8_t>(1 - first.sign);
            second.chording = !first.chording;
            motive.notes = {first, second};
        }
    }
    // Since the kinds are taken in turn, 58 chords are enough for two rounds of the 29. The check
    // protects the coverage if the loops above are ever shortened.
    ASSERT_GE(kind, 29 * 2);  // every kind at least twice
    for (const TPeriodData& piece : pieces) {
        SCOPED_TRACE(piece.key.getSignature());
        const std::string text = documentText(piece);
        TPeriodData read;
        const TDocumentResult result = readDocumentText(read, text);
        ASSERT_TRUE(result.ok) << result.reason;
        EXPECT_TRUE(result.skipped.empty()) << result.skipped.text();
        EXPECT_EQ(documentText(read), text);
    }
}

// A number of the longest length an int's decimal can have is read and checked
// against its range; one character more is refused before conversion.
TEST(DocumentFormat, NumbersOfTheLongestLengthAreRead)
{
    const std::string example = kExampleText;
    // The limit is on characters, not on value: "-2147483648" has eleven and is converted, then
    // refused by the range of the signature. "000000000024" has twelve and is refused as far out
    // of range, although its value would be a legal pitch. With eleven characters the same pitch
    // is read as decimal 24, leading zeros and all.
    const struct {
        const char* what;
        std::string from, to;
        std::string reason;  // "" when opened
    } cases[] = {
        {"eleven characters, the lowest int", "SIGN=\"-2\"", "SIGN=\"-2147483648\"",
         "The key signature \"-2147483648\" is not between 7 flats (-7) and 7 sharps (7)."},
        {"twelve characters", "SIGN=\"-2\"", "SIGN=\"-21474836480\"",
         "The key signature \"-21474836480\" is far out of range."},
        {"eleven characters of a pitch on the staff", "PITCH=\"24\"", "PITCH=\"00000000024\"", ""},
        {"twelve characters of a pitch on the staff", "PITCH=\"24\"", "PITCH=\"000000000024\"",
         "A note's pitch \"000000000024\" is far out of range (sentence 1, phrase 1, motive 1, note 1)."},
        {"eleven characters of a tempo", "<TEMP VALUE=\"100\"/>", "<TEMP VALUE=\"00000000100\"/>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPeriodData period;
        const TDocumentResult result = readDocumentText(period, replacedIn(example, c.from, c.to));
        // Compared for accepted rows too: a successful read must leave the reason empty.
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(result.ok, c.reason.empty());
        if (result.ok) {
            EXPECT_EQ(documentText(period), example);  // the same number, written as the program writes it
        }
    }
}

// A motive with an anacrusis holds its notes in the one measure of content that
// begins where the anacrusis does: a measure's length less the anacrusis after
// the motive's start. A note one sixteenth earlier is refused, one there is read.
TEST(DocumentFormat, NotesOfAMotiveWithAnAnacrusisBeginAtTheAnacrusis)
{
    // The forms give content starts of 180, 240, 150, 30, 30 and 0. The two that come to 30 have
    // an anacrusis only a sixteenth shorter than the measure, the longest that still fits the
    // grid; the last has none.
    const struct {
        int beats, beatValue, anacrusis;
    } forms[] = {{2, 120, 60}, {3, 120, 120}, {3, 60, 30}, {2, 60, 90}, {3, 120, 330}, {2, 120, 0}};
    for (const auto& form : forms) {
        const int measureLength = form.beats * form.beatValue;
        const int contentStart = form.anacrusis == 0 ? 0 : measureLength - form.anacrusis;
        SCOPED_TRACE(std::to_string(form.beats) + " beats of " + std::to_string(form.beatValue) + ", anacrusis " +
                     std::to_string(form.anacrusis));
        // Three starts for each form: a sixteenth too early, exactly right, and 0. With an
        // anacrusis, 0 is too early again, since the motive's first measure is only partly filled.
        // Without one the first start is -30, and 0 is the right place.
        for (const int start : {contentStart - 30, contentStart, 0}) {
            TPeriodData period;
            period.measure = TMeasure(form.beats, static_cast<short>(form.beatValue));
            period.zatakt = static_cast<short>(form.anacrusis);
            period.sentences.emplace_back();
            period.sentences[0].phrases.emplace_back(1, 5, period.key, period.measure, period.zatakt);
            period.sentences[0].phrases[0].motives[0].notes = {TNote(start, 20, 30)};
            const std::string text = documentText(period);
            TPeriodData read;
            const TDocumentResult result = readDocumentText(read, text);
            if (start < contentStart) {
                // A negative start has a reason of its own. It arises only for the form without an
                // anacrusis, where 0 - 30 = -30; for the others the early note is still at 0 or
                // later and is said to lie outside the measure.
                const std::string problem =
                    start < 0 ? "A note starts before its motive" : "A note lies outside its motive's measure";
                EXPECT_EQ(result.reason, problem + " (sentence 1, phrase 1, motive 1, note 1).") << "a note at " << start;
            } else {
                ASSERT_TRUE(result.ok) << "a note at " << start << ": " << result.reason;
                EXPECT_EQ(documentText(read), text);
            }
        }
    }
}

// Documents the program could not have written, each refused with the period untouched.
TEST(DocumentFormat, RefusesBadDocumentsAndKeepsThePiece)
{
    const std::string good = documentText(examplePeriod());
    // Works on a fresh copy of the valid document each time, so the rows do not build on each
    // other.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // The period's setting moved from before the sentences to after them.
    auto movedAfterTheSentences = [&](const std::string& setting) {
        // The setting is first removed and then put in before the closing tag, so it occurs only
        // once. Left in both places it would be refused as given twice, and the rule about order
        // would not be reached.
        std::string text = replaced(setting, "");
        return text.insert(text.rfind("</PERIOD>"), setting);
    };
    // Each row breaks one rule next to its limit where it can. Examples in the 2/4 measure of 240:
    // HALF as anacrusis is a whole measure; HALF as the second note's length runs from 120 to 360;
    // a second start of 60 falls into the first note, which lasts until 120. A start of 2147483600
    // plus a length of 60 passes the largest int, 2147483647, so such sums must not be formed
    // unchecked. The changed closing tag of the lower-case root is the last 9 characters.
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
        {"measure after a sentence", movedAfterTheSentences("<MEASURE BEATS_PER_MEASURE=\"2\" BEAT_VALUE=\"QUARTER\"/>")},
        {"anacrusis after a sentence", movedAfterTheSentences("<MOTIVE_TYPE VALUE=\"0\"/>")},
        {"key after a sentence", movedAfterTheSentences("<KEY LAD=\"MINOR\" SIGN=\"-2\"/>")},
        {"tempo after a sentence", movedAfterTheSentences("<TEMP VALUE=\"100\"/>")},
        {"notes overlapping", replaced("TIME=\"120\" PITCH", "TIME=\"60\" PITCH")},
        {"notes out of order", replaced("TIME=\"120\" PITCH", "TIME=\"0\" PITCH")},
        {"negative note time", replaced("TIME=\"0\" PITCH", "TIME=\"-30\" PITCH")},
        {"note beyond its motive", replaced("TIME=\"120\" PITCH", "TIME=\"100020\" PITCH")},
        {"note ending beyond its motive", replaced("DURATION=\"EIGHTH\"", "DURATION=\"HALF\"")},
        {"chord beyond its motive", replaced("TIME=\"0\" BASS", "TIME=\"240\" BASS")},
        {"two chords in one measure",
         replaced("</CHORDS>", "    <CHORD CHORD_TYPE=\"TONIC_THREE_CHORD\" TIME=\"120\" BASS=\"10\" TENOR=\"14\" "
                               "ALT=\"19\" SOPRANO=\"24\"/>\n</CHORDS>")},
    };
    for (const auto& c : cases) {
        // The live piece is the full one while the rows are built from the example, so any part of
        // a refused document that reached the period would change its text. Only the form of the
        // reason is checked here; the exact words are the next test's matter.
        TPeriodData period = fullPeriod();
        const std::string before = documentText(period);
        const TDocumentResult result = readDocumentText(period, c.text);
        EXPECT_FALSE(result.ok) << c.what;
        expectSentence(result.reason, c.what);
        EXPECT_EQ(documentText(period), before) << c.what;
    }
}

// Each refusal says what is wrong in the musician's words and where: sentence,
// phrase and motive counted from 1, and the note or chord within the motive.
TEST(DocumentFormat, ReasonsSayWhatAndWhere)
{
    const std::string example = documentText(examplePeriod());
    const std::string full = documentText(fullPeriod());
    // fullPeriod's phrases are A, B in sentence 1 and A1, B1 in sentence 2; each has
    // two motives of two measures of 3/4 from an anacrusis of a quarter, the first
    // with its chords at 0 and 360 and notes at 240, 510 and 540.
    // `text` without what lies from `from` up to `to`, the first of them after `after`.
    auto cut = [](std::string text, const std::string& after, const std::string& from, const std::string& to) {
        // An empty `after` is found at 0, so the search starts at the beginning. If any of the
        // markers is missing, npos is passed on from one find to the next and ends up in `end`,
        // where the check reports it.
        const auto begin = text.find(from, text.find(after));
        const auto end = text.find(to, begin);
        EXPECT_NE(end, std::string::npos) << from;
        // The range ends before `to`, which stays in the text; usually it is a closing tag that
        // keeps the document well-formed.
        return end == std::string::npos ? text : text.erase(begin, end - begin);
    };
    // The times of the first motive's two chords are exchanged: the first gets 360, the second 0.
    // Both remain starts of measures and lie in different ones, so only the order is wrong.
    std::string unordered = replacedIn(full, "TIME=\"0\" BASS", "TIME=\"360\" BASS");
    unordered = replacedIn(unordered, "TONIC_SIXTH_CHORD\" TIME=\"360\"", "TONIC_SIXTH_CHORD\" TIME=\"0\"");
    std::string lastMotiveOverlap = full;
    // The search runs backwards to reach the last filled motive, in sentence 2, phrase 2. The note
    // before lasts from 240 to 510, so a start of 480 cuts into it by one sixteenth. The 10 is the
    // length of TIME="510".
    lastMotiveOverlap.replace(lastMotiveOverlap.rfind("TIME=\"510\""), 10, "TIME=\"480\"");
    std::string renamed = replacedIn(example, "<SENTENCE>", "<SENTENSE>");
    // The closing tag must be renamed as well, otherwise the document would be refused as
    // malformed before its content is looked at.
    renamed = replacedIn(renamed, "</SENTENCE>", "</SENTENSE>");
    // Ends with the closing tag it replaces, so the new chord becomes the last in the list and is
    // reported as chord 2.
    const std::string secondChordAtZero =
        "    <CHORD CHORD_TYPE=\"TONIC_THREE_CHORD\" TIME=\"0\" BASS=\"10\" TENOR=\"14\" ALT=\"19\" SOPRANO=\"24\"/>\n"
        "                </CHORDS>";
    // The exact sentences are compared, so these rows also fix which rule speaks first. In the row
    // with the notes out of order the first note moves to 180 and is shortened to an eighth: with
    // its quarter it would end at 300, past the measure of 240, and the reason would be a
    // different one. Shortened, it ends at 240 and only the order is wrong. Settings carry no
    // place, since a piece has one of each.
    const struct {
        const char* what;
        std::string text;
        std::string reason;
    } cases[] = {
        {"empty", "", "The file is empty."},
        {"blank", " \n\t\n", "The file is empty."},
        {"text, no element", "hello",
         "The file is not a well-formed XML document (line 1: text outside the root element)."},
        {"unclosed on line 3", "<PERIOD>\n    <SENTENCE>\n</PERIOD>",
         "The file is not a well-formed XML document (line 3: start-end tags mismatch)."},
        {"other root", "<INSTRUMENT_CONF></INSTRUMENT_CONF>",
         "The file does not hold a piece: it begins with INSTRUMENT_CONF, where a piece begins with PERIOD."},
        {"root alone", "<PERIOD/>", "The piece has no sentence."},
        {"settings alone", cut(example, "", "    <SENTENCE>", "</PERIOD>"), "The piece has no sentence."},
        {"sentence misspelt", renamed,
         "The piece has no sentence; it holds SENTENSE, which this program does not know."},
        {"sentence without phrase", cut(full, "", "        <PHRASE SUFFIX=\"A1\">", "    </SENTENCE>"),
         "A sentence has no phrase (sentence 2)."},
        {"phrase without motive", cut(full, "<PHRASE SUFFIX=\"B\">", "            <MOTIVE>", "        </PHRASE>"),
         "A phrase has no motive (sentence 1, phrase 2)."},
        {"two note lists", replacedIn(example, "</NOTES>", "</NOTES><NOTES></NOTES>"),
         "A motive has two note lists (sentence 1, phrase 1, motive 1)."},
        {"two chord lists", replacedIn(example, "</CHORDS>", "</CHORDS><CHORDS></CHORDS>"),
         "A motive has two chord lists (sentence 1, phrase 1, motive 1)."},
        {"note past the motive's end", replacedIn(example, "DURATION=\"EIGHTH\"", "DURATION=\"HALF\""),
         "A note lies outside its motive's measure (sentence 1, phrase 1, motive 1, note 2)."},
        {"overlap in the last motive", lastMotiveOverlap,
         "A note begins before the previous note ends (sentence 2, phrase 2, motive 1, note 2)."},
        {"two notes at once", replacedIn(example, "TIME=\"120\" PITCH", "TIME=\"0\" PITCH"),
         "A note begins before the previous note ends (sentence 1, phrase 1, motive 1, note 2)."},
        {"notes out of order",
         replacedIn(replacedIn(example, "TIME=\"0\" PITCH", "TIME=\"180\" PITCH"), "DURATION=\"QUARTER\"",
                    "DURATION=\"EIGHTH\""),
         "The notes are not in time order (sentence 1, phrase 1, motive 1, note 2)."},
        {"pitch above the staff", replacedIn(example, "PITCH=\"24\"", "PITCH=\"42\""),
         "A note's pitch \"42\" lies outside the staff positions 0 to 41 (sentence 1, phrase 1, motive 1, note 1)."},
        {"pitch no number", replacedIn(example, "PITCH=\"24\"", "PITCH=\"x\""),
         "A note's pitch \"x\" is not a whole number (sentence 1, phrase 1, motive 1, note 1)."},
        {"length no note value", replacedIn(example, "DURATION=\"EIGHTH\"", "DURATION=\"QUAVER\""),
         "A note's length \"QUAVER\" is neither a note value nor a number (sentence 1, phrase 1, motive 1, note 2)."},
        {"note off the grid", replacedIn(example, "TIME=\"120\" PITCH", "TIME=\"135\" PITCH"),
         "A note's start \"135\" does not fall on a sixteenth (sentence 1, phrase 1, motive 1, note 2)."},
        {"two chords at the same time", replacedIn(example, "                </CHORDS>", secondChordAtZero),
         "Two chords fall in the same measure (sentence 1, phrase 1, motive 1, chord 2)."},
        {"chords out of order", unordered,
         "The chords are not in time order (sentence 1, phrase 1, motive 1, chord 2)."},
        {"chord inside a measure", replacedIn(example, "TIME=\"0\" BASS", "TIME=\"120\" BASS"),
         "A chord does not start at the beginning of one of its motive's measures "
         "(sentence 1, phrase 1, motive 1, chord 1)."},
        {"chord without kind", replacedIn(example, "CHORD_TYPE=\"TONIC_THREE_CHORD\" ", ""),
         "A chord does not name its kind (sentence 1, phrase 1, motive 1, chord 1)."},
        {"tempo too slow", replacedIn(example, "<TEMP VALUE=\"100\"/>", "<TEMP VALUE=\"10\"/>"),
         "The tempo \"10\" is not between 50 and 150."},
        {"tempo missing", replacedIn(example, "<TEMP VALUE=\"100\"/>", "<TEMP/>"), "The tempo is missing."},
        {"odd meter", replacedIn(example, "BEATS_PER_MEASURE=\"2\"", "BEATS_PER_MEASURE=\"5\""),
         "The meter 5/4 is not one of 2/4, 3/4, 2/8 and 3/8."},
        {"signature of nine", replacedIn(example, "SIGN=\"-2\"", "SIGN=\"9\""),
         "The key signature \"9\" is not between 7 flats (-7) and 7 sharps (7)."},
        {"anacrusis of a measure", replacedIn(example, "<MOTIVE_TYPE VALUE=\"0\"/>", "<MOTIVE_TYPE VALUE=\"HALF\"/>"),
         "The anacrusis is as long as a measure of 2/4 or longer."},
        {"tempo after a sentence",
         replacedIn(replacedIn(example, "    <TEMP VALUE=\"100\"/>\n", ""), "</PERIOD>", "<TEMP VALUE=\"100\"/></PERIOD>"),
         "The tempo is given after a sentence; the settings come before the sentences."},
        {"meter after a sentence",
         replacedIn(replacedIn(example, "    <MEASURE BEATS_PER_MEASURE=\"2\" BEAT_VALUE=\"QUARTER\"/>\n", ""),
                    "</PERIOD>", "<MEASURE BEATS_PER_MEASURE=\"2\" BEAT_VALUE=\"QUARTER\"/></PERIOD>"),
         "The meter is given after a sentence; the settings come before the sentences."},
    };
    for (const auto& c : cases) {
        TPeriodData period = fullPeriod();
        const std::string before = documentText(period);
        const TDocumentResult result = readDocumentText(period, c.text);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.reason, c.reason) << c.what;
        EXPECT_EQ(documentText(period), before) << c.what;
    }
}

// Elements no reader knows are passed over, wherever they stand, and listed with
// their place; what the readers know is read as if they were not there.
TEST(DocumentFormat, UnknownElementsAreSkippedAndListed)
{
    const std::string full = documentText(fullPeriod());
    std::string text = full;
    // Changes the shared `text` in place, so the insertions add up in one document. Each goes
    // after the first match of its marker.
    auto insertAfter = [&](const std::string& marker, const std::string& element) {
        const auto at = text.find(marker);
        ASSERT_NE(at, std::string::npos) << marker;
        text.insert(at + marker.size(), element);
    };
    insertAfter("<PERIOD>", "<TITLE/>");
    // KEY is written as a single closed tag, so it is opened into a pair to give the unknown
    // element a place inside it.
    text = replacedIn(text, "<KEY LAD=\"MAJOR\" SIGN=\"3\"/>", "<KEY LAD=\"MAJOR\" SIGN=\"3\"><MODE/></KEY>");
    insertAfter("<SENTENCE>", "<COMMENTARY/>");
    insertAfter("<PHRASE SUFFIX=\"B\">", "<CADENCE/>");
    insertAfter("<PHRASE SUFFIX=\"A1\">\n            <MOTIVE>", "<LYRICS/>");
    insertAfter("<PHRASE SUFFIX=\"B1\">\n            <MOTIVE>\n                <CHORDS>", "<CHORDX/>");
    const std::string lastNotes = "<PHRASE SUFFIX=\"B1\">";
    // The inner search begins at the phrase B1, which leads to the note list of its first motive;
    // 7 is the length of <NOTES>. Read as a note, the misspelt element would fill 240 to 510 and
    // clash with the real first note, so opening at all shows that it was passed over.
    text.insert(text.find("<NOTES>", text.find(lastNotes)) + 7,
                "<NOTR TIME=\"240\" PITCH=\"20\" DURATION=\"270\" SIGN=\"NONE\" CHORDING_NOTE=\"YES\"/>");
    // The last place where a note is followed by the end of its list. The second motive of that
    // phrase has no notes, so this is the third note of the first motive.
    const std::string lastNote = "CHORDING_NOTE=\"YES\"/>\n                </NOTES>";
    text.replace(text.rfind(lastNote), lastNote.size(), "CHORDING_NOTE=\"YES\"><GRACE/></NOTE></NOTES>");

    TPeriodData period;
    const TDocumentResult result = readDocumentText(period, text);
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(documentText(period), full);
    // The names stand in document order. GRACE is placed in note 3 although NOTR comes before the
    // three notes in the same list: unknown elements do not count when the known ones are
    // numbered.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"TITLE", "the period"},
        {"MODE", "the key"},
        {"COMMENTARY", "sentence 1"},
        {"CADENCE", "sentence 1, phrase 2"},
        {"LYRICS", "sentence 2, phrase 1, motive 1"},
        {"CHORDX", "sentence 2, phrase 2, motive 1, chords"},
        {"NOTR", "sentence 2, phrase 2, motive 1, notes"},
        {"GRACE", "sentence 2, phrase 2, motive 1, note 3"},
    };
    std::vector<std::pair<std::string, std::string>> listed;
    for (const TSkippedElement& element : result.skipped.listed)
        listed.emplace_back(element.name, element.place);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(result.skipped.count, 8);
    EXPECT_EQ(result.skipped.text(),
              "TITLE (the period); MODE (the key); COMMENTARY (sentence 1); CADENCE (sentence 1, phrase 2); "
              "LYRICS (sentence 2, phrase 1, motive 1); CHORDX (sentence 2, phrase 2, motive 1, chords); "
              "NOTR (sentence 2, phrase 2, motive 1, notes); GRACE (sentence 2, phrase 2, motive 1, note 3)");

    // Lost work that used to open without a word: a misspelt sentence or note.
    const std::string example = documentText(examplePeriod());
    // The full piece is used for the misspelt sentence because one sentence must remain; a piece
    // with none is refused. What remains is the former second sentence, whose first motive has
    // three notes. The misspelt note leaves one of the example's two, and as it is a single closed
    // tag, only its start needs changing.
    const struct {
        const char* what;
        std::string text;
        std::size_t sentences;
        std::size_t notes;  // of the first motive
        std::string skipped;
    } renamed[] = {
        {"sentence", replacedIn(replacedIn(full, "<SENTENCE>", "<SENTENSE>"), "</SENTENCE>", "</SENTENSE>"), 1, 3,
         "SENTENSE (the period)"},
        {"note", replacedIn(example, "<NOTE TIME=\"120\"", "<NOTR TIME=\"120\""), 1, 1,
         "NOTR (sentence 1, phrase 1, motive 1, notes)"},
    };
    for (const auto& c : renamed) {
        TPeriodData read;
        const TDocumentResult opened = readDocumentText(read, c.text);
        ASSERT_TRUE(opened.ok) << c.what << ": " << opened.reason;
        ASSERT_EQ(read.sentences.size(), c.sentences) << c.what;
        EXPECT_EQ(read.sentences[0].phrases[0].motives[0].notes.size(), c.notes) << c.what;
        EXPECT_EQ(opened.skipped.text(), c.skipped) << c.what;
    }

    // A flood of them: the first few are listed, all are counted.
    std::string flood = example;
    // Each new element goes directly behind <PERIOD> and so before the earlier ones: X14 comes
    // first in the document, X0 last. With ten listed, the names run from X14 to X5, and 15 - 10 =
    // 5 remain for the closing words.
    for (int i = 0; i < 15; ++i)
        flood = replacedIn(flood, "<PERIOD>", "<PERIOD><X" + std::to_string(i) + "/>");
    TPeriodData read;
    const TDocumentResult flooded = readDocumentText(read, flood);
    ASSERT_TRUE(flooded.ok) << flooded.reason;
    EXPECT_EQ(flooded.skipped.listed.size(), TSkippedElements::kListed);
    EXPECT_EQ(flooded.skipped.count, 15);
    EXPECT_EQ(flooded.skipped.listed.front().name, "X14");
    EXPECT_TRUE(flooded.skipped.text().ends_with("X5 (the period); and 5 more")) << flooded.skipped.text();

    // At the edge: as many as are listed are all named; one more is counted, the
    // first ones in document order named.
    for (const int unknown : {int(TSkippedElements::kListed), int(TSkippedElements::kListed) + 1}) {
        std::string elements;
        std::string named;
        for (int i = 0; i < unknown; ++i) {
            elements += "<Y" + std::to_string(i) + "/>";
            if (i < int(TSkippedElements::kListed))
                named += (i == 0 ? "" : "; ") + ("Y" + std::to_string(i)) + " (sentence 1, phrase 1, motive 1, notes)";
        }
        const std::string more = unknown > int(TSkippedElements::kListed) ? "; and 1 more" : "";
        TPeriodData edge;
        const TDocumentResult result = readDocumentText(edge, replacedIn(example, "</NOTES>", elements + "</NOTES>"));
        ASSERT_TRUE(result.ok) << result.reason;
        EXPECT_EQ(result.skipped.count, unknown);
        EXPECT_EQ(result.skipped.text(), named + more);
    }
}

// The attributes of one element as the writers put it, `<TAG A="1" B="2"/>`, in
// the order `order` gives by their written places.
std::string withAttributesInOrder(const std::string& element, const std::vector<std::size_t>& order)
{
    // Cuts the element into its start, the attributes and the end. This relies on the writers'
    // form: one space before each attribute, values in double quotes, and no quote inside a value.
    // The element needs at least one attribute, since without a space there is no end to cut off.
    std::vector<std::string> attributes;
    std::size_t at = element.find(' ');
    const std::string start = element.substr(0, at);
    while (at < element.size() && element[at] == ' ') {
        // The inner search finds the opening quote, the outer one the closing quote. Each piece
        // keeps its leading space, so the pieces can be joined in any order, and a space inside a
        // value does not split it.
        const std::size_t close = element.find('"', element.find('"', at) + 1);
        attributes.push_back(element.substr(at, close + 1 - at));
        at = close + 1;
    }
    std::string out = start;
    // `order` is not checked against the number of attributes; at() throws when an index is too
    // large.
    for (const std::size_t index : order)
        out += attributes.at(index);
    return out + element.substr(at);
}

// The order of an element's attributes carries no meaning: every order of every
// element's attributes reads to the same piece. Among them the 720 orders of a
// chord's six, whose kind makes the chord: none may lose what stands before it.
TEST(DocumentFormat, EveryOrderOfAnElementsAttributesReadsTheSamePiece)
{
    TPeriodData piece = fullPeriod();
    // A chord whose every value differs from a fresh chord's, so that a value lost shows.
    TChord& chord = piece.sentences[1].phrases[1].motives[0].chords.back();
    // A time of 0 is what a fresh chord has, so 360 is needed for a lost TIME to be noticed. The
    // new voices serve the same end and, with BASS="9", make this chord easy to tell from the
    // others in the text.
    ASSERT_EQ(chord.time, 360);
    const int voices[4] = {26, 21, 16, 9};
    chord.setVoices(voices);
    const std::string text = documentText(piece);
    const struct {
        const char* what;
        std::string element;  // the start of the element in `text`, the last of them
        std::size_t attributes;
        std::size_t orders;   // attributes!
    } cases[] = {
        {"the meter", "<MEASURE ", 2, 2},
        {"the key", "<KEY ", 2, 2},
        {"a note", "<NOTE TIME=\"510\"", 5, 120},
        {"a chord with every voice set", "<CHORD CHORD_TYPE=\"TONIC_SIXTH_CHORD\" TIME=\"360\" BASS=\"9\"", 6, 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Searched from the end, since the note at 510 occurs in four motives and MEASURE or KEY
        // just once. The element ends at the first "/>" after it, which is 2 characters long.
        const std::size_t begin = text.rfind(c.element);
        ASSERT_NE(begin, std::string::npos);
        const std::size_t end = text.find("/>", begin) + 2;
        const std::string element = text.substr(begin, end - begin);
        std::vector<std::size_t> order(c.attributes);
        // std::next_permutation goes through all orders only when it starts from the ascending
        // one. It returns false after the last, which ends the loop.
        std::iota(order.begin(), order.end(), std::size_t{0});
        // A check of the helper itself: put together in its own order, the element must come out
        // unchanged, or the orders below would test something else.
        ASSERT_EQ(withAttributesInOrder(element, order), element);  // the written order, as written
        std::size_t orders = 0;
        std::size_t same = 0;
        std::string firstOther;
        do {
            ++orders;
            const std::string reordered =
                text.substr(0, begin) + withAttributesInOrder(element, order) + text.substr(end);
            TPeriodData read;
            const TDocumentResult result = readDocumentText(read, reordered);
            // Successes are counted and only the first order that differs is kept, so a reader
            // that depends on order gives one readable failure instead of up to 720.
            if (result.ok && result.skipped.empty() && documentText(read) == text)
                ++same;
            else if (firstOther.empty())
                firstOther = withAttributesInOrder(element, order) + ": " +
                             (result.ok ? result.skipped.text() : result.reason);
        } while (std::next_permutation(order.begin(), order.end()));
        // 2, 120 and 720 are the factorials of 2, 5 and 6. A smaller number would mean that the
        // element was cut into too few attributes.
        EXPECT_EQ(orders, c.orders);
        EXPECT_EQ(same, c.orders) << "first read otherwise: " << firstOther;
    }
}

// A setting given twice would leave the piece with one of them or a mix of both:
// `<KEY LAD="MAJOR" SIGN="3"/><KEY LAD="MINOR"/>` would read as three sharps minor,
// a key neither states. As a motive with two chord lists, the file is refused with
// the setting named; each setting given once reads, in any order.
TEST(DocumentFormat, ASettingGivenTwiceIsRefused)
{
    const std::string example = kExampleText;
    const std::string meter = "<MEASURE BEATS_PER_MEASURE=\"2\" BEAT_VALUE=\"QUARTER\"/>";
    const std::string key = "<KEY LAD=\"MINOR\" SIGN=\"-2\"/>";
    const std::string tempo = "<TEMP VALUE=\"100\"/>";
    const std::string anacrusis = "<MOTIVE_TYPE VALUE=\"0\"/>";
    // Must match the four lines of the example character for character, indentation and final line
    // break included, as two rows below search for it as one block.
    const std::string settings = "    " + meter + "\n    " + key + "\n    " + tempo + "\n    " + anacrusis + "\n";
    // A second setting is refused whether it agrees with the first, differs from it or has no
    // attributes at all, and also when other elements lie between. When several are doubled, the
    // first repetition met is named: in two complete blocks, one after the other, that is the
    // meter. A repeated tempo after a sentence is reported as the second one, not as standing too
    // late.
    const struct {
        const char* what;
        std::string from, to;  // the change to the example
        std::string reason;    // "" when the example's piece is read
    } cases[] = {
        {"a key of another mode after one of a signature", key, "<KEY LAD=\"MAJOR\" SIGN=\"3\"/><KEY LAD=\"MINOR\"/>",
         "The piece has two keys."},
        {"the same key twice", key, key + key, "The piece has two keys."},
        {"a key of a signature only", key, key + "<KEY SIGN=\"1\"/>", "The piece has two keys."},
        {"a key without attributes", key, "<KEY/>" + key, "The piece has two keys."},
        {"two keys apart", "<PERIOD>", "<PERIOD>" + key + "<TITLE/>", "The piece has two keys."},
        {"two meters", meter, meter + "<MEASURE BEATS_PER_MEASURE=\"3\" BEAT_VALUE=\"QUARTER\"/>",
         "The piece has two meters."},
        {"two tempos", tempo, "<TEMP VALUE=\"60\"/>" + tempo, "The piece has two tempos."},
        {"two anacruses", anacrusis, anacrusis + "<MOTIVE_TYPE VALUE=\"EIGHTH\"/>", "The piece has two anacruses."},
        {"the second after a sentence", "</PERIOD>", tempo + "</PERIOD>", "The piece has two tempos."},
        {"every setting twice, the meter first", settings, settings + settings, "The piece has two meters."},
        // Each once: read whatever their order.
        {"the settings in another order", settings,
         "    " + anacrusis + "\n    " + tempo + "\n    " + key + "\n    " + meter + "\n", ""},
        {"the settings between unknown elements", settings, "<A/>" + meter + "<B/>" + key + tempo + "<C/>" + anacrusis,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a piece with another key, meter, tempo and anacrusis. In the rows that are
        // accepted, the text can only equal the example if every one of these was replaced.
        TPeriodData period = fullPeriod();
        const std::string before = documentText(period);
        const TDocumentResult result = readDocumentText(period, replacedIn(example, c.from, c.to));
        EXPECT_EQ(result.reason, c.reason);
        if (!c.reason.empty()) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(documentText(period), before);
            continue;
        }
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(documentText(period), example);
    }
}

// Text among a piece's elements is no part the program knows: the piece is read
// without it, and the text is listed with its place as an unknown element is, so
// that the user learns of it. Comments and processing instructions are notes to
// people and to other programs, and white space between elements is layout: they
// pass unmentioned.
TEST(DocumentFormat, TextIsListedCommentsAndInstructionsPassUnmentioned)
{
    const std::string example = kExampleText;
    const std::string chord =
        "<CHORD CHORD_TYPE=\"TONIC_THREE_CHORD\" TIME=\"0\" BASS=\"10\" TENOR=\"14\" ALT=\"19\" SOPRANO=\"24\"/>";
    const std::string note = "<NOTE TIME=\"120\" PITCH=\"23\" DURATION=\"EIGHTH\" SIGN=\"SHARP\" CHORDING_NOTE=\"NO\"/>";
    const std::string key = "<KEY LAD=\"MINOR\" SIGN=\"-2\"/>";
    const std::string motive = "(sentence 1, phrase 1, motive 1)";
    // An empty `listed` means that nothing is reported. Text is listed trimmed, with each run of
    // white space inside it made one space, and cut after 40 characters: the 60 x come out as 40
    // and three dots. Entities are resolved first, and a CDATA section counts as text. An unknown
    // element divides the text around it into two entries, but words inside it are not listed,
    // since the element itself already is.
    const struct {
        const char* what;
        std::string from, to;  // the change to the example
        std::string listed;
    } cases[] = {
        {"text in the period", "<PERIOD>", "<PERIOD>Allegro", "text \"Allegro\" (the period)"},
        {"text in a sentence", "<SENTENCE>", "<SENTENCE>first", "text \"first\" (sentence 1)"},
        {"text in a phrase", "<PHRASE SUFFIX=\"A\">", "<PHRASE SUFFIX=\"A\">question",
         "text \"question\" (sentence 1, phrase 1)"},
        {"text in a motive", "<MOTIVE>", "<MOTIVE>C D E", "text \"C D E\" " + motive},
        {"text in the chord list", "<CHORDS>", "<CHORDS>i", "text \"i\" (sentence 1, phrase 1, motive 1, chords)"},
        {"text in the note list", "</NOTES>", "end</NOTES>", "text \"end\" (sentence 1, phrase 1, motive 1, notes)"},
        {"text in the key", key, replacedIn(key, "/>", ">g minor</KEY>"), "text \"g minor\" (the key)"},
        {"text in a chord", chord, replacedIn(chord, "/>", ">tonic</CHORD>"),
         "text \"tonic\" (sentence 1, phrase 1, motive 1, chord 1)"},
        {"text in a note", note, replacedIn(note, "/>", ">F sharp</NOTE>"),
         "text \"F sharp\" (sentence 1, phrase 1, motive 1, note 2)"},
        {"text with an entity", "<MOTIVE>", "<MOTIVE>  rise &amp; fall ", "text \"rise & fall\" " + motive},
        {"text over lines", "<MOTIVE>", "<MOTIVE>\n    first\n\t  second  \n", "text \"first second\" " + motive},
        {"a long text", "<MOTIVE>", "<MOTIVE>" + std::string(60, 'x'),
         "text \"" + std::string(40, 'x') + "...\" " + motive},
        {"a CDATA section", "<MOTIVE>", "<MOTIVE><![CDATA[<theme/>]]>", "text \"<theme/>\" " + motive},
        {"text on both sides of an unknown element", "<MOTIVE>", "<MOTIVE>before<MARK/>after",
         "text \"before\" " + motive + "; MARK " + motive + "; text \"after\" " + motive},
        {"text inside an unknown element, which is listed", "<MOTIVE>", "<MOTIVE><MARK>words</MARK>",
         "MARK " + motive},
        // Unmentioned.
        {"a comment in the period", "<PERIOD>", "<PERIOD><!-- by hand -->", ""},
        {"a comment in a motive", "<MOTIVE>", "<MOTIVE><!-- the theme -->", ""},
        {"a comment in a note", note, replacedIn(note, "/>", "><!-- a passing note --></NOTE>"), ""},
        {"a comment before the root", "<PERIOD>", "<!-- Motivo -->\n<PERIOD>", ""},
        {"a processing instruction in the period", "<PERIOD>", "<PERIOD><?editor cursor=\"3\"?>", ""},
        {"a processing instruction in the note list", "<NOTES>", "<NOTES><?editor?>", ""},
        {"an XML declaration", "<PERIOD>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PERIOD>", ""},
        {"white space", "<MOTIVE>", "<MOTIVE>\n\t  \n", ""},
        {"a CDATA section of white space", "<MOTIVE>", "<MOTIVE><![CDATA[ \n ]]>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPeriodData read;
        const TDocumentResult result = readDocumentText(read, replacedIn(example, c.from, c.to));
        ASSERT_TRUE(result.ok) << result.reason;
        EXPECT_EQ(result.skipped.text(), c.listed);
        // One expectation serves for all rows: whatever was listed or passed over, the piece must
        // be the plain example.
        EXPECT_EQ(documentText(read), example);
    }
}

// A bad value of any length is quoted in the reason by a short excerpt only.
TEST(DocumentFormat, ReasonsQuoteShortExcerpts)
{
    const std::string good = documentText(examplePeriod());
    // 1 << 20 is 1,048,576 characters, far more than any limit on a number's length but still
    // small enough for the whole file to be read. A reason that quoted the value in full would
    // grow just as long.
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
        // The first replacement changed the opening tag. The closing one must get the same name,
        // or the reason would be about mismatched tags and would not quote the name of the root.
        if (c.from == "PERIOD>")
            text.replace(text.rfind("PERIOD>"), 7, hugeWord + ">");
        TPeriodData period;
        const TDocumentResult result = readDocumentText(period, text);
        EXPECT_FALSE(result.ok) << c.what;
        expectSentence(result.reason, c.what);
        // The bound is on the whole sentence, with room for the fixed words, the place and a cut
        // value.
        EXPECT_LT(result.reason.size(), 400u) << c.what << ": " << result.reason.substr(0, 400);
    }
}

// At most kMaxDocumentParts sentences, phrases and motives each.
TEST(DocumentFormat, StructureIsCapped)
{
    // Phrases and motives are counted over the whole piece: the totals are sentences times
    // phrases, and that times motives. The elements carry no settings, letters or lists, all of
    // which may be left out, so the number of parts is the only thing that can be wrong.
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
    // 2 * 2 * 250 gives exactly 1000 motives and is accepted. 100 * 2 * 6 gives 1200 and is
    // refused, although no phrase has more than six, which shows that the cap is on the sum and
    // not on each parent.
    const int cap = kMaxDocumentParts;
    ASSERT_EQ(cap, 1000);  // the texts below name it
    // Every sentence needs a phrase and every phrase a motive, so a sentence over the
    // cap brings a phrase and a motive over it too: the sentences are counted first.
    const struct {
        const char* what;
        std::string text;
        std::string reason;  // "" when accepted
    } cases[] = {
        {"motives at the cap", document(2, 2, cap / 4), ""},
        {"one motive more", document(1, 1, cap + 1), "The piece has 1001 motives; a piece may have at most 1000."},
        {"motives over the cap spread out", document(cap / 10, 2, 6),
         "The piece has 1200 motives; a piece may have at most 1000."},
        {"phrases at the cap", document(1, cap, 1), ""},
        {"one phrase more", document(1, cap + 1, 1), "The piece has 1001 phrases; a piece may have at most 1000."},
        {"sentences at the cap", document(cap, 1, 1), ""},
        {"one sentence more", document(cap + 1, 1, 1),
         "The piece has 1001 sentences; a piece may have at most 1000."},
    };
    for (const auto& c : cases) {
        TPeriodData period = examplePeriod();
        const std::string before = documentText(period);
        const TDocumentResult result = readDocumentText(period, c.text);
        EXPECT_EQ(result.ok, c.reason.empty()) << c.what << ": " << result.reason;
        EXPECT_EQ(result.reason, c.reason) << c.what;
        if (!result.ok) {
            EXPECT_EQ(documentText(period), before) << c.what;
        }
    }
}

// Seeded variants of a valid document: none may crash; each is either a piece the
// writer can write again or refused with the piece untouched.
TEST(DocumentFormat, MutatedDocumentsNeverCrash)
{
    const std::string good = documentText(fullPeriod());
    // Values chosen to meet different rules: too long for an int, outside the staff, off in sign,
    // a word where a number may stand, an empty value, and characters that break the markup
    // itself.
    const std::string words[] = {"99999999999", "-1", "42", "0", "HALF", "", "x", "-480", "32767", "<", "\"",
                                 "TONIC_SIXTH_CHORD", "</NOTE>", "&amp;"};
    // The fixed seed makes each run try the same documents, so a failing round can be repeated.
    // The remainders are taken from the generator directly because the standard's distributions
    // may give different values on different libraries.
    std::mt19937 random(20261212);
    int accepted = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text = good;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 5) {
            // Cuts the text off, as an interrupted write would. A position of 0 leaves it empty,
            // which the check after the switch looks for.
            case 0: text.resize(at); break;
            // Any byte value, including zero and bytes that are not valid UTF-8.
            case 1: text[at] = static_cast<char>(random() % 256); break;
            case 2: {
                // Replaces what lies between the next two quotes. If the position falls inside a
                // value, that is the stretch between two values, so the attribute names can be
                // overwritten as well.
                const auto quote = text.find('"', at);
                const auto end = quote == std::string::npos ? std::string::npos : text.find('"', quote + 1);
                if (end != std::string::npos)
                    text.replace(quote + 1, end - quote - 1, words[random() % std::size(words)]);
                break;
            }
            case 3: {
                // The three marks enclose two neighbouring words: TIME="240" between the first and
                // second, PITCH="20" between the second and third. They are put back in the
                // opposite order. In the indentation the words may be empty, and the swap then
                // changes little or nothing.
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
            // A further edit would take a remainder by text.size(), which is undefined for zero.
            if (text.empty())
                break;
        }
        TPeriodData period = examplePeriod();
        const std::string before = documentText(period);
        const TDocumentResult result = readDocumentText(period, text);
        if (result.ok) {
            ++accepted;
            // Accepted variants are not compared with the original, as a changed value may be
            // legal. What is required is that the piece read can be written, read again without a
            // report and written to the same text.
            TPeriodData again;
            const TDocumentResult reread = readDocumentText(again, documentText(period));
            EXPECT_TRUE(reread.ok) << reread.reason;
            EXPECT_TRUE(reread.skipped.empty()) << reread.skipped.text();
            EXPECT_EQ(documentText(again), documentText(period));
        } else {
            expectSentence(result.reason, "round " + std::to_string(round));
            EXPECT_EQ(documentText(period), before) << "round " << round;
        }
    }
    EXPECT_GT(accepted, 0);  // some mutations (inside values) keep a valid piece
}

// Opens `text` from a file into a live piece: refused, the piece, its name and its
// listener stay as they were; accepted, the piece saved reopens to the same bytes.
void expectFileRoundTrip(const std::string& text, int round)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("motivo-fuzz-" + std::to_string(::getpid()));
    // The file is written in a block of its own so that the stream is closed, and its content on
    // disk, before the document is opened.
    fs::create_directories(folder);
    { std::ofstream(folder / "in.mvo", std::ios::binary) << text; }
    TEngMessageBundle bundle;
    // The name and the listener matter here, beyond what the in-memory test compares: a refused
    // file must leave both alone.
    LivePiece live(examplePeriod());
    if (openDocument(live.period, (folder / "in.mvo").string()).ok) {
        const std::string saved = (folder / "saved.mvo").string();
        std::string message, reason;
        ASSERT_TRUE(saveDocument(live.period, saved, bundle, message, reason)) << reason;
        // Opened into a fresh period, so that its content can only come from the saved file. It
        // must be read without a report, since the program wrote it.
        TPeriodData reopened;
        const TDocumentResult result = openDocument(reopened, saved);
        ASSERT_TRUE(result.ok) << "round " << round << ": " << result.reason;
        EXPECT_TRUE(result.skipped.empty()) << "round " << round << ": " << result.skipped.text();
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
    // Copies may come from either piece, so lines of 2/4 end up in a 3/4 document and the reverse.
    // This mixes values that are each legal but do not fit together.
    std::vector<std::string> both = base;  // what copies draw from: both pieces
    for (const std::string& line : linesOf(documentText(examplePeriod()), "PERIOD>"))
        both.push_back(line);
    // The numbers sit at limits the tests above establish: 41 and 42 at the top of the staff, 7
    // and 8 for the signature, 50 and 151 for the tempo, 29 to 31 around the sixteenth, 239 and
    // 240 at the end of a 2/4 measure, and values close to the largest int. The fixed seed makes
    // the series repeatable.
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
        // The root's tags are put round the changed lines afterwards, so the variants reach the
        // rules about content instead of failing at a missing root.
        const std::string text = "<PERIOD>\n" + testing_support::joinedLines(mutations.next(base)) + "</PERIOD>";

        TPeriodData period = examplePeriod();
        const std::string before = documentText(period);
        const TDocumentResult result = readDocumentText(period, text);
        if (result.ok) {
            ++accepted;
            const std::string saved = documentText(period);
            TPeriodData reopened;
            const TDocumentResult again = readDocumentText(reopened, saved);
            // Assertions end the test at the first broken round, and the document is printed with
            // it so that the case can be tried by itself.
            ASSERT_TRUE(again.ok) << "round " << round << ": " << again.reason << "\n" << text;
            ASSERT_TRUE(again.skipped.empty()) << "round " << round << ": " << again.skipped.text();
            ASSERT_EQ(documentText(reopened), saved) << "round " << round << "\n" << text;
        } else {
            ++refused;
            expectSentence(result.reason, "round " + std::to_string(round));
            ASSERT_EQ(documentText(period), before) << "round " << round;
        }
        // Now and then the same through files, as the main window opens and saves.
        if (round % 25 == 0)
            expectFileRoundTrip(text, round);
    }
    // Both sides are exercised, not only refusals.
    EXPECT_GT(accepted, 100);
    // Together with the count above it guards the test's worth: if the mutations became too mild
    // or too harsh, one of the two outcomes would no longer be tried. File rounds are rarer, one
    // in 25 of 1500, that is 60.
    EXPECT_GT(refused, 100);
}

// The callbacks do nothing, because the test only compares pointers: a motive that still has this
// listener was taken over from the old piece.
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
    // Marks every motive as one on screen would be. Both marks differ from a fresh motive's
    // values, which are nullptr and -1, so that a motive reused by the reader can be recognised.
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
        // The text cannot show the two marks, as neither is written to the file; it only proves
        // that the content is the one read. The loops then look at each motive.
        EXPECT_EQ(documentText(period), text) << what;
        for (const auto& sentence : period.sentences)
            for (const auto& phrase : sentence.phrases)
                for (const auto& motive : phrase.motives) {
                    EXPECT_EQ(motive.listener, nullptr) << what;
                    EXPECT_EQ(motive.historyId, -1) << what;
                }
    };

    TPeriodData period = livePeriod();
    const TDocumentResult result = readDocumentText(period, text);
    ASSERT_TRUE(result.ok) << result.reason;
    expectFresh(period, "text");

    const fs::path path = fs::temp_directory_path() / ("motivo-fresh-" + std::to_string(::getpid()) + ".mvo");
    { std::ofstream(path, std::ios::binary) << text; }
    TPeriodData live = livePeriod();
    live.name = "mine.mvo";
    NameListener periodListener;
    live.listener = &periodListener;
    TPeriodData read = livePeriod();  // even a period that held motives reads fresh ones
    // Reading a file and putting the piece in place are two steps. The first fills `read` and
    // gives it the path as its name, without any knowledge of the live piece, so a failure at this
    // stage has nothing to undo.
    const TDocumentResult fileResult = readPeriodFile(path.string(), read);
    ASSERT_TRUE(fileResult.ok) << fileResult.reason;
    expectFresh(read, "read");
    EXPECT_EQ(read.name, path.string());
    EXPECT_EQ(live.name, "mine.mvo");  // nothing reached the live piece yet
    // Takes over content and name but keeps the live listener and does not call it; telling it is
    // left to the caller. Afterwards `read` has no sentences, so the former live ones are not
    // handed back and two periods never hold the same piece.
    replacePiece(live, read);
    expectFresh(live, "swapped");
    EXPECT_EQ(live.name, path.string());
    EXPECT_EQ(live.listener, &periodListener);
    EXPECT_TRUE(periodListener.events.empty());
    EXPECT_TRUE(read.sentences.empty());

    // openDocument does both steps in one call and must give the same guarantees on fresh motives
    // and on the listener.
    TPeriodData opened = livePeriod();
    opened.listener = &periodListener;
    const TDocumentResult openResult = openDocument(opened, path.string());
    ASSERT_TRUE(openResult.ok) << openResult.reason;
    expectFresh(opened, "opened");
    EXPECT_EQ(opened.listener, &periodListener);
    fs::remove(path);
}

class DocumentFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name makes the folder its own, so files of one test cannot be found by
        // another.
        folder = fs::temp_directory_path() /
                 ("motivo-documents-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removed before it is created, since a run that was broken off may have left files
        // behind. The test that counts the entries of this folder depends on its being empty.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string contents(const fs::path& path)
    {
        // Binary, so that line breaks are compared as they are on disk. A file that cannot be
        // opened gives an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
    TEngMessageBundle bundle;
};

// Follows a piece through both halves of its way: saving takes the path as the new name and leaves
// exactly documentText on disk, and opening brings back the content, the name and the calls to the
// listener.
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
    // The same listener served the saved period, so whatever it heard there is dropped. The hook
    // below reports the number of events, which must start at zero.
    listener.events.clear();
    const std::string before = documentText(opened);
    // The hook writes down the state at the moment it is called. Holding text and event count
    // together, the string proves in one comparison that the old piece was still there and that
    // nobody had been told.
    std::string seenByHook;
    const TDocumentResult result =
        openDocument(opened, path, [&] { seenByHook = documentText(opened) + " / " + std::to_string(listener.events.size()); });
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_TRUE(result.skipped.empty()) << result.skipped.text();
    // The hook ran once the file was read, before the old piece went and before anybody was told.
    EXPECT_EQ(seenByHook, before + " / 0");
    EXPECT_EQ(documentText(opened), documentText(period));
    EXPECT_EQ(opened.name, path);
    EXPECT_EQ(opened.listener, &listener);
    // The tempo first, so that the player plays the opened piece at its own tempo.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"tempo", "name " + path, "changed"}));
}

// A file with an element no reader knows opens, and says what it passed over.
TEST_F(DocumentFileTest, OpenSaysWhatItPassedOver)
{
    const fs::path path = folder / "misspelt.mvo";
    { std::ofstream(path, std::ios::binary) << replacedIn(kExampleText, "<NOTE TIME=\"120\"", "<NOTR TIME=\"120\""); }
    // Starts with the full piece, whose first motive has three notes, so the single note found
    // below must come from the file.
    LivePiece live(fullPeriod());
    const TDocumentResult result = openDocument(live.period, path.string());
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(result.skipped.text(), "NOTR (sentence 1, phrase 1, motive 1, notes)");
    EXPECT_EQ(live.period.sentences[0].phrases[0].motives[0].notes.size(), 1u);
    EXPECT_EQ(live.period.name, path.string());
    EXPECT_EQ(live.listener.events, (std::vector<std::string>{"tempo", "name " + path.string(), "changed"}));
}

// A document's text opens as the file holding it would, under the name it is
// given; a text the readers refuse leaves the piece as it was and tells nobody.
TEST_F(DocumentFileTest, ATextOpensAsItsFileWouldUnderTheNameGiven)
{
    const std::string text = documentText(fullPeriod());
    LivePiece live(examplePeriod());
    std::string seenByHook;
    // The same order as for a file: the hook sees the old text and no events, then the piece is
    // replaced and the listener hears tempo, name and change. The only difference is that the name
    // is passed in and does not come from a path.
    const TDocumentResult result = openDocumentText(live.period, text, "kept.mvo", [&] {
        seenByHook = documentText(live.period) + " / " + std::to_string(live.listener.events.size());
    });
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_TRUE(result.skipped.empty()) << result.skipped.text();
    EXPECT_EQ(seenByHook, live.before + " / 0");
    EXPECT_EQ(documentText(live.period), text);
    EXPECT_EQ(live.period.name, "kept.mvo");
    EXPECT_EQ(live.listener.events, (std::vector<std::string>{"tempo", "name kept.mvo", "changed"}));

    LivePiece kept(fullPeriod());
    // The hook marks the point where the old piece is about to go. For a refused text this point
    // is never reached, so whatever a caller prepares in the hook does not happen without need.
    bool hookRan = false;
    const TDocumentResult refused =
        openDocumentText(kept.period, "<PERIOD><TEMP VALUE=\"fast\"/></PERIOD>", "kept.mvo", [&] { hookRan = true; });
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.reason, "The piece has no sentence.");
    EXPECT_FALSE(hookRan);
    kept.expectUntouched("a refused text");
}

// Keys, tempi and staff positions at the ends of their ranges open and are saved
// again unchanged.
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
    // Each row sits exactly on a limit, where the tests of refusals stand one step past it: 7
    // against 8 in the signature, 50 against 49 and 150 against 151 in the tempo, 41 against 42 in
    // the pitch. The key and tempo columns repeat the example's values where the row changes
    // something else, so side effects would show.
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
        // Staff positions run 0..41; a voice may be -1, not set.
        {"highest pitch", replaced("PITCH=\"24\"", "PITCH=\"41\""), TKey(-2, true), 100},
        {"lowest pitch", replaced("PITCH=\"24\"", "PITCH=\"0\""), TKey(-2, true), 100},
        {"highest voice", replaced("SOPRANO=\"24\"", "SOPRANO=\"41\""), TKey(-2, true), 100},
        {"lowest voice", replaced("BASS=\"10\"", "BASS=\"0\""), TKey(-2, true), 100},
        {"voice not set", replaced("TENOR=\"14\"", "TENOR=\"-1\""), TKey(-2, true), 100},
    };
    for (const auto& c : cases) {
        const fs::path path = folder / "edge.mvo";
        { std::ofstream(path, std::ios::binary) << c.text; }
        TPeriodData period;
        const TDocumentResult result = openDocument(period, path.string());
        ASSERT_TRUE(result.ok) << c.what << ": " << result.reason;
        EXPECT_TRUE(result.skipped.empty()) << c.what;
        std::string message, reason;
        EXPECT_EQ(period.key, c.key) << c.what;
        EXPECT_EQ(period.tempo, c.tempo) << c.what;
        ASSERT_EQ(period.sentences.size(), 1u) << c.what;
        EXPECT_EQ(period.sentences[0].phrases[0].motives[0].key, c.key) << c.what;
        // Saved under a second name, so the comparison is with bytes the program wrote and not
        // with the file put there by the test.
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
    // The folder in the middle of this path does not exist, so the file cannot be created.
    const std::string missing = (folder / "no such folder" / "piece.mvo").string();
    EXPECT_FALSE(saveDocument(period, missing, bundle, message, reason));
    EXPECT_EQ(message, "The error occurs while saving of the file\n" + missing);
    // The message names the file and comes from the bundle; the reason names the cause. Its start
    // is fixed by the program, while the text of the system is only searched for within it.
    EXPECT_TRUE(reason.starts_with("The file cannot be written (")) << reason;
    EXPECT_NE(reason.find("No such file or directory"), std::string::npos) << reason;
    expectSentence(reason, missing);
    // The name is taken over only after a successful save, so it is still the default.
    EXPECT_EQ(period.name, "Untitled");
    EXPECT_FALSE(saveDocument(period, folder.string(), bundle, message, reason));  // a folder, not a file
    EXPECT_EQ(reason, "The file cannot be written (" + folder.string() + " is a folder).");
    EXPECT_EQ(contents(path), "old piece");
}

TEST_F(DocumentFileTest, FailedOpenKeepsThePiece)
{
    // A well-formed document that is no piece: it must be refused for its root element, not as
    // broken XML.
    const fs::path configuration = folder / "config.xml";
    { std::ofstream(configuration) << "<CONFIG><MIDI_DEVICE VALUE=\"0\"/></CONFIG>"; }
    const fs::path broken = folder / "broken.mvo";
    { std::ofstream(broken) << "<PERIOD><TEMP VALUE=\"fast\"/></PERIOD>"; }
    // A pipe without a writer would block a plain open; a link to /dev/zero never ends.
    const fs::path pipe = folder / "pipe.mvo";
    // The mode 0600 gives the owner the right to read, so the pipe is refused for what it is and
    // not for lack of permission.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path endless = folder / "endless.mvo";
    fs::create_symlink("/dev/zero", endless);
    const fs::path selfLink = folder / "self.mvo";
    // A link to itself can be created, because its target is not looked up until the file is
    // opened. Following it then never arrives, and the system gives up.
    fs::create_symlink(selfLink, selfLink);
    const fs::path huge = folder / "huge.mvo";
    { std::ofstream(huge) << "<PERIOD>"; }
    // Exactly one byte beyond the limit. The file is enlarged without writing the content out, and
    // the reason must speak of its size, not of the XML, which is incomplete too.
    fs::resize_file(huge, platform::kMaxXmlBytes + 1);
    EXPECT_EQ(openErrorMessage(bundle, broken.string()), "Unable to open file\n" + broken.string());
    // The reasons tell three stages apart: the file cannot be opened, it opens but cannot be read,
    // or it is read and does not hold a piece. The folder belongs to the second stage and the
    // missing file to the first.
    const struct {
        fs::path path;
        std::string reason;
    } cases[] = {
        {configuration, "The file does not hold a piece: it begins with CONFIG, where a piece begins with PERIOD."},
        {broken, "The piece has no sentence."},  // the structure is checked before the values
        {folder / "missing.mvo", "The file cannot be opened (No such file or directory)."},
        {pipe, "The file cannot be read (not a regular file)."},
        {endless, "The file cannot be read (not a regular file)."},
        {selfLink, "The file cannot be opened (Too many levels of symbolic links)."},
        {folder, "The file cannot be read (Is a directory)."},
        {huge, "The file is far larger than any piece (the file is larger than 16 MB)."},
    };
    for (const auto& c : cases) {
        // A new live piece for each row, so that a change caused by one file cannot be blamed on
        // the next.
        LivePiece live(fullPeriod());
        bool hookRan = false;
        const TDocumentResult result = openDocument(live.period, c.path.string(), [&hookRan] { hookRan = true; });
        EXPECT_FALSE(result.ok) << c.path;
        EXPECT_FALSE(hookRan) << c.path;
        EXPECT_EQ(result.reason, c.reason) << c.path;
        live.expectUntouched(c.path.string());
    }
}

// A piece the readers would refuse is not saved: Open would refuse the file it
// leaves. Nothing is written, the old file and the name stay, and the reason says why.
TEST_F(DocumentFileTest, SaveRefusesAPieceThatWouldNotOpen)
{
    // The example is one motive of 2/4 without anacrusis: its measure ends at 240.
    TPeriodData noteTooLong = examplePeriod();
    // From 180 to 300, past the measure's end at 240. It begins where the second note ends, so it
    // overlaps nothing and only its end is wrong.
    noteTooLong.sentences[0].phrases[0].motives[0].notes.emplace_back(180, 20, 120);
    TPeriodData twoChords = examplePeriod();
    // Its time is left as created, so it falls in the measure that already has the tonic chord. It
    // is the later of the two and is reported as chord 2.
    twoChords.sentences[0].phrases[0].motives[0].chords.push_back(createTonicSixthChord());
    TPeriodData emptyPhrase = fullPeriod();
    // Takes the motives away after the phrase was built, a state its constructor does not produce
    // when the count is 2. The place counts from 1, so index 1 and 0 become sentence 2, phrase 1.
    emptyPhrase.sentences[1].phrases[0].motives.clear();
    const struct {
        const char* what;
        TPeriodData period;
        std::string reason;
    } cases[] = {
        {"note past the measure", noteTooLong,
         "A note lies outside its motive's measure (sentence 1, phrase 1, motive 1, note 3)."},
        {"two chords in a measure", twoChords,
         "Two chords fall in the same measure (sentence 1, phrase 1, motive 1, chord 2)."},
        {"phrase without motive", emptyPhrase, "A phrase has no motive (sentence 2, phrase 1)."},
        {"no sentence", TPeriodData(), "The piece has no sentence."},
    };
    // Two targets, as they can go wrong in different ways: an existing file could be cut short or
    // replaced, a new one could be left behind empty.
    const fs::path existing = folder / "piece.mvo";
    const fs::path fresh = folder / "new.mvo";
    for (const auto& c : cases) {
        { std::ofstream(existing) << "old piece"; }
        for (const fs::path& path : {existing, fresh}) {
            // A copy for each attempt, because saveDocument may change the name of the piece it is
            // given.
            TPeriodData period = c.period;
            period.name = "mine.mvo";
            std::string message, reason;
            EXPECT_FALSE(saveDocument(period, path.string(), bundle, message, reason)) << c.what;
            EXPECT_EQ(message, "The error occurs while saving of the file\n" + path.string()) << c.what;
            EXPECT_EQ(reason, c.reason) << c.what;
            EXPECT_EQ(period.name, "mine.mvo") << c.what;
        }
        EXPECT_EQ(contents(existing), "old piece") << c.what;
        EXPECT_FALSE(fs::exists(fresh)) << c.what;
        // One entry means the old file alone: neither the new file nor any file used on the way
        // may remain in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << c.what;
    }
}

}  // namespace
