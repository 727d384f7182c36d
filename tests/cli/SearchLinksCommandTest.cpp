// quillet-cli search and links: the view's search through a whole book, page by page, and the
// links of a screen with their targets.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"
#include "tests/support/books/PdbBookWriter.h"

namespace {

std::string Fixture(const char* name) {
    return ShellQuote(SourceDir() + "/tests/view/data/" + name);
}

int Cli(const std::string& arguments, std::string& output) {
    return RunCommand(ShellQuote(CliPath()) + " " + arguments + " 2>&1", &output);
}

TEST(SearchCommand, ListsEveryHitWithItsPage) {
    std::string output;
    ASSERT_EQ(Cli("search " + Fixture("chapters.fb2") + " chapter", output), 0);
    EXPECT_EQ(output, "0: Chapter One\n2: Chapter Two\n4: Chapter Three\n");
    ASSERT_EQ(Cli("search " + Fixture("chapters.fb2") + " chapter --pages", output), 0);
    EXPECT_EQ(output, "0: 1\n2: 1\n4: 1\n");
}

TEST(SearchCommand, RefusesATextWithNothingToFind) {
    std::string output;
    EXPECT_EQ(Cli("search " + Fixture("chapters.fb2") + " ''", output), 1);
    EXPECT_NE(output.find("no text to search for"), std::string::npos) << output;
    EXPECT_EQ(Cli("search " + Fixture("chapters.fb2") + " " + std::string(1001, 'a'), output), 1);
    EXPECT_NE(output.find("longer than 1000"), std::string::npos) << output;
}

TEST(SearchCommand, CaseMattersOnlyWhenAsked) {
    std::string output;
    EXPECT_EQ(Cli("search " + Fixture("chapters.fb2") + " CHAPTER --case", output), 3);
    EXPECT_NE(output.find("not found"), std::string::npos) << output;
    ASSERT_EQ(Cli("search " + Fixture("chapters.fb2") + " Three --case", output), 0);
    EXPECT_EQ(output, "4: Chapter Three\n");
}

TEST(LinksCommand, ListsTheLinksOfTheScreenWithTheirTargets) {
    std::string output;
    ASSERT_EQ(Cli("links " + Fixture("notes.fb2") + " --page 0", output), 0);
    // The notes are on the same page as their marks.
    EXPECT_EQ(output, "\"1\" -> #n1 (page 1)\n\"2\" -> #n2 (page 1)\n");
    EXPECT_EQ(Cli("links " + Fixture("notes.fb2") + " --page 50", output), 1);
    EXPECT_NE(output.find("outside the book's pages"), std::string::npos) << output;
}

TEST(LinksCommand, FileposLinksOfAMobiBookNameTheirPages) {
    TempDir dir;
    const std::string book = dir.file("book.mobi");
    PdbBookRecipe recipe;
    recipe.text =
        "<html><body><p><a filepos=0000000080>on</a> <a filepos=0000999999>gone</a></p>"
        "<mbp:pagebreak/><p>Target.</p></body></html>";
    ASSERT_TRUE(WriteFileBytes(book, WritePdbBook(recipe)));
    std::string output;
    ASSERT_EQ(Cli("links " + ShellQuote(book) + " --page 0", output), 0);
    // An offset inside a tag names the tag (the page-break marker, which starts the next page,
    // where the link leads); one past the text makes no link.
    EXPECT_EQ(output, "\"on\" -> #filepos78 (page 1)\n") << output;
}

}  // namespace
