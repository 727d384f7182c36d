// Highlights kept with the reading history: their round trip, a damaged highlight line skipped on
// its own, the most highlights of a book, books with highlights never trimmed, and hostile notes.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Limits.h"
#include "engine/core/StringConvert.h"
#include "engine/view/TnFileHist.h"
#include "shell/ReadingHistoryFile.h"
#include "tests/support/TestSupport.h"

namespace {

// Converts a string16 to UTF-8 through CStr so that test expectations can compare plain strings.
std::string Utf8(const string16& text) {
    return String16ToUtf8(text).CStr();
}

constexpr const char* kBookLines =
    "Quillet reading history 1\n"
    "book\talice.fb2\t/books/\t100\tAlice\tCarroll\t\n"
    "last\t0\t0\t0\t0\t/FictionBook/body/p[1].0\t\t\t\t\n";

// Builds a highlight whose start, end and context are fixed, with only the id, colour and note
// varying. The quote holds a line feed and the text after it holds a backslash, so both have to
// survive escaping.
TextHighlight Highlight(uint32_t id, HighlightColour colour, const char* note) {
    TextHighlight highlight;
    highlight.id = id;
    highlight.start = Utf8ToString16("/FictionBook/body[1]/section[1]/p[4]/text().6");
    highlight.end = Utf8ToString16("/FictionBook/body[1]/section[1]/p[5]/text().3");
    highlight.colour = colour;
    highlight.note = Utf8ToString16(note);
    highlight.quote = Utf8ToString16("begins\nthe");
    highlight.before = Utf8ToString16("Word3 ");
    highlight.after = Utf8ToString16(" end\\of it");
    return highlight;
}

// A book record with a name, a folder and a start position, which is all the formatter needs to
// write a book line.
std::unique_ptr<TnFileHistRecord> Book(const std::string& name) {
    auto record = std::make_unique<TnFileHistRecord>();
    record->fileName = Utf8ToString16(name.c_str());
    record->filePath = Utf8ToString16("/books/");
    record->lastPos().startPos = Utf8ToString16("/FictionBook/body/p[1].0");
    return record;
}

// One highlight has a note with a backslash, a line feed and non-ASCII bytes; the other is empty
// and marked lost. Both the parsed highlights and the text formatted again must match the
// originals, and nothing may be skipped.
TEST(HighlightHistory, RoundTripKeepsEveryField) {
    TnFileHist history;
    auto book = Book("alice.fb2");
    book->highlights.push_back(Highlight(1, HighlightColour::Pink, "back\\slash, line\nfeed \xC3\x84"));
    book->highlights.push_back(Highlight(7, HighlightColour::Blue, ""));
    book->highlights.back().lost = true;
    history.appendRecord(std::move(book));
    const std::string text = FormatReadingHistory(history);
    TnFileHist read;
    std::string problem;
    std::vector<std::string> skipped;
    ASSERT_TRUE(ParseReadingHistory(text, read, problem, &skipped)) << problem;
    EXPECT_TRUE(skipped.empty());
    ASSERT_EQ(read.count(), 1);
    EXPECT_EQ(read.at(0)->highlights, history.at(0)->highlights);
    EXPECT_EQ(FormatReadingHistory(read), text);
}

TEST(HighlightHistory, ADamagedHighlightIsSkippedAndTheRestKept) {
    struct Case {
        const char* what;
        const char* line;
    };
    // The fields, as the good line below shows, are id, colour, lost flag, start, end, quote,
    // before, after and note. The cases reject an unknown escape, id 0, colour 4, a lost flag
    // other than 0 or 1, fewer than ten fields, and a line where start, end and quote are all
    // empty.
    const Case cases[] = {
        {"a bad escape", "high\t2\t0\t0\ta\tb\tq\\q\t\t\t\n"},
        {"no id", "high\t0\t0\t0\ta\tb\tq\t\t\t\n"},
        {"a colour beyond the four", "high\t2\t4\t0\ta\tb\tq\t\t\t\n"},
        {"a lost flag that is no flag", "high\t2\t0\t2\ta\tb\tq\t\t\t\n"},
        {"too few fields", "high\t2\t0\t0\ta\tb\n"},
        {"nothing to find it by", "high\t2\t0\t0\t\t\t\t\t\t\n"},
    };
    const std::string good = "high\t1\t1\t0\t/a\t/b\tquote\t\t\tnote\n";
    for (const Case& c : cases) {
        const std::string text = std::string(kBookLines) + good + c.line + good + "end\t1\n";
        TnFileHist read;
        std::string problem;
        std::vector<std::string> skipped;
        // A damaged highlight does not fail the parse: the book and both good highlights are kept,
        // and exactly one skip message is reported.
        ASSERT_TRUE(ParseReadingHistory(text, read, problem, &skipped)) << c.what << problem;
        ASSERT_EQ(read.count(), 1) << c.what;
        EXPECT_EQ(read.at(0)->highlights.size(), 2u) << c.what;
        ASSERT_EQ(skipped.size(), 1u) << c.what;
        // rfind at position 0 checks that the message starts with its line number.
        EXPECT_EQ(skipped[0].rfind("line 5: ", 0), 0u) << skipped[0];
    }
    // A highlight outside a book is a malformed file, as a stray bookmark is.
    TnFileHist read;
    std::string problem;
    EXPECT_FALSE(ParseReadingHistory("Quillet reading history 1\n" + good + "end\t0\n", read,
                                     problem));
}

// The highlight ids run from 1 so each line is valid on its own; only the count goes over the
// limit, and the single extra line is the one skipped.
TEST(HighlightHistory, OneMoreThanTheMostOfABookIsSkipped) {
    std::string text = kBookLines;
    for (int i = 1; i <= kMaxHighlightsPerBook + 1; ++i)
        text += "high\t" + std::to_string(i) + "\t0\t0\t/a\t/b\tq\t\t\t\n";
    text += "end\t1\n";
    TnFileHist read;
    std::string problem;
    std::vector<std::string> skipped;
    ASSERT_TRUE(ParseReadingHistory(text, read, problem, &skipped)) << problem;
    EXPECT_EQ(read.at(0)->highlights.size(), static_cast<size_t>(kMaxHighlightsPerBook));
    EXPECT_EQ(skipped.size(), 1u);
}

TEST(HighlightHistory, BooksWithHighlightsNeverLeaveTheHistory) {
    TnFileHist history;
    // One book in fifty, those whose index ends in 49, gets a highlight.
    for (int i = 0; i < kMaxHistoryFileRecords + 20; ++i) {
        auto book = Book("book" + std::to_string(i) + ".fb2");
        if (i % 50 == 49) book->highlights.push_back(Highlight(1, HighlightColour::Yellow, ""));
        history.appendRecord(std::move(book));
    }
    TnFileHist read;
    std::string problem;
    ASSERT_TRUE(ParseReadingHistory(FormatReadingHistory(history), read, problem)) << problem;
    // The plain books beyond the most are dropped; every book with highlights stays, in order.
    int withHighlights = 0;
    // The bool is added as 0 or 1.
    for (int i = 0; i < read.count(); ++i) withHighlights += !read.at(i)->highlights.empty();
    EXPECT_EQ(withHighlights, 4);
    // Plain books are cut to the limit, while the highlighted ones are kept on top of it.
    EXPECT_EQ(read.count(), kMaxHistoryFileRecords + 4);
    EXPECT_EQ(Utf8(read.at(read.count() - 1)->fileName), "book203.fb2");
    // Trimming the original history gives the same text as the round trip, so formatting trims
    // just as trim does.
    history.trim(kMaxHistoryFileRecords);
    EXPECT_EQ(FormatReadingHistory(history), FormatReadingHistory(read));
}

// The note is cut to kMaxHighlightNoteChars characters. In the quote, each raw control byte and
// each escaped tab or carriage return comes out as a space, while the printable characters between
// them are kept.
TEST(HighlightHistory, HostileNotesAndQuotesAreBoundedAndCleaned) {
    // Ten megabytes of note and a quote of control characters.
    std::string text = kBookLines;
    text += "high\t1\t0\t0\t/a\t/b\t\x01\x02\x1B[31m\\t\\r\tbefore\tafter\t";
    text += std::string(10u * 1024 * 1024, 'n');
    text += "\nend\t1\n";
    TnFileHist read;
    std::string problem;
    ASSERT_TRUE(ParseReadingHistory(text, read, problem)) << problem;
    ASSERT_EQ(read.at(0)->highlights.size(), 1u);
    const TextHighlight& highlight = read.at(0)->highlights[0];
    EXPECT_EQ(highlight.note.Length(), kMaxHighlightNoteChars);
    EXPECT_EQ(Utf8(highlight.quote), "   [31m  ");
}

}  // namespace
