// The reading history: records by file, last positions, numbered bookmarks and percentages.
#include "engine/view/TnFileHist.h"

#include <gtest/gtest.h>

#include "engine/dom/ldomDocumentGeometry.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The result is in hundredths of a percent, limited to 0..10000, and a zero or negative height
// gives 0. For 300000 and 400000 the product 3,000,000,000 passes 2^31 - 1, and 2000000000 x 10000
// / 2100000000 = 9523.8, which is cut to 9523.
TEST(BookmarkPercent, SixtyFourBitProduct) {
    struct Case {
        int y, height, percent;
    } cases[] = {
        {0, 100, 0},
        {50, 100, 5000},
        {99, 100, 9900},
        {100, 100, 10000},
        {150, 100, 10000},
        {-5, 100, 0},
        {5, 0, 0},
        {5, -1, 0},
        // y x 10000 passes 2^31 here.
        {300000, 400000, 7500},
        {2000000000, 2100000000, 9523},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BookmarkPercent(c.y, c.height), c.percent) << c.y << "/" << c.height;
}

// One small document with a section titled "Chapter", its geometry, and a place five characters
// into "Some text". record() stores that place with fixed title, author and series.
class FileHist : public testing::Test {
protected:
    void SetUp() override {
        doc_ = MakeTestDocument();
        AppendMarkup(doc_->getRootNode(),
                     "<body><section><title><p>Chapter</p></title><p>Some text</p></section>"
                     "</body>");
        geometry_ = std::make_unique<ldomDocumentGeometry>(*doc_, nullptr);
        place_ = ldomPosition::fromString(doc_.get(), U16("/body/section/p/text().5"));
        ASSERT_FALSE(place_.isNull());
    }
    TnFileHistRecord* record(const char* path, int size) {
        return hist_.recordPosition(U16(path), size, U16("Title"), U16("Author"), U16("Series #2"),
                                    place_, *geometry_);
    }
    std::unique_ptr<ldomDocument> doc_;
    std::unique_ptr<ldomDocumentGeometry> geometry_;
    ldomPosition place_;
    TnFileHist hist_;
};

// The path is split into a name and a folder that keeps its trailing '/'. The position is stored
// as the last position, with the section's title text and a timestamp. A new record goes to the
// front, and recording a known file returns the same record and moves it there. findEntry needs
// the name, folder and size to match, and returns the index or -1.
TEST_F(FileHist, RecordsMoveToTheFront) {
    TnFileHistRecord* a = record("/books/a.fb2", 100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(U8(a->fileName), "a.fb2");
    EXPECT_EQ(U8(a->filePath), "/books/");
    EXPECT_EQ(U8(a->series), "Series #2");
    EXPECT_EQ(U8(a->lastPos().startPos), "/body/section/p/text().5");
    EXPECT_EQ(a->lastPos().type, TnBookmarkType::LastPosition);
    EXPECT_EQ(U8(a->lastPos().titleText), "Chapter");
    EXPECT_GT(a->lastPos().timestamp, 0);
    record("/books/b.fb2", 200);
    EXPECT_EQ(hist_.count(), 2);
    EXPECT_EQ(U8(hist_.front()->fileName), "b.fb2");
    EXPECT_EQ(record("/books/a.fb2", 100), a);
    EXPECT_EQ(hist_.count(), 2);
    EXPECT_EQ(hist_.front(), a);
    EXPECT_EQ(hist_.findEntry(U16("b.fb2"), U16("/books/"), 200), 1);
    EXPECT_EQ(hist_.findEntry(U16("b.fb2"), U16("/other/"), 200), -1);
}

// A size of 101 against a stored 100 does not match and writes the log line once. Passing the
// title to lookupPosition finds the book anyway, and recording size 101 updates that record. A new
// title at size 102 makes a second record. The record with a checksum is then found by checksum
// under a new name and folder: its name and folder change but its title stays "C", and the count
// stays at four.
TEST_F(FileHist, AFileOfAnotherSizeIsAnotherFileUnlessItIsTheSameBook) {
    record("/books/a.fb2", 100);
    CapturedLog log;
    EXPECT_EQ(hist_.findEntry(U16("a.fb2"), U16("/books/"), 101), -1);
    EXPECT_EQ(log.count("Filename matched a.fb2 but sizes are different 100!=101"), 1);
    EXPECT_TRUE(hist_.lookupPosition(doc_.get(), U16("/books/a.fb2"), 101).isNull());
    // The same file name and title: the same book, changed; its record follows it.
    EXPECT_FALSE(
        hist_.lookupPosition(doc_.get(), U16("/books/a.fb2"), 101, 0, U16("Title")).isNull());
    record("/books/a.fb2", 101);
    EXPECT_EQ(hist_.count(), 1);
    EXPECT_EQ(hist_.front()->fileSize, 101);
    // Another title under the same name is another book.
    hist_.recordPosition(U16("/books/a.fb2"), 102, U16("Other"), U16(""), U16(""), place_,
                         *geometry_);
    EXPECT_EQ(hist_.count(), 2);
    // A checksum finds its book under any name, in any folder.
    hist_.recordPosition(U16("/books/c.fb2"), 7, U16("C"), U16(""), U16(""), place_, *geometry_,
                         0xC0FFEE);
    record("/books/b.fb2", 200);
    TnFileHistRecord* moved = hist_.recordPosition(U16("/moved/renamed.fb2"), 7, U16("New"),
                                                   U16(""), U16(""), place_, *geometry_, 0xC0FFEE);
    EXPECT_EQ(hist_.count(), 4);
    EXPECT_EQ(U8(moved->fileName), "renamed.fb2");
    EXPECT_EQ(U8(moved->filePath), "/moved/");
    EXPECT_EQ(U8(moved->title), "C");
}

// The lookup returns the stored place and brings a's record in front of b's. An unknown file gives
// a null position, and so does a stored path that no longer names a node.
TEST_F(FileHist, LookupGivesTheLastPosition) {
    record("/books/a.fb2", 100);
    record("/books/b.fb2", 200);
    const ldomPosition found = hist_.lookupPosition(doc_.get(), U16("/books/a.fb2"), 100);
    EXPECT_EQ(found, place_);
    EXPECT_EQ(U8(hist_.front()->fileName), "a.fb2");
    EXPECT_TRUE(hist_.lookupPosition(doc_.get(), U16("/books/c.fb2"), 100).isNull());
    // A position that no longer names a node is no position.
    hist_.front()->lastPos().startPos = U16("/body/section/p[7]");
    EXPECT_TRUE(hist_.lookupPosition(doc_.get(), U16("/books/a.fb2"), 100).isNull());
}

// Numbers run from 1 to kMaxNumberedBookmarks, and the loop and the 63u check fix that at 63.
// firstFreeNumber gives the lowest unused number, or 0 when all are taken, and storing an existing
// number replaces that bookmark. Erasing one numbered bookmark frees its number. A comment
// bookmark carrying that number neither fills the number nor is found as numbered.
TEST_F(FileHist, NumberedBookmarksFillSixtyThreeSlots) {
    TnFileHistRecord* a = record("/books/a.fb2", 100);
    EXPECT_EQ(a->firstFreeNumber(), 1);
    for (int n = 1; n <= kMaxNumberedBookmarks; ++n) {
        EXPECT_EQ(a->firstFreeNumber(), n);
        a->setNumberedBookmark(MakeBookmark(place_, *geometry_, TnBookmarkType::Numbered, n));
    }
    EXPECT_EQ(a->bookmarks().size(), 63u);
    EXPECT_EQ(a->firstFreeNumber(), 0);
    // Storing a number again replaces that bookmark.
    TnBookmark again = MakeBookmark(place_, *geometry_, TnBookmarkType::Numbered, 7);
    again.commentText = U16("again");
    a->setNumberedBookmark(again);
    EXPECT_EQ(a->bookmarks().size(), 63u);
    ASSERT_NE(a->findNumberedBookmark(7), nullptr);
    EXPECT_EQ(U8(a->findNumberedBookmark(7)->commentText), "again");
    EXPECT_EQ(a->findNumberedBookmark(64), nullptr);
    // Other kinds of bookmark take no number.
    a->bookmarks().erase(a->bookmarks().begin() + 10);
    const int freed = a->firstFreeNumber();
    EXPECT_GE(freed, 1);
    TnBookmark comment = MakeBookmark(place_, *geometry_, TnBookmarkType::Comment, freed);
    a->bookmarks().push_back(comment);
    EXPECT_EQ(a->firstFreeNumber(), freed);
    EXPECT_EQ(a->findNumberedBookmark(freed), nullptr);
}

}  // namespace
