// The writers on the real markup files of the corpus: the tree's body text keeps the words of
// the reference text, in order, and FB2 books give the title and authors of their description
// (as libxml2 reads them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/dom/Fb2Metadata.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomPathPosition.h"
#include "engine/dom/ldomXRange.h"
#include "engine/load/KsDocumentImport.h"
#include "engine/streams/KsFileStream.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WordDiff.h"

namespace {

// True only when tail fits inside text and matches its last characters; for "b/x.fb2" and ".fb2"
// it compares the last four characters. An empty tail matches any text.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Picks the parser from the file's extension. Every name that ends in neither ".fb2" nor ".xhtml"
// goes to the HTML parser, so ".html", ".htm" and any other extension all parse as HTML.
KsPartParser FormatOf(const std::string& file) {
    if (EndsWith(file, ".fb2")) return KsPartParser::Fb2;
    if (EndsWith(file, ".xhtml")) return KsPartParser::Xml;
    return KsPartParser::Html;
}

// Imports one corpus file into a fresh test document. If the stream fails to open, it records a
// failure and returns null, so the caller's ASSERT_TRUE stops the test. A parse status other than
// Parsed is only an EXPECT, so finish() still runs and the half-built tree is returned for the
// checks that follow.
std::unique_ptr<ldomDocument> Build(const std::string& file) {
    auto doc = MakeTestDocument();
    KsRef<KsStream> stream = OpenFileStream(U16((CorpusDir() + "/" + file).c_str()), KS_MODE_READ);
    EXPECT_TRUE(stream) << file;
    if (!stream) return nullptr;
    KsDocumentImport import(*doc);
    KsBookPart part;
    part.stream = stream;
    part.parser = FormatOf(file);
    EXPECT_EQ(import.import(part), KsImportStatus::Parsed) << file;
    import.finish();
    return doc;
}

// How BodyText gathers text. Joined takes each body's range text with blocks on lines of their
// own. Spaced walks the text nodes and puts a space after each one.
enum class TextNodes { Joined, Spaced };

// Depth-first, in child order. Each text node is appended with a trailing space, so the words of
// adjacent nodes (as in "a<b>b</b>") never run together once SplitWords splits them. The extra
// space at the end does not matter to SplitWords.
void AppendTextNodes(const ldomNode* node, std::string& text) {
    for (int i = 0; i < node->childCount(); ++i) {
        const ldomNode* child = node->childAt(i);
        if (child->isText())
            text += U8(child->text()) + " ";
        else
            AppendTextNodes(child, text);
    }
}

// The text of every body element of the tree: its range text (blocks on lines of their own),
// or its text nodes with a space between any two, as the reference texts of XML files have it.
std::string BodyText(ldomDocument& doc, TextNodes textNodes) {
    std::string text;
    // The cursor starts at the root with offset -1, and nextNode steps on until it returns false.
    // Every body element at any depth is visited, so an FB2 book with several bodies adds the text
    // of each.
    ldomPathPosition cursor(ldomPosition(doc.getRootNode(), -1));
    while (cursor.nextNode()) {
        ldomNode* node = cursor.getNode();
        if (!node->isElement() || !node->isNodeName("body")) continue;
        if (textNodes == TextNodes::Joined) {
            // The newline after each body keeps the last word of one body from joining the first
            // word of the next.
            text += U8(ldomXRange::ofNode(node).getRangeText('\n')) + "\n";
            continue;
        }
        AppendTextNodes(node, text);
    }
    return text;
}

// Strips spaces, tabs, CR and LF from both ends, so "  1\n" gives "1". On an all-blank text, both
// find calls return npos: the first erase empties the string, and npos + 1 wraps to 0, so the
// second erase does nothing.
std::string Trimmed(std::string text) {
    const char* space = " \t\r\n";
    text.erase(0, text.find_first_not_of(space));
    text.erase(text.find_last_not_of(space) + 1);
    return text;
}

// Words joined by single spaces.
std::string Collapsed(const std::string& text) {
    std::string out;
    for (const std::string& word : SplitWords(text))
        out += (out.empty() ? "" : " ") + word;
    return out;
}

// Runs xmllint with the expression wrapped in string(), with the expression and the path both
// shell-quoted and stderr discarded. The exit status is ignored, so a failing command gives
// whatever output was captured.
std::string XPathString(const std::string& file, const std::string& expression) {
    std::string out;
    RunCommand("xmllint --xpath " + ShellQuote("string(" + expression + ")") + " " +
                   ShellQuote(CorpusDir() + "/" + file) + " 2>/dev/null",
               &out);
    return out;
}

// The local-name() tests match the FB2 elements whatever namespace the root declares, so books
// with and without the FB2 namespace both work.
const std::string kTitleInfo =
    "/*[local-name()='FictionBook']/*[local-name()='description']/*[local-name()='title-info']";

// Authors as libxml2 reads the description: first, middle and last names, joined.
std::string ReferenceAuthors(const std::string& file) {
    // Asks for authors 1 to 16 in turn and stops at the first index whose count is not exactly
    // "1". With two authors, for example, index 3 counts "0" and the loop ends. Name parts are
    // joined by single spaces and authors by ", ". An author with no name parts is skipped, and
    // the cap of 16 matches the one Fb2Authors keeps.
    std::string authors;
    for (int i = 1; i <= 16; ++i) {
        const std::string author =
            kTitleInfo + "/*[local-name()='author'][" + std::to_string(i) + "]";
        // xmllint prints the count with whitespace around it, and Trimmed removes it before the
        // compare.
        if (Trimmed(XPathString(file, "count(" + author + ")")) != "1") break;
        std::string name;
        for (const char* part : {"first-name", "middle-name", "last-name"}) {
            std::string text = Collapsed(
                XPathString(file, author + "/*[local-name()='" + std::string(part) + "']"));
            if (!text.empty()) name += (name.empty() ? "" : " ") + text;
        }
        if (!name.empty()) authors += (authors.empty() ? "" : ", ") + name;
    }
    return authors;
}

TEST(DocumentWriterCorpus, TreesKeepTheBodyWords) {
    QUILLET_REQUIRE_CORPUS();
    std::vector<std::string> files = CorpusMarkupFiles();
    ASSERT_FALSE(files.empty());
    // Header of the table printed for each file: reference word count, our word count and the
    // in-order ratio as a percentage.
    std::printf("%-50s %8s %8s %8s\n", "file", "expected", "ours", "in order");
    for (const std::string& file : files) {
        auto doc = Build(file);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->checkInvariants(), "") << file;
        // The reference file is named from the first path component and the rest, joined by "__":
        // "books/a.html" gives "expected/bodytext/books__a.html.txt". A name without '/' gives
        // npos, and npos + 1 wraps to 0, so the name appears on both sides.
        const std::string expectedPath = CorpusDir() + "/expected/bodytext/" +
                                         file.substr(0, file.find('/')) + "__" +
                                         file.substr(file.find('/') + 1) + ".txt";
        std::vector<std::string> expected = SplitWords(ReadFileBytes(expectedPath));
        // HTML reference texts keep blocks apart, while FB2 and XHTML ones are made from spaced
        // text nodes, so each format is compared with the gathering that matches its reference.
        const TextNodes textNodes =
            FormatOf(file) == KsPartParser::Html ? TextNodes::Joined : TextNodes::Spaced;
        std::vector<std::string> ours = SplitWords(BodyText(*doc, textNodes));
        const double ratio = InOrderWordRatio(expected, ours);
        std::printf("%-50s %8zu %8zu %7.2f%%\n", file.c_str(), expected.size(), ours.size(),
                    100.0 * ratio);
        // Fails when the reference file is missing or has no words, as that would leave nothing to
        // compare.
        EXPECT_FALSE(expected.empty()) << expectedPath;
        EXPECT_GE(ratio, 0.99) << file;
    }
}

TEST(DocumentWriterCorpus, Fb2TitleAndAuthorsOfTheDescription) {
    QUILLET_REQUIRE_CORPUS();
    // The expected title and authors come from xmllint, so without it there is nothing to compare
    // against.
    if (RunCommand("xmllint --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xmllint";
    int checked = 0;
    for (const std::string& file : CorpusMarkupFiles()) {
        if (FormatOf(file) != KsPartParser::Fb2) continue;
        auto doc = Build(file);
        ASSERT_TRUE(doc);
        // Both sides go through Collapsed, so line breaks and runs of spaces inside the title do
        // not count as differences.
        const std::string title =
            Collapsed(XPathString(file, kTitleInfo + "/*[local-name()='book-title']"));
        const std::string authors = ReferenceAuthors(file);
        std::printf("%-40s %s / %s\n", file.c_str(), title.c_str(), authors.c_str());
        EXPECT_EQ(Collapsed(U8(Fb2Title(doc.get()))), title) << file;
        // An empty separator and MiddleName::Full give "First Middle Last" names joined by ", ",
        // the same form ReferenceAuthors builds.
        EXPECT_EQ(U8(Fb2Authors(doc.get(), string16(), MiddleName::Full)), authors) << file;
        ++checked;
    }
    // Requires at least five FB2 books, so the test cannot pass by skipping every file.
    EXPECT_GE(checked, 5);
}

}  // namespace
