// quillet-cli search against the pages it lays out: for words of books of every kind, the hits
// `search --pages` counts on each page are the occurrences of the word in that page's text as
// `pages --text` prints it (lines broken by hyphenation joined again, the footnote copies under
// a page left out, case folded as the search folds).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/StringConvert.h"
#include "engine/view/SearchText.h"
#include "tests/support/TestSupport.h"

namespace {

using PageCounts = std::map<int, int>;

std::string RunCli(const std::string& arguments) {
    std::string output;
    (void)RunCommand(ShellQuote(CliPath()) + " " + arguments, &output);
    return output;
}

std::u16string Folded(const std::string& utf8, bool fold) {
    const string16 text = Utf8ToString16(utf8.c_str());
    std::u16string out;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const unit16 unit = text[i];
        if (unit == 0xAD) continue;  // soft hyphens draw nothing
        out.push_back(fold ? FoldUnit(unit) : unit);
    }
    return out;
}

// The occurrences of the word on each page of `pages --text`: the text runs on from page to
// page, lines joined by a space or, after a hyphen, directly; a hit belongs to the page where it
// starts.
PageCounts CountInPageTexts(const std::string& dump, const std::string& word, bool fold) {
    std::u16string text;
    std::vector<int> pageOf;  // page of each unit of text
    std::istringstream lines(dump);
    int page = -1;
    bool inNotes = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("== page ", 0) == 0) {
            page = std::stoi(line.substr(8));
            inNotes = false;
            continue;
        }
        if (line == "-- notes") inNotes = true;
        if (page < 0 || inNotes) continue;
        if (!text.empty() && text.back() == u'-')
            text.pop_back(), pageOf.pop_back();
        else
            text.push_back(u' '), pageOf.push_back(page);
        const std::u16string units = Folded(line, fold);
        text += units;
        pageOf.insert(pageOf.end(), units.size(), page);
    }
    PageCounts counts;
    const std::u16string pattern = Folded(word, fold);
    for (size_t at = text.find(pattern); at != std::u16string::npos;
         at = text.find(pattern, at + pattern.size()))
        ++counts[pageOf[at]];
    return counts;
}

PageCounts ReadSearchPages(const std::string& output) {
    PageCounts counts;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos)
            counts[std::stoi(line.substr(0, colon))] += std::stoi(line.substr(colon + 2));
    }
    return counts;
}

TEST(SearchCommandCorpus, HitsPerPageAreTheOccurrencesInThePageTexts) {
    QUILLET_REQUIRE_CORPUS();
    struct Case {
        const char* book;
        std::vector<const char*> words;
    } cases[] = {
        {"mobi/calibre-alice-old.mobi", {"Alice", "rabbit", "Queen"}},
        {"epub/calibre-alice-epub2.epub", {"Alice", "rabbit", "said the"}},
        {"fb2/calibre-alice.fb2", {"Alice", "Hatter"}},
        {"fb2/calibre-onegin.fb2", {"ОНЕГИН", "мой", "Когда"}},
        {"html/calibre-alice.htmlz", {"Alice", "Rabbit"}},
        {"txt/calibre-alice-cp1252.txt", {"Alice", "rabbit"}},
    };
    for (const Case& c : cases) {
        const std::string book = ShellQuote(CorpusDir() + "/" + c.book);
        const std::string pages = RunCli("pages " + book + " --text");
        ASSERT_FALSE(pages.empty()) << c.book;
        for (const char* word : c.words) {
            for (const bool caseMatters : {false, true}) {
                SCOPED_TRACE(std::string(c.book) + " " + word + (caseMatters ? " --case" : ""));
                const PageCounts expected = CountInPageTexts(pages, word, !caseMatters);
                const PageCounts found = ReadSearchPages(
                    RunCli("search " + book + " " + ShellQuote(word) + " --pages" +
                        (caseMatters ? " --case" : "")));
                if (!caseMatters) {
                    EXPECT_FALSE(expected.empty());
                }
                EXPECT_EQ(found, expected);
            }
        }
    }
}

}  // namespace
