// quillet-cli text and info on one real book of each format: `info` names the container format,
// and `text` holds (nearly) every word the laid-out pages show.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

// The share of the pages' words `text` must hold. What it may miss: what the layout adds, like
// list numbers and bullets, and long words the layout breaks without a hyphen.
constexpr double kMinWordShare = 0.99;
// Wide pages, so that few long words (paths, code) are broken across lines.
const char* const kPageSize = "2000x1500";

struct Book {
    const char* path;    // under the corpus folder
    const char* format;  // book.format
};

const Book kBooks[] = {
    {"mobi/calibre-alice-old.mobi", "MOBI"},
    {"pdb/calibre-alice-palmdoc.pdb", "PalmDOC"},
    {"ereader/calibre-wasteland-ereader.pdb", "eReader"},
    {"mobi/calibre-wasteland-kf8.azw3", "KF8"},
    {"epub/calibre-alice-epub2.epub", "EPUB"},
    {"fb2/calibre-alice.fb2", "FB2"},
    {"chm/CHM-example.chm", "CHM"},
    {"rtf/calibre-wasteland.rtf", "RTF"},
    {"html/pandoc-onegin-utf8.html", "HTML"},
    {"txt/onegin-utf8.txt", "TXT"},
    {"pml/calibre-wasteland.pml", "PML"},
    {"tcr/calibre-wasteland.tcr", "TCR"},
    {"fb2/calibre-wasteland.fb2.zip", "ZIP+FB2"},
    {"pml/calibre-alice.pmlz", "ZIP+PML"},
};

using WordCounts = std::map<std::string, int>;

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The words of `pages --text`: the page list, page headings and the footnote copies under a
// page left out, picture marks dropped, a word hyphenated at a line's end joined (its hyphen
// kept when `text` has the word with it, as for a break after a real hyphen).
std::vector<std::string> PageWords(const std::string& dump, const WordCounts& textWords) {
    static const std::regex pictureMark("\\[image [0-9]+x[0-9]+\\]");
    std::vector<std::string> words;
    std::istringstream lines(dump);
    bool inText = false;  // the page list comes first
    bool inNotes = false;
    std::string carried;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("== page ", 0) == 0) {
            inText = true;
            inNotes = false;
            continue;
        }
        if (line == "-- notes") inNotes = true;
        if (!inText || inNotes) continue;
        std::vector<std::string> lineWords = Words(std::regex_replace(line, pictureMark, " "));
        if (lineWords.empty()) continue;
        if (!carried.empty()) {
            const std::string kept = carried + lineWords.front();
            lineWords.front() = textWords.count(kept)
                                    ? kept
                                    : carried.substr(0, carried.size() - 1) + lineWords.front();
            carried.clear();
        }
        const std::string& last = lineWords.back();
        if (last.size() > 1 && last.back() == '-') {
            carried = last;
            lineWords.pop_back();
        }
        words.insert(words.end(), lineWords.begin(), lineWords.end());
    }
    if (!carried.empty()) words.push_back(carried);
    return words;
}

class TextCommandCorpus : public testing::TestWithParam<Book> {};

TEST_P(TextCommandCorpus, InfoNamesTheFormatAndTextHoldsThePagesWords) {
    QUILLET_REQUIRE_CORPUS();
    const std::string book = ShellQuote(CorpusDir() + "/" + GetParam().path);
    const std::string cli = ShellQuote(CliPath());

    std::string info;
    ASSERT_EQ(RunCommand(cli + " info " + book, &info), 0);
    EXPECT_NE(info.find(std::string("book.format=") + GetParam().format + "\n"), std::string::npos)
        << info.substr(0, info.find('\n'));

    std::string text, pages;
    ASSERT_EQ(RunCommand(cli + " text " + book, &text), 0);
    ASSERT_EQ(RunCommand(cli + " pages " + book + " --text --size " + kPageSize, &pages), 0);
    WordCounts textWords;
    for (const std::string& word : Words(text))
        ++textWords[word];
    WordCounts missing = textWords;
    const std::vector<std::string> shown = PageWords(pages, textWords);
    ASSERT_GT(shown.size(), 400u) << "too few words to compare";
    size_t held = 0;
    std::map<std::string, int> notHeld;
    for (const std::string& word : shown) {
        auto it = missing.find(word);
        if (it != missing.end() && it->second > 0) {
            --it->second;
            ++held;
        } else {
            ++notHeld[word];
        }
    }
    const double share = double(held) / double(shown.size());
    std::string examples;
    for (const auto& [word, count] : notHeld)
        if (examples.size() < 400) examples += word + " x" + std::to_string(count) + ", ";
    EXPECT_GE(share, kMinWordShare)
        << held << " of " << shown.size() << " words; not in text: " << examples;
}

INSTANTIATE_TEST_SUITE_P(OneOfEachFormat, TextCommandCorpus, testing::ValuesIn(kBooks),
                         [](const auto& p) { return TestCaseName(p.param.format); });

}  // namespace
