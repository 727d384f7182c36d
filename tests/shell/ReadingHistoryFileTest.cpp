// The reading history kept between runs: its text round trip, its bound, damaged and cut files,
// the atomic save, and a book reopened at its last place (or at its start when that place no
// longer names anything).
#include "shell/ReadingHistoryFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Limits.h"
#include "engine/core/StringConvert.h"
#include "engine/view/DocViewCommands.h"
#include "engine/view/TnFileHist.h"
#include "shell/CPagorelDoc.h"
#include "shell/DocViewDriver.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Converts a string16 to UTF-8 so that gtest can compare the text fields and print them on
// failure.
std::string Utf8(const string16& text) {
    return String16ToUtf8(text).CStr();
}

// Builds a bookmark whose text fields hold a tab, a newline, a carriage return, a backslash,
// non-ASCII letters and an empty comment, so a round trip must carry the characters that a
// tab-separated line has to escape. Only the type, the number and the start place vary between
// calls.
TnBookmark Bookmark(TnBookmarkType type, int number, const char* start) {
    TnBookmark bookmark;
    bookmark.type = type;
    bookmark.shortcut = number;
    bookmark.startPos = Utf8ToString16(start);
    bookmark.endPos = Utf8ToString16("/FictionBook/body/p[2].4");
    bookmark.percent = 1234;
    bookmark.posText = Utf8ToString16("...tab\there, line\nfeed, back\\slash, cr\r, Äœ");
    bookmark.titleText = Utf8ToString16("Part one / Chapter \xE2\x80\x94 two");
    bookmark.commentText = Utf8ToString16("");
    bookmark.timestamp = 1765600000;
    return bookmark;
}

// Fills every field of a record, including a title with a tab in it. It always sets the last
// place, because a book line with no last line after it is refused as damaged.
std::unique_ptr<TnFileHistRecord> Record(const std::string& name, int size) {
    auto record = std::make_unique<TnFileHistRecord>();
    record->fileName = Utf8ToString16(name.c_str());
    record->filePath = Utf8ToString16("/home/reader/Books/");
    record->title = Utf8ToString16("Alice\tin Wonderland");
    record->authors = Utf8ToString16("Lewis Carroll");
    record->series = Utf8ToString16("Alice #1");
    record->fileSize = size;
    record->lastPos() = Bookmark(TnBookmarkType::LastPosition, 0, "/FictionBook/body/p[7].0");
    return record;
}

// Builds the reference history used by most tests: one book with a numbered bookmark and a comment
// bookmark, then one of size 0 with no bookmarks. Each call returns a fresh copy.
TnFileHist SampleHistory() {
    TnFileHist history;
    auto first = Record("alice.mobi", 4635);
    first->bookmarks().push_back(Bookmark(TnBookmarkType::Numbered, 2, "/html/body/p[3].1"));
    first->bookmarks().push_back(Bookmark(TnBookmarkType::Comment, 0, "/html/body/p[5].0"));
    history.appendRecord(std::move(first));
    history.appendRecord(Record("second.fb2", 0));
    return history;
}

// Checks all nine fields one at a time, so a failure names the field that was lost rather than
// just reporting two unequal bookmarks.
void ExpectSameBookmark(const TnBookmark& a, const TnBookmark& b) {
    EXPECT_EQ(Utf8(a.startPos), Utf8(b.startPos));
    EXPECT_EQ(Utf8(a.endPos), Utf8(b.endPos));
    EXPECT_EQ(a.percent, b.percent);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.shortcut, b.shortcut);
    EXPECT_EQ(Utf8(a.posText), Utf8(b.posText));
    EXPECT_EQ(Utf8(a.titleText), Utf8(b.titleText));
    EXPECT_EQ(Utf8(a.commentText), Utf8(b.commentText));
    EXPECT_EQ(a.timestamp, b.timestamp);
}

// Formats the sample, parses it back, and compares every record field and every bookmark in order.
TEST(ReadingHistoryFile, RoundTripKeepsEveryField) {
    const TnFileHist history = SampleHistory();
    const std::string text = FormatReadingHistory(history);
    TnFileHist read;
    std::string problem;
    ASSERT_TRUE(ParseReadingHistory(text, read, problem)) << problem;
    ASSERT_EQ(read.count(), history.count());
    for (int i = 0; i < history.count(); ++i) {
        const TnFileHistRecord& a = *history.at(i);
        const TnFileHistRecord& b = *read.at(i);
        EXPECT_EQ(Utf8(a.fileName), Utf8(b.fileName));
        EXPECT_EQ(Utf8(a.filePath), Utf8(b.filePath));
        EXPECT_EQ(Utf8(a.title), Utf8(b.title));
        EXPECT_EQ(Utf8(a.authors), Utf8(b.authors));
        EXPECT_EQ(Utf8(a.series), Utf8(b.series));
        EXPECT_EQ(a.fileSize, b.fileSize);
        ExpectSameBookmark(a.lastPos(), b.lastPos());
        ASSERT_EQ(a.bookmarks().size(), b.bookmarks().size());
        for (size_t m = 0; m < a.bookmarks().size(); ++m)
            ExpectSameBookmark(a.bookmarks()[m], b.bookmarks()[m]);
    }
    // Formatting what was read gives back the same bytes, so parsing loses nothing and the output
    // depends only on the history's content.
    EXPECT_EQ(FormatReadingHistory(read), text);
}

// The folder given to PathIn does not exist yet, so Save has to create it. PathIn appends
// "/reading-history" to the folder.
TEST(ReadingHistoryFile, SaveAndLoadThroughTheFolderItMakes) {
    TempDir dir;
    const ReadingHistoryFile file(ReadingHistoryFile::PathIn(dir.path() + "/state/quillet"));
    EXPECT_EQ(file.Path(), dir.path() + "/state/quillet/reading-history");
    TnFileHist read;
    std::string problem;
    // A file that has never been written reports Missing, which is a separate status from Damaged.
    EXPECT_EQ(file.Load(read, problem), ReadingHistoryFile::LoadStatus::Missing);
    ASSERT_TRUE(file.Save(SampleHistory(), problem)) << problem;
    // Saved again over the first file; no new file is left beside it.
    ASSERT_TRUE(file.Save(SampleHistory(), problem)) << problem;
    // Exactly one entry in the folder after two saves means the second save replaced the file and
    // left nothing beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() + "/state/quillet")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
    ASSERT_EQ(file.Load(read, problem), ReadingHistoryFile::LoadStatus::Loaded) << problem;
    EXPECT_EQ(FormatReadingHistory(read), FormatReadingHistory(SampleHistory()));
    // An empty folder gives an empty path, not a relative "/reading-history".
    EXPECT_EQ(ReadingHistoryFile::PathIn(""), "");
}

// Saves 50 more records than kMaxHistoryFileRecords. Only the first kMaxHistoryFileRecords are
// written, in their order: with a bound of N, book0 through book(N-1) survive and the last 50
// appended are dropped.
TEST(ReadingHistoryFile, KeepsTheMostRecentBooks) {
    TnFileHist history;
    for (int i = 0; i < kMaxHistoryFileRecords + 50; ++i)
        history.appendRecord(Record("book" + std::to_string(i) + ".fb2", i));
    TempDir dir;
    const ReadingHistoryFile file(dir.file("history"));
    std::string problem;
    ASSERT_TRUE(file.Save(history, problem)) << problem;
    TnFileHist read;
    ASSERT_EQ(file.Load(read, problem), ReadingHistoryFile::LoadStatus::Loaded) << problem;
    ASSERT_EQ(read.count(), kMaxHistoryFileRecords);
    EXPECT_EQ(Utf8(read.at(0)->fileName), "book0.fb2");
    EXPECT_EQ(Utf8(read.at(kMaxHistoryFileRecords - 1)->fileName),
              "book" + std::to_string(kMaxHistoryFileRecords - 1) + ".fb2");
}

// Every strict prefix of a whole file is refused, from the empty string to the text missing only
// its final byte. No cut can pass for a shorter history.
TEST(ReadingHistoryFile, EveryCutOfTheFileIsRefused) {
    const std::string text = FormatReadingHistory(SampleHistory());
    for (size_t length = 0; length < text.size(); ++length) {
        TnFileHist read = SampleHistory();
        std::string problem;
        EXPECT_FALSE(ParseReadingHistory(text.substr(0, length), read, problem)) << length;
        EXPECT_FALSE(problem.empty());
        // The target starts with the sample's two records, so a count of 0 shows that a refused
        // parse empties the history instead of leaving it unchanged or half filled.
        EXPECT_EQ(read.count(), 0);
    }
}

// One damaged file: a label printed when a check fails, and the exact bytes written to disk.
struct DamagedCase {
    const char* what;
    const char* text;
};

// Each case breaks one rule of the format. Rules: first line is the header with its version; then
// book, last and mark lines of tab-separated fields; last directly after its book and before its
// marks; size a non-negative number; percent at most 10000; bookmark number at most 63; known
// escapes only; closing end line whose count equals the number of books, with nothing after it.
const DamagedCase kDamaged[] = {
    {"another file", "[Settings]\nPageView=1\n"},
    {"a later version", "Quillet reading history 2\nend\t0\n"},
    {"binary noise",
     "\x7F"
     "ELF\x02\x01\x01\n\n"},
    {"a bad escape",
     "Quillet reading history 1\nbook\ta\\q\t/\t1\t\t\t\nlast\t0\t0\t0\t0\t\t\t\t\t\nend\t1\n"},
    {"a size that is no number",
     "Quillet reading history 1\nbook\ta\t/\tbig\t\t\t\nlast\t0\t0\t0\t0\t\t\t\t\t\nend\t1\n"},
    {"a negative size",
     "Quillet reading history 1\nbook\ta\t/\t-4\t\t\t\nlast\t0\t0\t0\t0\t\t\t\t\t\nend\t1\n"},
    {"a percent beyond 10000",
     "Quillet reading history 1\nbook\ta\t/\t1\t\t\t\nlast\t0\t0\t10001\t0\t\t\t\t\t\nend\t1\n"},
    {"a bookmark number beyond 63",
     "Quillet reading history "
     "1\nbook\ta\t/\t1\t\t\t\nlast\t0\t0\t0\t0\t\t\t\t\t\nmark\t1\t64\t0\t0\t\t\t\t\t\nend\t1\n"},
    {"a book without its last place", "Quillet reading history 1\nbook\ta\t/\t1\t\t\t\nend\t1\n"},
    {"a bookmark before the last place",
     "Quillet reading history 1\nbook\ta\t/\t1\t\t\t\nmark\t1\t1\t0\t0\t\t\t\t\t\nend\t1\n"},
    {"a short book line",
     "Quillet reading history 1\nbook\ta\t/\t1\nlast\t0\t0\t0\t0\t\t\t\t\t\nend\t1\n"},
    {"an end count that differs",
     "Quillet reading history 1\nbook\ta\t/\t1\t\t\t\nlast\t0\t0\t0\t0\t\t\t\t\t\nend\t2\n"},
    {"an unknown line", "Quillet reading history 1\nwhat\t1\nend\t0\n"},
    {"lines after the end", "Quillet reading history 1\nend\t0\nend\t0\n"},
};

// For each damaged file, Load reports Damaged, gives a message and empties the history. The next
// Save overwrites the file, and the file then loads with the sample's 2 records.
TEST(ReadingHistoryFile, ADamagedFileIsIgnoredAndRewrittenAtTheNextSave) {
    for (const DamagedCase& damaged : kDamaged) {
        TempDir dir;
        const ReadingHistoryFile file(dir.file("history"));
        ASSERT_TRUE(WriteFileBytes(file.Path(), damaged.text));
        TnFileHist read = SampleHistory();
        std::string problem;
        EXPECT_EQ(file.Load(read, problem), ReadingHistoryFile::LoadStatus::Damaged)
            << damaged.what;
        EXPECT_FALSE(problem.empty()) << damaged.what;
        EXPECT_EQ(read.count(), 0) << damaged.what;
        ASSERT_TRUE(file.Save(SampleHistory(), problem)) << problem;
        EXPECT_EQ(file.Load(read, problem), ReadingHistoryFile::LoadStatus::Loaded)
            << damaged.what << ": " << problem;
        EXPECT_EQ(read.count(), 2) << damaged.what;
    }
}

// Unlike the empty string, which the cut test refuses, the formatted empty history still carries
// the lines that mark a whole file.
TEST(ReadingHistoryFile, AnEmptyHistoryIsAWholeFile) {
    TnFileHist read;
    std::string problem;
    EXPECT_TRUE(ParseReadingHistory(FormatReadingHistory(TnFileHist()), read, problem)) << problem;
    EXPECT_EQ(read.count(), 0);
}

// A book of chapters long enough for many pages at 600x800.
std::string LongBook() {
    // 12 chapters of 40 identical paragraphs each. The page-mode tests rely on this giving more
    // than 20 pages at 600x800.
    std::string fb2 =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description>"
        "<title-info><book-title>Long</book-title></title-info></description><body>";
    for (int chapter = 1; chapter <= 12; ++chapter) {
        fb2 += "<section><title><p>Chapter " + std::to_string(chapter) + "</p></title>";
        for (int i = 0; i < 40; ++i)
            fb2 +=
                "<p>Alice was beginning to get very tired of sitting by her sister on the "
                "bank, and of having nothing to do.</p>";
        fb2 += "</section>";
    }
    return fb2 + "</body></FictionBook>\n";
}

// Writes long.fb2 and other.fb2, which has the same text plus one newline, so it lays out the same
// but is a separate file of a different size. The history file lives in a state subfolder that
// does not exist until something saves there.
class ReopenedBookTest : public ::testing::Test {
protected:
    // Declared first so the fonts are registered before the other members are built and stay until
    // after they are gone.
    ScopedFontManager fonts_{AllShippedFonts()};
    TempDir dir_;
    // Initialized from dir_, which must therefore be declared above it.
    std::string historyPath_ = dir_.file("state/reading-history");

    void SetUp() override {
        ASSERT_TRUE(WriteFileBytes(dir_.file("long.fb2"), LongBook()));
        ASSERT_TRUE(WriteFileBytes(dir_.file("other.fb2"), LongBook() + "\n"));
    }

    // A fresh reader (as at a new start) opening the book in page mode.
    static void Open(CPagorelDoc& document, const std::string& historyPath,
                     const std::string& book) {
        std::string problem;
        // Attaching the history comes before opening so that the open can use the saved place. It
        // must succeed even when the file does not exist yet, as happens on the first open in the
        // page test.
        EXPECT_TRUE(document.UseReadingHistory(historyPath, problem)) << problem;
        ASSERT_EQ(document.OnOpenDocument(book, 600, 800, KsViewMode::Pages),
                  CPagorelDoc::OpenResult::Opened);
    }
};

TEST_F(ReopenedBookTest, ReturnsToTheLastPageAfterAnotherBookOrARestart) {
    // Kept outside the block so that it can be compared after the first document is destroyed.
    int readTo = 0;
    {
        CPagorelDoc document;
        Open(document, historyPath_, dir_.file("long.fb2"));
        DocViewDriver driver(document.GetDocView());
        // More than 20 pages, so 15 page moves stay inside the book and land on page 15.
        ASSERT_GT(driver.PageCount(), 20);
        EXPECT_EQ(driver.PageIndex(), 0);
        for (int i = 0; i < 15; ++i)
            (void)driver.DoCommand(DCMD_PAGE_FORWARD, 1);
        readTo = driver.PageIndex();
        EXPECT_EQ(readTo, 15);
        // Another book closes this one (its place is saved) and opens at its own start.
        ASSERT_EQ(document.OnOpenDocument(dir_.file("other.fb2"), 600, 800, KsViewMode::Pages),
                  CPagorelDoc::OpenResult::Opened);
        // Opening other.fb2 closes long.fb2 and records its place. The new book has no saved
        // place, so it opens at page 0.
        EXPECT_EQ(DocViewDriver(document.GetDocView()).PageIndex(), 0);
        ASSERT_EQ(document.OnOpenDocument(dir_.file("long.fb2"), 600, 800, KsViewMode::Pages),
                  CPagorelDoc::OpenResult::Opened);
        // Reopening long.fb2 in the same document returns to page 15.
        EXPECT_EQ(DocViewDriver(document.GetDocView()).PageIndex(), readTo);
        (void)DocViewDriver(document.GetDocView()).DoCommand(DCMD_PAGE_FORWARD, 1);
        // Closing records the place one page further on, page 16.
        document.OnCloseDocument();
        // One record per book: reopening long.fb2 updated its record rather than adding a second
        // one.
        EXPECT_EQ(document.GetReadingHistory().count(), 2);
    }
    // A new document has nothing in memory, so reaching page 16 proves the place was read back
    // from the file.
    CPagorelDoc restarted;
    Open(restarted, historyPath_, dir_.file("long.fb2"));
    EXPECT_EQ(DocViewDriver(restarted.GetDocView()).PageIndex(), readTo + 1);
}

// Each case saves a history with one record matching long.fb2 by name, folder and size, and varies
// only the saved start place. A place that resolves opens there; an unknown section, a string that
// is not a path, or an empty place opens at page 0.
TEST_F(ReopenedBookTest, APlaceThatNoLongerResolvesOpensTheBookAtItsStart) {
    // The same name and size, but the saved place names a section the book does not have (the
    // file was changed), and a place that does resolve for comparison.
    const struct {
        const char* place;
        bool resolves;
    } cases[] = {
        {"/FictionBook/body/section[99]/p[3]/text().0", false},
        {"not a path at all", false},
        {"", false},
        {"/FictionBook/body/section[6]/p[3]/text().0", true},
    };
    for (const auto& c : cases) {
        TnFileHist history;
        auto record = std::make_unique<TnFileHistRecord>();
        record->fileName = Utf8ToString16("long.fb2");
        record->filePath = Utf8ToString16((dir_.path() + "/").c_str());
        // Must equal the byte count written in SetUp, so the record matches the file on disk.
        record->fileSize = static_cast<int>(LongBook().size());
        record->lastPos().startPos = Utf8ToString16(c.place);
        history.appendRecord(std::move(record));
        std::string problem;
        // Each case overwrites the single history file, so no case sees an earlier one's record.
        ASSERT_TRUE(ReadingHistoryFile(historyPath_).Save(history, problem)) << problem;

        CPagorelDoc document;
        Open(document, historyPath_, dir_.file("long.fb2"));
        const int page = DocViewDriver(document.GetDocView()).PageIndex();
        // Section 6 of 12 lies near the middle of a book of more than 20 pages, so it opens past
        // page 10.
        if (c.resolves) {
            EXPECT_GT(page, 10) << c.place;
        } else {
            EXPECT_EQ(page, 0) << c.place;
        }
    }
}

// A history file cut off inside its first book is refused when attached. The book still opens at
// page 0, and closing it rewrites the file as a whole history.
TEST_F(ReopenedBookTest, ADamagedHistoryStillOpensTheBookAndIsRewritten) {
    // Makes the state folder so the damaged file sits where UseReadingHistory will look for it.
    ASSERT_TRUE(std::filesystem::create_directories(dir_.file("state")));
    ASSERT_TRUE(WriteFileBytes(historyPath_, "Quillet reading history 1\nbook\tlong.fb2"));
    CPagorelDoc document;
    std::string problem;
    // Attaching reports false with a message but does not prevent the open that follows.
    EXPECT_FALSE(document.UseReadingHistory(historyPath_, problem));
    EXPECT_FALSE(problem.empty());
    ASSERT_EQ(document.OnOpenDocument(dir_.file("long.fb2"), 600, 800, KsViewMode::Pages),
              CPagorelDoc::OpenResult::Opened);
    EXPECT_EQ(DocViewDriver(document.GetDocView()).PageIndex(), 0);
    (void)DocViewDriver(document.GetDocView()).DoCommand(DCMD_PAGE_FORWARD, 3);
    document.OnCloseDocument();
    TnFileHist read;
    EXPECT_EQ(ReadingHistoryFile(historyPath_).Load(read, problem),
              ReadingHistoryFile::LoadStatus::Loaded)
        << problem;
    // Only the book just closed is there; nothing from the damaged file carries over.
    EXPECT_EQ(read.count(), 1);
}

}  // namespace
