#include "shell/BookExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

bool HasPattern(const std::vector<std::string>& patterns, const std::string& pattern) {
    return std::find(patterns.begin(), patterns.end(), pattern) != patterns.end();
}

TEST(BookExtensions, EveryFormatTheReaderOpensHasItsPattern) {
    const std::vector<std::string> patterns = BookFilePatterns();
    for (const char* pattern :
         {"*.mobi", "*.azw", "*.azw3", "*.prc", "*.pdb", "*.epub", "*.fb2", "*.fb2.zip", "*.html",
          "*.htm", "*.xhtml", "*.rtf", "*.txt", "*.pml", "*.tcr", "*.chm", "*.htmlz", "*.pmlz",
          "*.zip"})
        EXPECT_TRUE(HasPattern(patterns, pattern)) << pattern;
    // Each pattern once, though two types share ".prc" and ".pdb".
    EXPECT_EQ(std::set<std::string>(patterns.begin(), patterns.end()).size(), patterns.size());
}

TEST(BookExtensions, TypesAreNamedOnceAndOnlyMissingOnesAreDeclared) {
    std::set<std::string> names;
    for (const BookFileType& type : ReaderBookTypes()) {
        EXPECT_TRUE(names.insert(type.mimeType).second) << type.mimeType;
        EXPECT_FALSE(type.patterns.empty()) << type.mimeType;
        // A type of the shared database is never described again.
        if (type.declaredComment.empty()) {
            EXPECT_TRUE(type.subClassOf.empty() && type.magic.empty()) << type.mimeType;
        }
    }
    for (const char* shared : {"application/x-mobipocket-ebook", "application/epub+zip",
                               "application/x-fictionbook+xml", "text/plain"})
        EXPECT_EQ(names.count(shared), 1u) << shared;
}

TEST(BookExtensions, DialogOffersEveryBookFirstThenAllFiles) {
    const std::vector<FileFilter> filters = OpenDialogFilters();
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].name, "Books");
    EXPECT_EQ(filters[0].patterns, BookFilePatterns());
    EXPECT_EQ(filters[1].name, "All files");
    EXPECT_EQ(filters[1].patterns, std::vector<std::string>{"*"});
}

}  // namespace
