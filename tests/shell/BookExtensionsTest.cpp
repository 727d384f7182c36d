/*
 * Checks which book paths the shell accepts by their file-name extension, compared without regard
 * to case, and how that extension is taken from the last path component only. It also checks the
 * refusal text and the two open-dialog filters. The path table drives one parameterized test per
 * row, each named from its path.
 */
#include "shell/BookExtensions.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

struct PathCase {
    const char* path;
    bool accepted;
};

// Mixed case such as BOOK.MOBI and A.EPUB must match. A dot in a folder name
// ("/books/.mobi/book"), a trailing ".bak", a bare trailing dot and the empty path are rejected,
// and the ".lit" row shows that not every book-like suffix is listed.
const PathCase kCases[] = {
    {"/books/alice.mobi", true},  {"/books/BOOK.MOBI", true},
    {"relative/book.Mobi", true}, {"/books/a.azw", true},
    {"/books/a.azw3", true},      {"/books/A.AZW3", true},
    {"/books/a.prc", true},       {"/books/a.pdb", true},
    {"/books/a.fb2", true},       {"/books/a.html", true},
    {"/books/a.htm", true},       {"/books/a.xhtml", true},
    {"/books/a.txt", true},       {"/books/a.pml", true},
    {"/books/a.tcr", true},       {"/books/a.epub", true},
    {"/books/A.EPUB", true},      {"/books/a.fb2.zip", true},
    {"/books/a.zip", true},       {"/books/a.htmlz", true},
    {"/books/a.pmlz", true},      {"/books/help.CHM", true},
    {"/books/a.rtf", true},       {"/books/book.lit", false},
    {"/books/Comic.CBZ", true},
    {"/books/book", false},       {"/books/noext.d/book", false},
    {"/books/.mobi/book", false}, {"/books/book.mobi.bak", false},
    {"/books/book.", false},      {"", false},
};

class IsAcceptedBookPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(IsAcceptedBookPathTest, ByTheLowerCaseExtension) {
    EXPECT_EQ(IsAcceptedBookPath(GetParam().path), GetParam().accepted) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Paths, IsAcceptedBookPathTest, testing::ValuesIn(kCases),
                         [](const auto& p) {
                             // The "p_" prefix keeps the name non-empty for the empty-path row;
                             // TestCaseName receives the raw path with its slashes and dots.
                             return TestCaseName(std::string("p_") + p.param.path);
                         });

TEST(BookExtensions, ExtensionOfTheFileNameOnly) {
    EXPECT_EQ(LowerCaseExtension("/a.b/c"), "");
    // Only the last dot of the file name counts, so "Book.FB2.zip" gives ".zip", lowered. A dot in
    // a folder name ("/a.b/c") gives no extension at all.
    EXPECT_EQ(LowerCaseExtension("/a/Book.FB2.zip"), ".zip");
    EXPECT_EQ(LowerCaseExtension("BOOK.MOBI"), ".mobi");
}

TEST(BookExtensions, TheRefusalNamesMobi) {
    EXPECT_EQ(RefusedFileMessage(), "Please input valid file (*.mobi)");
}

TEST(BookExtensions, DialogOffersMobiFirstThenEveryBook) {
    const std::vector<FileFilter> filters = OpenDialogFilters();
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].name, "Mobi Files (*.mobi)");
    EXPECT_EQ(filters[0].patterns, std::vector<std::string>{"*.mobi"});
    // The second filter has one pattern per accepted extension, with "*.mobi" first, so adding an
    // extension to the list grows this filter too.
    EXPECT_EQ(filters[1].patterns.size(), AcceptedBookExtensions().size());
    EXPECT_EQ(filters[1].patterns.front(), "*.mobi");
}

}  // namespace
