// quillet-cli info, text and images on books made by the test writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/Json.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/PdbBookWriter.h"

namespace {

// Unlike the tree tests' helper, this one does not merge stderr. RefusalsAndBadArguments appends
// 2>&1 itself.
std::string Cli(const std::string& arguments) {
    return ShellQuote(CliPath()) + " " + arguments;
}

// Encodes v as four big-endian bytes. U32(1) gives three zero bytes followed by a byte of 1, used
// as the value of EXTH record 201.
std::string U32(uint32_t v) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(v >> shift);
    return out;
}

class PdbCommands : public testing::Test {
protected:
    // The text is grown past 6000 bytes; info then reports it in two text records.
    void SetUp() override {
        PdbBookRecipe recipe;
        recipe.text = "<html><head></head><body><p>Down the Rabbit-Hole</p>";
        while (recipe.text.size() < 6000)
            recipe.text += "<p>Alice was beginning to get very tired.</p>\n";
        text_ = recipe.text;
        recipe.fullName = "Alice";
        recipe.exth = {
            {100, "Lewis Carroll"}, {105, "Fantasy"}, {503, "Alice's Adventures"}, {201, U32(1)}};
        // The extra-data flags are echoed back by info as pdb.mobi.extra.flags=0x0003.
        recipe.extraDataFlags = 0x3;
        // Four records follow the text, but the third is a FLIS record rather than a picture. So
        // info counts pdb.images=3, and the images command lists indexes 0, 1 and 3 but skips 2.
        recipe.images = {FakeJpeg(0xE0, 100), FakePng(50), std::string("FLIS\0\0\0\x08", 8),
                         FakeGif(30)};
        book_ = dir_.file("alice.mobi");
        ASSERT_TRUE(WriteFileBytes(book_, WritePdbBook(recipe)));
    }
    TempDir dir_;
    std::string book_;
    std::string text_;
};

TEST_F(PdbCommands, InfoPrintsFactsAndPropertiesInKeyOrder) {
    std::string out;
    ASSERT_EQ(RunCommand(Cli("info " + ShellQuote(book_)), &out), 0);
    // Keys appear in the command's fixed order. The two CRC lines are not predicted; they are
    // spliced in from the output itself, using fixed lengths that span each key, its value and the
    // newline. The file path and size come from the temp folder and the written file.
    EXPECT_EQ(
        out,
        "book.format=MOBI\n"
        "pdb.format=MOBI\n"
        "pdb.name=Test_Book\n"
        "pdb.type=BOOK\n"
        "pdb.creator=MOBI\n"
        "pdb.compression=PalmDOC\n"
        "pdb.records=7\n"
        "pdb.text.records=2\n"
        "pdb.text.length=" +
            std::to_string(text_.size()) + "\n" + out.substr(out.find("pdb.text.crc32="), 24) +
            "pdb.content=HTML\n"
            "pdb.images=3\n"
            "pdb.mobi.header.length=232\n"
            "pdb.mobi.type=2\n"
            "pdb.mobi.encoding=65001\n"
            "pdb.mobi.extra.flags=0x0003\n"
            "doc.authors=Lewis Carroll\n"
            "doc.cover.file=mobi_image_1\n" +
            out.substr(out.find("doc.file.crc32="), 26) +
            "doc.file.format=Unknown format\n"
            "doc.file.format.id=0\n"
            "doc.file.name=alice.mobi\n"
            "doc.file.path=" +
            dir_.path() + "/\n" + "doc.file.size=" + std::to_string(ReadFileBytes(book_).size()) +
            "\n"
            "doc.subject=Fantasy\n"
            "doc.title=Alice's Adventures\n");
}

// Without --raw, text prints the reading-order text with a blank line between paragraphs. With
// --raw it prints the decoded record text byte for byte. --offset and --size cut a slice; here
// bytes 4090 to 4109 lie on both sides of offset 4096.
TEST_F(PdbCommands, TextWritesTheReadingOrderTextOrTheDecodedText) {
    std::string out;
    ASSERT_EQ(RunCommand(Cli("text " + ShellQuote(book_)), &out), 0);
    EXPECT_EQ(out.rfind("Down the Rabbit-Hole\n\nAlice was beginning to get very tired.\n\nAlice "
                        "was",
                        0),
              0u)
        << out;
    // Checking the last 12 bytes shows the output ends after the last paragraph with a single
    // newline.
    EXPECT_EQ(out.substr(out.size() - 12), "very tired.\n");
    ASSERT_EQ(RunCommand(Cli("text --raw " + ShellQuote(book_)), &out), 0);
    EXPECT_EQ(out, text_);
    ASSERT_EQ(RunCommand(Cli("text " + ShellQuote(book_) + " --raw --offset 4090 --size 20"), &out),
              0);
    EXPECT_EQ(out, text_.substr(4090, 20));
}

// JSON keeps numeric facts as numbers but the flags as the string "0x0003". Its member count must
// equal the line count of the plain output, so both forms carry the same keys.
TEST_F(PdbCommands, InfoAsJson) {
    std::string out;
    ASSERT_EQ(RunCommand(Cli("info --json " + ShellQuote(book_)), &out), 0);
    JsonValue facts;
    std::string error;
    ASSERT_TRUE(ParseJson(out, facts, &error)) << error << "\n" << out;
    EXPECT_EQ(facts["book.format"].text, "MOBI");
    EXPECT_EQ(facts["pdb.records"].kind, JsonValue::Kind::Number);
    EXPECT_EQ(facts["pdb.records"].text, "7");
    EXPECT_EQ(facts["pdb.mobi.extra.flags"].text, "0x0003");
    EXPECT_EQ(facts["doc.title"].text, "Alice's Adventures");
    EXPECT_EQ(facts["doc.file.format"].text, "Unknown format");
    std::string lines;
    ASSERT_EQ(RunCommand(Cli("info " + ShellQuote(book_)), &lines), 0);
    EXPECT_EQ(facts.members.size(),
              static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n')));
}

// Each listed line is name, byte size and type, with "cover" added for mobi_image_1, matching
// doc.cover.file from info. Extracted files take the type's extension and hold exactly the record
// bytes.
TEST_F(PdbCommands, ImagesListsAndExtracts) {
    std::string out;
    std::string folder = dir_.file("images");
    ASSERT_EQ(
        RunCommand(Cli("images " + ShellQuote(book_) + " --extract " + ShellQuote(folder)), &out),
        0);
    EXPECT_EQ(out,
              "mobi_image_0\t100\tjpeg\n"
              "mobi_image_1\t50\tpng\tcover\n"
              "mobi_image_3\t30\tgif\n");
    EXPECT_EQ(ReadFileBytes(folder + "/mobi_image_0.jpg"), FakeJpeg(0xE0, 100));
    EXPECT_EQ(ReadFileBytes(folder + "/mobi_image_1.png"), FakePng(50));
    EXPECT_EQ(ReadFileBytes(folder + "/mobi_image_3.gif"), FakeGif(30));
}

// Names stored in an eReader book are listed as stored, but written as file names that stay inside
// the folder. In "../escape.png" the slash becomes '_'. A bare ".." falls back to image_ plus its
// index. No escape.png appears beside the folder.
TEST_F(PdbCommands, EReaderImageNamesCannotLeaveTheFolder) {
    PdbBookRecipe recipe;
    recipe.kind = PdbBookKind::EReader;
    recipe.compression = kWriteZlib;
    recipe.text = "\\pSome PML text";
    recipe.images = {FakePng(20), FakePng(21)};
    recipe.imageNames = {"../escape.png", ".."};
    std::string book = dir_.file("book.pdb");
    ASSERT_TRUE(WriteFileBytes(book, WritePdbBook(recipe)));
    std::string folder = dir_.file("out");
    std::string out;
    ASSERT_EQ(
        RunCommand(Cli("images " + ShellQuote(book) + " --extract " + ShellQuote(folder)), &out),
        0);
    EXPECT_EQ(out, "../escape.png\t20\tpng\n..\t21\tpng\n");
    EXPECT_EQ(ReadFileBytes(folder + "/.._escape.png"), FakePng(20));
    EXPECT_EQ(ReadFileBytes(folder + "/image_1.png"), FakePng(21));
    EXPECT_EQ(ReadFileBytes(dir_.file("escape.png")), "");
}

TEST_F(PdbCommands, RefusalsAndBadArguments) {
    struct Case {
        std::string arguments;
        int status;
        const char* message;  // in stderr
    };
    // A file of 200 'x' bytes that no reader accepts.
    std::string notBook = dir_.file("plain.txt");
    ASSERT_TRUE(WriteFileBytes(notBook, std::string(200, 'x')));
    PdbBookRecipe recipe;
    recipe.text = "secret";
    recipe.encryption = 2;
    std::string encrypted = dir_.file("drm.mobi");
    ASSERT_TRUE(WriteFileBytes(encrypted, WritePdbBook(recipe)));
    // Without --raw, a non-book is refused as an unknown format. --raw and images read only PDB
    // files, so they say "not a PDB book". Every refused or missing file exits 2; argument errors
    // exit 1.
    const Case cases[] = {
        {"info " + ShellQuote(notBook), 2, "plain.txt: not a book format Quillet reads"},
        {"text " + ShellQuote(notBook), 2, "plain.txt: not a book format Quillet reads"},
        {"text --raw " + ShellQuote(notBook), 2, "plain.txt: not a PDB book"},
        {"images " + ShellQuote(notBook), 2, "plain.txt: not a PDB book"},
        {"info " + ShellQuote(encrypted), 2, "drm.mobi: the book is encrypted"},
        {"text " + ShellQuote(encrypted), 2, "drm.mobi: the book is encrypted"},
        {"text --raw " + ShellQuote(encrypted), 2, "drm.mobi: the book is encrypted"},
        {"info " + ShellQuote(dir_.file("missing.mobi")), 2,
         "missing.mobi: No such file or directory"},
        {"info", 1, "usage: quillet-cli info BOOK"},
        {"text " + ShellQuote(book_) + " --raw --size x", 1, "--size needs a number"},
        {"images " + ShellQuote(book_) + " --bogus", 1, "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(RunCommand(Cli(c.arguments) + " 2>&1", &out), c.status) << c.arguments;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.arguments << ": " << out;
    }
}

}  // namespace
