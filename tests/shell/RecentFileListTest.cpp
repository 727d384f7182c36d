/*
 * RecentFileList keeps paths newest first, up to the count given to its constructor. Add moves a
 * repeated path to the front and ignores an empty one, Remove ignores unknown paths, and Load
 * keeps the given order while dropping empties and repeats.
 */
#include "shell/RecentFileList.h"

#include <gtest/gtest.h>

namespace {

using Paths = std::vector<std::string>;

TEST(RecentFileList, MostRecentFirstAtMostFour) {
    RecentFileList list(4);
    for (const char* path : {"/a", "/b", "/c", "/d", "/e"})
        list.Add(path);
    EXPECT_EQ(list.Entries(), (Paths{"/e", "/d", "/c", "/b"}));
}

TEST(RecentFileList, ReopeningMovesToTheFront) {
    RecentFileList list(4);
    for (const char* path : {"/a", "/b", "/c", "/a"})
        list.Add(path);
    EXPECT_EQ(list.Entries(), (Paths{"/a", "/c", "/b"}));
}

TEST(RecentFileList, RemoveAndEmptyPaths) {
    RecentFileList list(4);
    list.Add("/a");
    list.Add("");
    list.Add("/b");
    list.Remove("/a");
    list.Remove("/missing");
    EXPECT_EQ(list.Entries(), (Paths{"/b"}));
}

TEST(RecentFileList, LoadSkipsGapsAndRepeats) {
    RecentFileList list(4);
    list.Load({"/a", "", "/b", "/a", "/c", "/d", "/e"});
    // "/a" stays first and its repeat is dropped. After the four distinct paths "/a" to "/d" the
    // list is full, so "/e" is left out.
    EXPECT_EQ(list.Entries(), (Paths{"/a", "/b", "/c", "/d"}));
}

TEST(RecentFileList, ProfileNames) {
    EXPECT_STREQ(RecentFileList::kProfileGroup, "Recent File List");
    EXPECT_EQ(RecentFileList::ProfileKey(0), "File1");
    EXPECT_EQ(RecentFileList::ProfileKey(3), "File4");
}

}  // namespace
