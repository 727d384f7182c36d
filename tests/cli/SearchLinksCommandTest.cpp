// quillet-cli search and links: the view's search through a whole book, page by page, and the
// links of a screen with their targets.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace {

std::string Fixture(const char* name) {
    return ShellQuote(SourceDir() + "/tests/view/data/" + name);
}

int Cli(const std::string& arguments, std::string& output) {
    return RunCommand(ShellQuote(CliPath()) + " " + arguments + " 2>&1", &output);
}

TEST(SearchCommand, ListsEveryPageWithItsHit) {
    std::string output;
    ASSERT_EQ(Cli("search " + Fixture("chapters.fb2") + " chapter", output), 0);
    EXPECT_EQ(output, "0: Chapter One\n2: Chapter Two\n4: Chapter Three\n");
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
    EXPECT_EQ(output, "\"1\" -> #n1\n\"2\" -> #n2\n");
    EXPECT_EQ(Cli("links " + Fixture("notes.fb2") + " --page 50", output), 1);
    EXPECT_NE(output.find("outside the book's pages"), std::string::npos) << output;
}

}  // namespace
