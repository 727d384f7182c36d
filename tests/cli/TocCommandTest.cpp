// quillet-cli toc: the table of contents with levels, titles and the pages of the view.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

// Only builds the command line. Callers hand it to RunCommand and may append a redirect, as the
// missing-book check does with 2>/dev/null.
std::string Cli(const std::string& arguments) {
    return ShellQuote(CliPath()) + " " + arguments;
}

// Nested sections in inner come after the section's own paragraphs, so the parent's text comes
// before its children start. The paragraph count sets how much text, and so how many pages, a
// section takes.
std::string Section(const std::string& title, int paragraphs, const std::string& inner = "") {
    std::string text = "<section><title><p>" + title + "</p></title>";
    for (int i = 0; i < paragraphs; ++i)
        text +=
            "<p>Alice was beginning to get very tired of sitting by her sister on the bank, "
            "and of having nothing to do.</p>";
    return text + inner + "</section>";
}

std::string Fb2(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description>"
           "<title-info><book-title>Toc</book-title></title-info></description><body>" +
           body + "</body></FictionBook>\n";
}

struct Entry {
    int level;
    std::string title;
    int page;
};

// Each output line is level, tab, title, tab, page. Splitting at the first and last tab,
// "2\tTwo.a\t3" gives {2, "Two.a", 3}. A line with fewer than two tabs fails the test and is
// skipped.
std::vector<Entry> Parse(const std::string& output) {
    std::vector<Entry> entries;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t tab1 = line.find('\t');
        const size_t tab2 = line.rfind('\t');
        EXPECT_NE(tab1, tab2) << line;
        if (tab1 == tab2) continue;
        entries.push_back({std::stoi(line.substr(0, tab1)), line.substr(tab1 + 1, tab2 - tab1 - 1),
                           std::stoi(line.substr(tab2 + 1))});
    }
    return entries;
}

TEST(TocCommand, PrintsLevelsTitlesAndPagesInReadingOrder) {
    TempDir dir;
    const std::string book = dir.file("book.fb2");
    ASSERT_TRUE(WriteFileBytes(
        book,
        Fb2(Section("One", 30) + Section("Two", 5, Section("Two.a", 30) + Section("Two\tb", 30)) +
            Section("Three", 30))));
    std::string output;
    ASSERT_EQ(RunCommand(Cli("toc " + ShellQuote(book)), &output), 0) << output;
    const std::vector<Entry> entries = Parse(output);
    // The tab inside the title "Two\tb" must come out as a blank, so the two tabs stay the only
    // field separators on that line.
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "One"}, {1, "Two"}, {2, "Two.a"}, {2, "Two b"}, {1, "Three"}};
    ASSERT_EQ(entries.size(), expected.size()) << output;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].level, expected[i].first) << output;
        EXPECT_EQ(entries[i].title, expected[i].second) << output;
        // Pages must rise strictly from entry to entry, even from Two, which has only five
        // paragraphs of its own, to Two.a.
        if (i > 0) {
            EXPECT_GT(entries[i].page, entries[i - 1].page) << output;
        }
    }
    EXPECT_EQ(entries.front().page, 0) << output;

    // A larger view holds more of the book on a page: the last chapter starts earlier.
    std::string larger;
    ASSERT_EQ(RunCommand(Cli("toc " + ShellQuote(book) + " --size 1200x1600"), &larger), 0);
    // The same five entries must appear at the larger size; only their pages may move.
    ASSERT_EQ(Parse(larger).size(), expected.size());
    EXPECT_LT(Parse(larger).back().page, entries.back().page) << larger;
}

TEST(TocCommand, ABookWithoutSectionsHasNoEntriesAndAMissingBookFails) {
    TempDir dir;
    const std::string book = dir.file("flat.fb2");
    ASSERT_TRUE(WriteFileBytes(book, Fb2("<p>No sections here.</p>")));
    std::string output;
    // A book with no sections still succeeds, with empty output. A missing file must give a
    // nonzero exit, and its error text is discarded.
    EXPECT_EQ(RunCommand(Cli("toc " + ShellQuote(book)), &output), 0);
    EXPECT_EQ(output, "");
    EXPECT_NE(RunCommand(Cli("toc " + ShellQuote(dir.file("gone.fb2"))) + " 2>/dev/null"), 0);
}

}  // namespace
