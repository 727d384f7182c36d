/*
 * Tests the list of visited places used for going back and forward. save appends a place and
 * returns whether anything changed, while back and forward move an index and return the entry they
 * reach, or an empty string at either end. SplitNavigationEntry breaks an entry into a file key
 * and a position text at its last colon.
 */
#include "engine/view/NavigationHistory.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

// Prints the entries and then "@" and the index, so an empty history prints "@0".
std::string Dump(const NavigationHistory& history) {
    std::string text;
    for (int i = 0; i < history.size(); ++i)
        text += U8(history.at(i)) + " ";
    return text + "@" + std::to_string(history.index());
}

TEST(NavigationHistory, SavesBacksAndForwards) {
    NavigationHistory history;
    EXPECT_TRUE(history.save(U16("a")));
    // The same place twice is one entry.
    EXPECT_FALSE(history.save(U16("a")));
    EXPECT_TRUE(history.save(U16("b")));
    EXPECT_TRUE(history.save(U16("c")));
    // After the saves the index equals the size, one past the last entry. Each back steps the
    // index down and returns the entry there: 3 to 2 gives "c", then 2 to 1 gives "b".
    EXPECT_EQ(Dump(history), "a b c @3");
    EXPECT_EQ(U8(history.back()), "c");
    EXPECT_EQ(U8(history.back()), "b");
    EXPECT_EQ(Dump(history), "a b c @1");
    // Saving the entry at the index moves past it.
    EXPECT_TRUE(history.save(U16("b")));
    EXPECT_EQ(Dump(history), "a b c @2");
    EXPECT_EQ(U8(history.back()), "b");
    EXPECT_EQ(U8(history.back()), "a");
    // At index 0 there is nothing behind, so back returns an empty string.
    EXPECT_EQ(U8(history.back()), "");
    EXPECT_EQ(U8(history.forward()), "b");
    // A new place after going back drops what was ahead.
    EXPECT_TRUE(history.save(U16("x")));
    EXPECT_EQ(Dump(history), "a x @2");
    EXPECT_EQ(U8(history.forward()), "");
    EXPECT_TRUE(history.endsWith(U16("x")));
    history.clear();
    EXPECT_EQ(Dump(history), "@0");
    EXPECT_EQ(U8(history.back()), "");
}

// The split is at the last colon, so a drive letter's colon stays in the file key. An empty
// position is accepted, but an empty file part or a missing colon makes the split fail.
TEST(NavigationHistory, SplitsEntriesAtTheLastColon) {
    struct Case {
        const char* entry;
        bool ok;
        const char* file;
        const char* position;
    };
    const Case cases[] = {
        {"/books/alice.fb2:/FictionBook/body/section[2]/p[3]/text().5", true, "/books/alice.fb2",
         "/FictionBook/body/section[2]/p[3]/text().5"},
        // A drive letter stays in the file key.
        {"C:\\books\\alice.fb2:/FictionBook/body", true, "C:\\books\\alice.fb2",
         "/FictionBook/body"},
        {"/book.txt:", true, "/book.txt", ""},
        {":/FictionBook", false, "", ""},
        {"no colon", false, "", ""},
    };
    for (const Case& c : cases) {
        string16 file, position;
        EXPECT_EQ(SplitNavigationEntry(U16(c.entry), file, position), c.ok) << c.entry;
        if (!c.ok) continue;
        EXPECT_EQ(U8(file), c.file);
        EXPECT_EQ(U8(position), c.position);
    }
}

}  // namespace
