// The shipped manual: every page the message bundle names is in assets/manual/,
// every relative link and picture of every page reaches a shipped file (and a
// named anchor when it gives one), and the pages hang together through the table
// of contents.

#include "model/MessageBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kManualDir = fs::path(MOTIVO_SOURCE_DIR) / "assets" / "manual";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page file names the bundle gives, whatever keys name them (the home page's
// path under the program folder is not one).
std::set<std::string> bundlePages()
{
    std::set<std::string> pages;
    for (const auto& pair : englishMessageTable()) {
        const std::string text = pair.text;
        if (text.size() > 5 && text.ends_with(".html") && text.find('/') == std::string::npos)
            pages.insert(text);
    }
    return pages;
}

std::vector<fs::path> shippedPages()
{
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(kManualDir))
        if (entry.path().extension() == ".html")
            pages.push_back(entry.path());
    return pages;
}

// The values of every href and src attribute, in page order.
std::vector<std::string> linkTargets(const std::string& html)
{
    static const std::regex attribute(R"re((?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    std::vector<std::string> targets;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), attribute); it != std::sregex_iterator(); ++it)
        targets.push_back((*it)[1].str());
    return targets;
}

bool hasAnchor(const std::string& html, const std::string& name)
{
    return html.find("name=\"" + name + "\"") != std::string::npos ||
           html.find("id=\"" + name + "\"") != std::string::npos;
}

TEST(ManualPages, EveryPageTheBundleNamesIsShipped)
{
    const auto pages = bundlePages();
    // The help keys name fourteen distinct pages (two keys share new_dialog.html).
    EXPECT_EQ(pages.size(), 14u);
    const TEngMessageBundle bundle;
    for (const char* key : {"introduction_manual", "table_of_contents", "chapter_1", "chapter_2", "chapter_3",
                            "simple_ways", "rel_ways", "motive_editor_modal", "chord_editor_modal", "new_dialog",
                            "set_instruments", "select_instr", "motive_editor", "chord_editor", "keyboard"})
        EXPECT_TRUE(pages.contains(bundle.getText(key))) << key;
    for (const auto& page : pages) {
        EXPECT_TRUE(fs::is_regular_file(kManualDir / page)) << page;
        EXPECT_NE(readFile(kManualDir / page).find("<title>"), std::string::npos) << page;
    }
    // The home page is a shipped page too, not an address on the web.
    EXPECT_TRUE(fs::is_regular_file(kManualDir.parent_path() / bundle.getText("site url")));
}

TEST(ManualPages, EveryLinkAndPictureResolvesToAShippedFile)
{
    const auto pages = shippedPages();
    ASSERT_FALSE(pages.empty());
    int checked = 0;
    for (const auto& page : pages) {
        const std::string html = readFile(page);
        for (const std::string& target : linkTargets(html)) {
            SCOPED_TRACE(page.filename().string() + " -> " + target);
            // Only files that ship with the program: no scheme, no absolute path.
            EXPECT_FALSE(target.empty());
            if (target.empty())
                continue;
            EXPECT_EQ(target.find(':'), std::string::npos);
            EXPECT_NE(target.front(), '/');
            const auto hash = target.find('#');
            const std::string file = target.substr(0, hash);
            const std::string anchor = hash == std::string::npos ? "" : target.substr(hash + 1);
            const fs::path resolved = file.empty() ? page : page.parent_path() / file;
            EXPECT_TRUE(fs::is_regular_file(resolved));
            if (!fs::is_regular_file(resolved))
                continue;
            // Inside the manual folder, so the program folder's copy has it too.
            EXPECT_EQ(fs::weakly_canonical(resolved).parent_path(), fs::weakly_canonical(kManualDir));
            if (!anchor.empty()) {
                EXPECT_TRUE(hasAnchor(readFile(resolved), anchor));
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(ManualPages, TableOfContentsLinksEveryPageAndEveryPageLinksBack)
{
    const std::string contentsName = TEngMessageBundle().getText("table_of_contents");
    std::set<std::string> linkedFromContents;
    for (const std::string& target : linkTargets(readFile(kManualDir / contentsName)))
        linkedFromContents.insert(target.substr(0, target.find('#')));
    for (const auto& page : shippedPages()) {
        const std::string name = page.filename().string();
        if (name == contentsName)
            continue;
        EXPECT_TRUE(linkedFromContents.contains(name)) << name;
        bool linksBack = false;
        for (const std::string& target : linkTargets(readFile(page)))
            linksBack = linksBack || target.substr(0, target.find('#')) == contentsName;
        EXPECT_TRUE(linksBack) << name;
    }
}

// The keyboard's page is one link from the pages the editor's "?" opens (note and
// chord entry), and it gives each place's keys a part of its own: the main window,
// the cards, the ways and the editor.
TEST(ManualPages, TheKeyboardPageIsReachedFromTheEditorsHelpAndHasAPartForEachPlace)
{
    const TEngMessageBundle bundle;
    const std::string keyboardPage = bundle.getText("keyboard");
    for (const char* key : {"motive_editor", "chord_editor"}) {
        SCOPED_TRACE(key);
        bool links = false;
        for (const std::string& target : linkTargets(readFile(kManualDir / bundle.getText(key))))
            links = links || target.substr(0, target.find('#')) == keyboardPage;
        EXPECT_TRUE(links);
    }
    const std::string html = readFile(kManualDir / keyboardPage);
    for (const char* place : {"window", "cards", "ways", "editor"})
        EXPECT_TRUE(hasAnchor(html, place)) << place;
    // Keys a hand needs most, each named where it acts.
    struct Row {
        const char* place;
        const char* key;
    };
    const Row rows[] = {{"window", "Tab"},       {"window", "Ctrl+Q"},   {"cards", "Home"},
                        {"cards", "Return"},     {"cards", "Ctrl+Z"},    {"ways", "Ctrl+C"},
                        {"ways", "Ctrl+V"},      {"ways", "Shift+F10"},  {"editor", "Up"},
                        {"editor", "Backspace"}, {"editor", "Escape"},   {"editor", "F1"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.place) + ": " + row.key);
        const std::size_t part = html.find("name=\"" + std::string(row.place) + "\"");
        ASSERT_NE(part, std::string::npos);
        const std::size_t next = html.find("<h2>", part);
        const std::string section = html.substr(part, next == std::string::npos ? std::string::npos : next - part);
        EXPECT_NE(section.find(row.key), std::string::npos);
    }
}

}  // namespace
