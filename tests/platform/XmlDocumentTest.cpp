/*
 * Checks that XML text or a file loads into a read-only tree, and that bad input gives a null
 * document and an error text. Tests that expect success mostly go through load(), then walk from
 * the root element by index, with childElements() and outline() condensing nested trees into
 * something comparable. The file tests share a fixture that gives each its own scratch folder. The
 * later tests build input exactly at a limit and just past it, taking the limits from the platform
 * constants so that both sides of the boundary stay covered if these change.
 */
#include "platform/XmlDocument.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::XmlDocument;
using platform::XmlNode;

// Parses text that is expected to be well formed. ASSERT_ macros need a function returning void,
// so a failure is only recorded here, with the parser's error and the text. The caller still gets
// the null pointer and must assert on it before using the document.
std::unique_ptr<XmlDocument> load(const std::string& text)
{
    std::string error;
    auto document = XmlDocument::loadText(text, error);
    EXPECT_NE(document, nullptr) << error << "\n" << text;
    return document;
}

// Keeps the element children in document order and drops the text between them, so an index into
// the result can differ from the index child() takes.
std::vector<XmlNode> childElements(const XmlNode& node)
{
    std::vector<XmlNode> elements;
    for (int i = 0; i < node.childCount(); ++i)
        if (node.child(i).isElement())
            elements.push_back(node.child(i));
    return elements;
}

TEST(XmlDocument, ReadsAttributesInDocumentOrderWithDecodedValues)
{
    // The raw string begins right at the XML declaration, which XML allows only at the very start
    // of a document.
    const auto document = load(R"(<?xml version="1.0" encoding="UTF-8"?>
<song title="Bach &amp; sons" tempo="120" key="&#233; &lt;minor&gt;" empty=""/>)");
    ASSERT_NE(document, nullptr);
    const XmlNode song = document->documentElement();
    EXPECT_FALSE(song.isNull());
    EXPECT_TRUE(song.isElement());
    EXPECT_EQ(song.name(), "song");
    EXPECT_EQ(song.value(), "");
    EXPECT_EQ(song.childCount(), 0);

    // The character reference 233 is U+00E9, which UTF-8 writes as the two bytes C3 A9. The space
    // after it in the literal also ends the hex escape.
    const std::pair<std::string, std::string> expected[] = {
        {"title", "Bach & sons"}, {"tempo", "120"}, {"key", "\xC3\xA9 <minor>"}, {"empty", ""}};
    ASSERT_EQ(song.attributeCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < song.attributeCount(); ++i) {
        // An attribute is a node of a third kind: not null, yet neither element nor text, so a
        // reader can't treat "not an element" as "text".
        const XmlNode attribute = song.attribute(i);
        EXPECT_FALSE(attribute.isNull());
        EXPECT_FALSE(attribute.isElement());
        EXPECT_FALSE(attribute.isText());
        EXPECT_EQ(attribute.name(), expected[i].first);
        EXPECT_EQ(attribute.value(), expected[i].second);
        EXPECT_EQ(attribute.attributeCount(), 0);
        EXPECT_EQ(attribute.childCount(), 0);
    }
}

TEST(XmlDocument, ChildListHoldsTextAndElementsInOrder)
{
    // Text next to an element keeps its own line breaks and spaces, the entity is decoded inside
    // its run, and the CDATA section is a text child whose "<" starts no tag.
    const auto document = load("<bar>\n  intro &amp; <note pitch=\"60\"/><![CDATA[a<b]]><rest/>tail\n</bar>");
    ASSERT_NE(document, nullptr);
    const XmlNode bar = document->documentElement();

    // One flag covers both kinds, since a child in this list must be text exactly when it is no
    // element.
    struct Expected {
        bool element;
        std::string name;
        std::string value;
    };
    const Expected expected[] = {
        {false, "", "\n  intro & "}, {true, "note", ""}, {false, "", "a<b"}, {true, "rest", ""}, {false, "", "tail\n"}};
    ASSERT_EQ(bar.childCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < bar.childCount(); ++i) {
        const XmlNode child = bar.child(i);
        EXPECT_EQ(child.isElement(), expected[i].element) << i;
        EXPECT_EQ(child.isText(), !expected[i].element) << i;
        EXPECT_EQ(child.name(), expected[i].name) << i;
        EXPECT_EQ(child.value(), expected[i].value) << i;
    }
    EXPECT_EQ(bar.child(1).attributeValue("pitch"), "60");
}

TEST(XmlDocument, WhitespaceBetweenElementsIsNotAChild)
{
    // There are three runs of white space here, before b, between b and c, and after c. Were they
    // kept, the count would be 5 and child(1) would be b.
    const auto document = load("<a>\n  <b/>\n  <c/>\n</a>");
    ASSERT_NE(document, nullptr);
    const XmlNode a = document->documentElement();
    ASSERT_EQ(a.childCount(), 2);
    EXPECT_EQ(a.child(0).name(), "b");
    EXPECT_EQ(a.child(1).name(), "c");
}

// Comments and processing instructions are left out while loading: the readers
// see elements and text only.
TEST(XmlDocument, CommentsAndInstructionsAreNoChildren)
{
    // The empty comment and the instruction without data are the shortest forms of each. Standing
    // right after the text, they must neither add a child nor change its value.
    const auto document = load("<a><!-- note --><b/><?tool step=\"1\"?><c/>text<!----><?tool?></a>");
    ASSERT_NE(document, nullptr);
    const XmlNode a = document->documentElement();
    ASSERT_EQ(a.childCount(), 3);
    EXPECT_EQ(a.child(0).name(), "b");
    EXPECT_EQ(a.child(1).name(), "c");
    EXPECT_TRUE(a.child(2).isText());
    EXPECT_EQ(a.child(2).value(), "text");
}

// Rebuilds the element structure as an outline, so that a nested walk is checked in one go.
void outline(const XmlNode& node, std::string& out)
{
    // Appends to out in document order, so the caller starts with an empty string. An element
    // gives its name, then " name=value" for each attribute, then its child elements in
    // parentheses.
    out += node.name();
    for (int i = 0; i < node.attributeCount(); ++i)
        out += " " + node.attribute(i).name() + "=" + node.attribute(i).value();
    const auto elements = childElements(node);
    // A leaf gets no parentheses: a note without children reads "note", not "note()".
    if (elements.empty())
        return;
    out += "(";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0)
            out += ",";
        outline(elements[i], out);
    }
    out += ")";
}

TEST(XmlDocument, NestedWalkReachesEveryElement)
{
    const auto document = load(R"(<score version="2">
  <part id="p1"><measure n="1"><note/><note tie="start"/></measure><measure n="2"/></part>
  <part id="p2"><measure n="1"><chord><note/><note/></chord></measure></part>
</score>)");
    ASSERT_NE(document, nullptr);
    std::string walked;
    outline(document->documentElement(), walked);
    EXPECT_EQ(walked, "score version=2(part id=p1(measure n=1(note,note tie=start),measure n=2),"
                      "part id=p2(measure n=1(chord(note,note))))");
}

TEST(XmlDocument, DeepNestingIsWalkedToTheBottom)
{
    // The descent below is a loop rather than a recursion like outline(), so the test itself uses
    // no more stack at greater depth.
    const int depth = 5000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<d>";
    text += "bottom";
    for (int i = 0; i < depth; ++i)
        text += "</d>";
    const auto document = load(text);
    ASSERT_NE(document, nullptr);
    XmlNode node = document->documentElement();
    // The root is already the first d, so 4999 steps down reach the 5000th, whose one child is the
    // text. The assertions stop at the first wrong level instead of going on through null nodes.
    for (int level = 1; level < depth; ++level) {
        ASSERT_EQ(node.childCount(), 1) << level;
        node = node.child(0);
        ASSERT_EQ(node.name(), "d") << level;
    }
    ASSERT_EQ(node.childCount(), 1);
    EXPECT_FALSE(node.child(0).isElement());
    EXPECT_EQ(node.child(0).value(), "bottom");
}

TEST(XmlDocument, AttributeValueMatchesExactNameOnly)
{
    const auto document = load(R"(<n id="7" Name="x" blank=""/>)");
    ASSERT_NE(document, nullptr);
    const XmlNode n = document->documentElement();
    // An attribute that is present but blank gives an empty string, while an absent one gives
    // nullopt. Names differing only in case count as absent, and so does the empty name.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"id", "7"},   {"Name", "x"},        {"blank", ""},          {"ID", std::nullopt},
        {"name", std::nullopt}, {"missing", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(n.attributeValue(name), expected) << '"' << name << '"';
}

TEST(XmlDocument, NullAndOutOfRangeNodesAnswerEmpty)
{
    const auto document = load(R"(<a x="1"><b/></a>)");
    ASSERT_NE(document, nullptr);
    const XmlNode a = document->documentElement();
    // The element a has one child and one attribute, so index 1 is the first past the end and -1
    // lies before the start. The last two ask an attribute for a child and the bare element b for
    // an attribute.
    const XmlNode outside[] = {XmlNode(),      a.child(-1), a.child(1),         a.attribute(-1),
                               a.attribute(1), a.attribute(0).child(0), a.child(0).attribute(0)};
    for (const XmlNode& node : outside) {
        EXPECT_TRUE(node.isNull());
        EXPECT_FALSE(node.isElement());
        EXPECT_FALSE(node.isText());
        EXPECT_EQ(node.name(), "");
        EXPECT_EQ(node.value(), "");
        EXPECT_EQ(node.childCount(), 0);
        EXPECT_EQ(node.attributeCount(), 0);
        // A null node hands out null nodes in turn, so a chain of calls can run off the tree and
        // be checked once at its end.
        EXPECT_TRUE(node.child(0).isNull());
        EXPECT_TRUE(node.attribute(0).isNull());
        EXPECT_EQ(node.attributeValue("x"), std::nullopt);
    }
    EXPECT_EQ(a.attribute(0).attributeValue("x"), std::nullopt);  // attributes have no attributes
}

TEST(XmlDocument, AcceptsWellFormedVariants)
{
    // What may stand around the root without becoming part of it: a byte order mark, a
    // declaration, comments, a DOCTYPE and white space. The root is named r in each, so one check
    // serves them all.
    const char* texts[] = {
        "<r/>",
        "\xEF\xBB\xBF<r/>",  // UTF-8 byte order mark
        "<?xml version=\"1.0\"?><r/>",
        "<!-- made by hand --><r/>",
        "<!DOCTYPE r><r/>",
        "\n\n  <r/>  \n",
        "<r/><!-- trailing comment -->",
    };
    for (const char* text : texts) {
        std::string error;
        const auto document = XmlDocument::loadText(text, error);
        ASSERT_NE(document, nullptr) << text << ": " << error;
        EXPECT_EQ(document->documentElement().name(), "r") << text;
    }
}

TEST(XmlDocument, RejectsMalformedText)
{
    struct Case {
        const char* text;
        bool hasOffset;  // a syntax error rather than a missing root
    };
    // The first three hold no element at all, so there is no position to blame. The others break
    // the syntax somewhere: unclosed or crossed tags, a second root, text or CDATA outside the
    // root, bad attributes or names.
    const Case cases[] = {
        {"", false},
        {"   \n", false},
        {"<!-- nothing else -->", false},
        {"<a", true},
        {"<a>", true},
        {"<a><b></a>", true},
        {"<a></b>", true},
        {"<a/><b/>", true},
        {"text<a/>", true},
        {"<a/>text", true},
        {"<![CDATA[text]]><a/>", true},
        {"<a/><![CDATA[text]]>", true},
        {"<a/>\n<![CDATA[]]>", true},  // empty, after white space
        {"<a x=1/>", true},
        {"<a x=\"1\" x=\"2\"/>", true},
        {"<1a/>", true},
        {"<a/><", true},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(XmlDocument::loadText(c.text, error), nullptr) << '"' << c.text << '"';
        EXPECT_FALSE(error.empty()) << '"' << c.text << '"';
        // Comparing for equality checks both directions: a syntax error must name its byte, and a
        // missing root must not claim one.
        EXPECT_EQ(error.find("at byte ") != std::string::npos, c.hasOffset) << '"' << c.text << "\": " << error;
    }
}

TEST(XmlDocument, LargeChildListIsWalkedByIndex)
{
    // If child(i) counted from the first sibling at each call, this loop would take about 200
    // million steps (20000 * 20000 / 2).
    const int count = 20000;
    std::string text = "<list>";
    for (int i = 0; i < count; ++i)
        text += "<item i=\"" + std::to_string(i) + "\"/>";
    text += "</list>";
    const auto document = load(text);
    ASSERT_NE(document, nullptr);
    const XmlNode list = document->documentElement();
    ASSERT_EQ(list.childCount(), count);
    for (int i = 0; i < list.childCount(); ++i)
        ASSERT_EQ(list.child(i).attributeValue("i"), std::to_string(i)) << i;
}

// Gives each file test an empty folder of its own and removes it afterwards.
class XmlFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart, and the test's name
        // keeps tests within one process apart.
        folder = std::filesystem::temp_directory_path()
            / ("motivo-xml-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder under the same name, since process ids are
        // reused.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    // Runs after a failed assertion too. remove_all deletes a symbolic link itself and does not
    // follow it, so a link to a device is harmless here.
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

TEST_F(XmlFileTest, LoadsAFile)
{
    const auto path = folder / "song.xml";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(path) << "<song><bar/></song>";
    std::string error;
    const auto document = XmlDocument::loadFile(path.string(), error);
    ASSERT_NE(document, nullptr) << error;
    EXPECT_EQ(document->documentElement().name(), "song");
    EXPECT_EQ(document->documentElement().child(0).name(), "bar");
}

TEST_F(XmlFileTest, UnreadablePathsGiveTheSystemReason)
{
    // The second case is the fixture's folder itself: a path that exists but holds no bytes to
    // read.
    const std::pair<std::filesystem::path, int> cases[] = {
        {folder / "missing.xml", ENOENT},
        {folder, EISDIR},
    };
    for (const auto& [path, code] : cases) {
        std::string error;
        EXPECT_EQ(XmlDocument::loadFile(path.string(), error), nullptr) << path;
        // The expected words come from strerror at run time, so the test does not depend on one
        // system's wording.
        EXPECT_NE(error.find(std::strerror(code)), std::string::npos) << path << ": " << error;
    }
}

TEST_F(XmlFileTest, MalformedFileGivesAnError)
{
    const auto path = folder / "broken.xml";
    // The end tag names song while bar is still open.
    std::ofstream(path) << "<song><bar></song>";
    std::string error;
    EXPECT_EQ(XmlDocument::loadFile(path.string(), error), nullptr);
    EXPECT_NE(error.find("at byte "), std::string::npos) << error;
}

// Only a regular file of at most kMaxXmlBytes is read; nothing else is waited on or
// read to its end. Each case would hang or exhaust memory if it were read.
TEST_F(XmlFileTest, OnlyRegularFilesOfBoundedSizeAreRead)
{
    // Nothing ever opens the other end of this pipe, so a plain blocking open for reading would
    // wait forever.
    const auto fifo = folder / "pipe.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const auto zero = folder / "zero.xml";
    // Reached through a link, so the file type that counts is that of the target and not of the
    // link.
    std::filesystem::create_symlink("/dev/zero", zero);
    const auto huge = folder / "huge.xml";
    std::ofstream(huge) << "<a/>";
    // One byte over the limit. The file starts with a complete element, so the refusal must come
    // from its size.
    std::filesystem::resize_file(huge, platform::kMaxXmlBytes + 1);  // sparse: no disk used
    const auto atCap = folder / "cap.xml";
    {
        // The inner scope closes the stream, so the whole file is written before the cases load
        // it.
        std::ofstream out(atCap, std::ios::binary);
        const std::string head = "<a>";
        const std::string tail = "</a>";
        // The tags take 3 + 4 = 7 bytes and spaces fill the rest, which makes the file exactly
        // kMaxXmlBytes long: the largest that still loads.
        out << head << std::string(platform::kMaxXmlBytes - head.size() - tail.size(), ' ') << tail;
    }
    const struct {
        std::filesystem::path path;
        const char* reason;  // "" when the file loads
    } cases[] = {
        {fifo, "not a regular file"},
        {zero, "not a regular file"},
        {"/dev/null", "not a regular file"},
        {huge, "larger than 16 MB"},
        {atCap, ""},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto document = XmlDocument::loadFile(c.path.string(), error);
        if (*c.reason == '\0') {
            EXPECT_NE(document, nullptr) << c.path << ": " << error;
        } else {
            EXPECT_EQ(document, nullptr) << c.path;
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
        }
    }
    std::string error;
    // Text in memory obeys the same limit as a file. The spaces alone fill it, and the two tags
    // put it 7 bytes over.
    EXPECT_EQ(XmlDocument::loadText("<a>" + std::string(platform::kMaxXmlBytes, ' ') + "</a>", error), nullptr);
    EXPECT_NE(error.find("larger than 16 MB"), std::string::npos) << error;
}

// Small text of many tags would still build a tree hundreds of megabytes large.
TEST(XmlDocument, TagsAreCapped)
{
    // An empty-element tag counts once, so count elements make count + 2 tags. The text takes 4 *
    // count + 7 bytes, which the reserved space covers.
    auto elements = [](std::size_t count) {
        std::string text = "<a>";  // with the end tag, two tags besides the elements
        text.reserve(4 * count + 8);
        for (std::size_t i = 0; i < count; ++i)
            text += "<b/>";
        return text + "</a>";
    };
    std::string error;
    // Exactly at the cap: kMaxXmlTags - 2 elements and the two tags of the root. One more element,
    // below, is refused.
    const auto atCap = XmlDocument::loadText(elements(platform::kMaxXmlTags - 2), error);
    ASSERT_NE(atCap, nullptr) << error;
    EXPECT_EQ(atCap->documentElement().childCount(), static_cast<int>(platform::kMaxXmlTags - 2));
    EXPECT_EQ(XmlDocument::loadText(elements(platform::kMaxXmlTags - 1), error), nullptr);
    EXPECT_NE(error.find("more than 1000000 tags"), std::string::npos) << error;
}

TEST(XmlDocument, ErrorsQuoteShortExcerpts)
{
    // The name stands twice in the input, so an error quoting it whole would run past 100000
    // characters. The bound of 200 shows that only an excerpt is quoted.
    const std::string longName(100000, 'n');
    std::string error;
    EXPECT_EQ(XmlDocument::loadText("<a " + longName + "=\"1\" " + longName + "=\"2\"/>", error), nullptr);
    // Cut here as well, so that a failure does not print the whole name.
    EXPECT_NE(error.find("repeated"), std::string::npos) << error.substr(0, 200);
    EXPECT_LT(error.size(), 200u);

    // The limit counts bytes of the text, and the dots come on top: 41 letters cut at 40 give 43
    // characters. With limit 3 the cut would fall between C3 and A9, so it moves back to 2 bytes;
    // with 4 the character fits. The literals are split before "cd" because c and d are hex digits
    // and would be read as part of the escape.
    const struct {
        std::string text;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {"short", 40, "short"},
        {std::string(41, 'x'), 40, std::string(40, 'x') + "..."},
        {"ab\xC3\xA9" "cd", 3, "ab..."},  // never half of a character
        {"ab\xC3\xA9" "cd", 4, "ab\xC3\xA9..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::excerpt(c.text, c.limit), c.expected) << c.text;
}

}  // namespace
