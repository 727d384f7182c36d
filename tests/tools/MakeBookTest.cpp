// The sample book in samples/ is what quillet-make-book writes, and every kind of book the tool
// makes opens in the engine.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace {

// The tool's path is shell-quoted, but the arguments are passed as given, so callers quote file
// names themselves.
std::string Tool(const std::string& arguments) {
    return ShellQuote(MakeBookPath()) + " " + arguments;
}

std::string Cli(const std::string& arguments) {
    return ShellQuote(CliPath()) + " " + arguments;
}

// The sample book is rebuilt into a temporary directory and compared byte for byte with the
// checked-in file, so any change in the writer's output makes this fail until the sample is
// remade. The checked-in file is then read back through the CLI info and text commands.
TEST(MakeBook, RemakesTheSampleBook) {
    TempDir dir;
    std::string made = dir.file("alice.mobi");
    std::string source = SourceDir() + "/samples/alice-chapter1.txt";
    // The command samples/README.md gives.
    ASSERT_EQ(RunCommand(Tool("--title \"Alice's Adventures in Wonderland\" --author "
                              "\"Lewis Carroll\" --language en --html --cover "
                              "--trailing-entries " +
                              ShellQuote(source) + " " + ShellQuote(made))),
              0);
    std::string sample = SourceDir() + "/samples/alice-chapter1.mobi";
    EXPECT_TRUE(ReadFileBytes(made) == ReadFileBytes(sample))
        << "samples/alice-chapter1.mobi is not what the writer makes now; remake it";

    std::string info;
    ASSERT_EQ(RunCommand(Cli("info " + ShellQuote(sample)), &info), 0);
    EXPECT_NE(info.find("doc.title=Alice's Adventures in Wonderland\n"), std::string::npos);
    EXPECT_NE(info.find("doc.authors=Lewis Carroll\n"), std::string::npos);
    EXPECT_NE(info.find("doc.cover.file=mobi_image_0\n"), std::string::npos);
    std::string text;
    ASSERT_EQ(RunCommand(Cli("text --raw " + ShellQuote(sample)), &text), 0);
    // rfind with position 0 only matches at the start, so this is a starts-with check.
    EXPECT_EQ(text.rfind("<html><head><title>Alice's Adventures in Wonderland</title>", 0), 0u);
    EXPECT_NE(text.find("<p>Alice was beginning to get very tired"), std::string::npos);
    EXPECT_NE(text.find("and to her great delight it fitted!</p>"), std::string::npos);
}

TEST(MakeBook, EveryFormatOpens) {
    TempDir dir;
    std::string source = dir.file("in.txt");
    // 300 copies of a sentence with a multi-byte UTF-8 character give enough text to fill several
    // records in each format.
    std::string words;
    for (int i = 0; i < 300; ++i)
        words += "Down, down, down \xe2\x80\x94 would the fall never come to an end? ";
    ASSERT_TRUE(WriteFileBytes(source, words));
    const char* variants[] = {
        "--format mobi --compression palmdoc --trailing-entries",
        "--format mobi --compression huff --trailing-entries",
        "--format mobi --compression none --record-size 1000",
        "--format palmdoc --compression palmdoc",
        "--format ereader --compression zlib --cover",
    };
    for (const char* variant : variants) {
        SCOPED_TRACE(variant);
        // Every variant writes the same book.pdb, so each round overwrites the one before. The raw
        // text read back must equal the input exactly.
        std::string book = dir.file("book.pdb");
        ASSERT_EQ(RunCommand(Tool(std::string(variant) + " " + ShellQuote(source) + " " +
                                  ShellQuote(book))),
                  0);
        std::string text;
        ASSERT_EQ(RunCommand(Cli("text --raw " + ShellQuote(book)), &text), 0);
        EXPECT_TRUE(text == words);
    }
    // An unknown format, and huff compression with palmdoc, must both exit with status 1; their
    // error messages are discarded.
    EXPECT_EQ(RunCommand(Tool("--format tcr a b") + " 2>/dev/null"), 1);
    EXPECT_EQ(RunCommand(Tool("--compression huff --format palmdoc a b") + " 2>/dev/null"), 1);
}

}  // namespace
