// quillet-cli tree and find on a small FB2 file and an HTML page.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/Golden.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the command-line tool with the arguments pasted in as they are, so callers must quote paths
// themselves. Standard error is dropped, so only standard output is returned and compared. The
// exit status is stored in *status.
std::string Cli(const std::string& arguments, int* status) {
    std::string output;
    *status = RunCommand(ShellQuote(CliPath()) + " " + arguments + " 2>/dev/null", &output);
    return output;
}

// Returns a shell-quoted path to a file in the source tree's tests/dom/data folder, ready to paste
// into a Cli argument string.
std::string DataFile(const char* name) {
    return ShellQuote(std::string(QUILLET_SOURCE_DIR) + "/tests/dom/data/" + name);
}

TEST(TreeCommand, PrintsTheGoldenTreeAndContents) {
    // With the reader's fonts the view styles the book as it is written: blank text between
    // blocks is not kept.
    int status = -1;
    std::string out = Cli("tree " + DataFile("sections.fb2"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(MatchesGolden(
        out, std::string(QUILLET_SOURCE_DIR) + "/tests/dom/data/sections.fb2.view.tree"));
    // Without fonts there is nothing to style with: the bare tree, as the writer alone builds it.
    out = Cli("tree " + DataFile("sections.fb2") + " --stats", &status);
    // The stats run must report a styles count, and that count must not start with 0.
    EXPECT_NE(out.find("styles: "), std::string::npos) << out;
    EXPECT_EQ(out.find("styles: 0"), std::string::npos) << out;
    // QUILLET_FONTS is set for this one process only. The result is compared byte for byte with
    // ReadFileBytes, not through MatchesGolden.
    std::string bare;
    EXPECT_EQ(RunCommand("QUILLET_FONTS=/nonexistent " + ShellQuote(CliPath()) + " tree " +
                             DataFile("sections.fb2") + " 2>/dev/null",
                         &bare),
              0);
    EXPECT_EQ(bare,
              ReadFileBytes(std::string(QUILLET_SOURCE_DIR) + "/tests/dom/data/sections.fb2.tree"));
}

TEST(TreeCommand, ParsesHtmlThroughTheAutoClosingWriter) {
    TempDir dir;
    const std::string page = dir.file("page.html");
    {
        // Binary mode keeps the bytes exactly as given. The inner braces close the file before the
        // tool reads it, and ASSERT_NE ends the test early if the file cannot be opened.
        FILE* f = std::fopen(page.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Neither p is closed and body ends while the second is open, yet the expected tree shows
        // each p closed: the first at the start of the second, the second before </body>.
        std::fputs("<html><head><title>T</title></head><body><p>one<p>two</body></html>", f);
        std::fclose(f);
    }
    int status = -1;
    std::string out = Cli("tree " + ShellQuote(page), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out,
              "<html>\n  <head>\n    <title>T</title>\n  </head>\n  <body>\n    <p>one</p>\n    "
              "<p>two</p>\n  </body>\n</html>\n== table of contents: none\n");
}

TEST(TreeCommand, StatsGiveTheSizeOfTheTree) {
    int status = -1;
    std::string out = Cli("tree --stats " + DataFile("sections.fb2"), &status);
    EXPECT_EQ(status, 0);
    unsigned nodes = 0;
    size_t bytes = 0;
    // Both numbers must be read, which pins the first two lines of the output. On failure, << out
    // prints the whole output.
    ASSERT_EQ(std::sscanf(out.c_str(), "nodes %u\ntree bytes %zu\n", &nodes, &bytes), 2) << out;
    // The bounds are loose: more than 50 nodes and more than 8 bytes per node on average.
    EXPECT_GT(nodes, 50u);
    EXPECT_GT(bytes, size_t(nodes) * 8);
}

TEST(FindCommand, ListsMatchesAsPaths) {
    int status = -1;
    std::string out = Cli("find " + DataFile("sections.fb2") + " PART", &status);
    EXPECT_EQ(status, 0);
    // Matching ignores case by default, so PART finds "Part" and "part". Each hit is the text
    // node's path, a dot and the offset of the match, then a tab and the node's text. For example,
    // "A [part] without" gives .2 because the match starts after "A ".
    EXPECT_EQ(out,
              "/FictionBook/body[1]/section[1]/section[1]/title/p/text().0\t[Part] I.1\n"
              "/FictionBook/body[1]/section[1]/section[1]/section/title/p/text().0\t[Part] I.1.1\n"
              "/FictionBook/body[1]/section[1]/section[2]/p/text().2\tA [part] without a title.\n");
    // With --case no text holds PART in capitals. The output is empty, yet the status is 0:
    // finding nothing is not an error.
    out = Cli("find " + DataFile("sections.fb2") + " PART --case", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "");
}

TEST(TreeAndFindCommands, RefuseBadArgumentsAndFiles) {
    int status = -1;
    // Status 1 marks a bad command line: no file, two files, two parser options at once, find
    // without a pattern, or with an empty one ('' after the shell).
    Cli("tree", &status);
    EXPECT_EQ(status, 1);
    Cli("tree a b", &status);
    EXPECT_EQ(status, 1);
    Cli("tree " + DataFile("sections.fb2") + " --xml --html", &status);
    EXPECT_EQ(status, 1);
    Cli("find " + DataFile("sections.fb2"), &status);
    EXPECT_EQ(status, 1);
    Cli("find " + DataFile("sections.fb2") + " ''", &status);
    EXPECT_EQ(status, 1);
    // Status 2 marks a file that cannot be read or parsed, kept apart from the status 1 used for a
    // bad command line.
    Cli("tree /nonexistent/file.fb2", &status);
    EXPECT_EQ(status, 2);
    // A parser named by an option refuses what is not its format.
    Cli("tree " + ShellQuote(std::string(QUILLET_SOURCE_DIR) + "/tests/CMakeLists.txt") + " --xml",
        &status);
    EXPECT_EQ(status, 2);
}

TEST(TreeCommand, UnreadableBookSaysWhy) {
    TempDir dir;
    // Four bytes is below the smallest book the tool accepts. Here 2>&1 keeps standard error in
    // out so the reason can be checked, which Cli would drop.
    ASSERT_TRUE(WriteFileBytes(dir.file("tiny.txt"), "abcd"));
    std::string out;
    EXPECT_EQ(
        RunCommand(ShellQuote(CliPath()) + " tree " + ShellQuote(dir.file("tiny.txt")) + " 2>&1",
                   &out),
        2);
    EXPECT_NE(out.find("tiny.txt: too small to be a book"), std::string::npos) << out;
}

}  // namespace
