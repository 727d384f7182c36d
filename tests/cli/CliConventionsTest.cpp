// quillet-cli's conventions, the same for every command: each bad invocation gets one message
// in the shape "quillet-cli: FILE: reason" (or "quillet-cli: fault" and the usage line) on
// stderr and its documented exit status; help, --version, "--", "-o -" and failed output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

// Quoted so that a build path with spaces still works in the shell.
std::string Cli() {
    return ShellQuote(CliPath());
}

// Fixtures are read from the source tree, not from the test's folder.
std::string ViewFixture(const char* name) {
    return ShellQuote(SourceDir() + "/tests/view/data/" + name);
}

struct Invocation {
    const char* what;
    std::string arguments;  // after the program's name; may redirect stdout
    int status;
    std::string message;  // in stderr
};

class CliConventions : public testing::Test {
protected:
    // Each file feeds one refusal below: tiny.txt is too small, noise.bin is in no format,
    // plain.txt is no PDB book, empty.fb2 has no pages, and -dash.txt is named like an option.
    void SetUp() override {
        ASSERT_TRUE(WriteFileBytes(dir_.file("tiny.txt"), "abcd"));
        // The literal holds a NUL byte, so its length 4 must be given; without it the string would
        // stop after three bytes.
        ASSERT_TRUE(WriteFileBytes(dir_.file("noise.bin"),
                                   std::string("\x01\x02\x03\x00", 4) + std::string(300, '\x05')));
        ASSERT_TRUE(WriteFileBytes(dir_.file("plain.txt"),
                                   "Some plain text that is no PDB book at all.\n"));
        ASSERT_TRUE(WriteFileBytes(dir_.file("empty.fb2"),
                                   "<?xml version=\"1.0\"?><FictionBook><body></body>"
                                   "</FictionBook>"));
        ASSERT_TRUE(WriteFileBytes(dir_.file("-dash.txt"), "a file whose name is an option\n"));
    }

    // Runs the command in the test's folder; stderr is returned, stdout goes where the
    // arguments send it (else nowhere).
    int Run(const std::string& arguments, std::string& errors,
            const std::string& environment = "") {
        // The arguments' own redirection comes last and wins.
        return RunCommand("cd " + ShellQuote(dir_.path()) + " && " + environment + " " + Cli() +
                              " 2>&1 >/dev/null " + arguments,
                          &errors);
    }

    // Each test gets its own TempDir, and Run changes into it, so relative names such as tiny.txt
    // and x.png resolve there.
    TempDir dir_;
};

TEST_F(CliConventions, EachBadInvocationHasItsMessageAndStatus) {
    const std::string book = ViewFixture("chapters.fb2");
    const std::string missing = dir_.file("missing.mobi");
    // The cases show the status scheme: 1 for bad usage, 2 for a file that cannot be read as a
    // book, 3 for something not found in the book, and 4 for output that cannot be written.
    const Invocation cases[] = {
        {"no command", "", 1, "usage: quillet-cli COMMAND"},
        {"an unknown command", "bogus", 1, "quillet-cli: unknown command 'bogus'"},
        {"a missing argument", "info", 1,
         "quillet-cli: missing arguments\nusage: quillet-cli info BOOK"},
        {"an unknown flag", "info " + book + " --bogus", 1, "quillet-cli: unknown option --bogus"},
        {"an unknown letter", "render " + book + " -x 1 -o out.png", 1,
         "quillet-cli: unknown option -x"},
        {"an argument too many", "crc a b", 1, "quillet-cli: unexpected argument 'b'"},
        {"an option without its value", "text " + book + " --raw --size", 1,
         "quillet-cli: option --size needs a value"},
        {"a number that is none", "text " + book + " --raw --offset x", 1,
         "quillet-cli: option --offset needs a number, not 'x'"},
        {"a raw option without --raw", "text " + book + " --size 3", 1,
         "quillet-cli: --offset and --size go with --raw"},
        {"a missing file", "info " + ShellQuote(missing), 2,
         "quillet-cli: " + missing + ": No such file or directory"},
        {"a folder", "tree " + ShellQuote(dir_.path()), 2,
         "quillet-cli: " + dir_.path() + ": Is a directory"},
        {"a missing archive", "cat " + ShellQuote(missing + "@/a.txt"), 2,
         "quillet-cli: " + missing + ": No such file or directory"},
        {"a file too small to be a book", "info tiny.txt", 2,
         "quillet-cli: tiny.txt: too small to be a book"},
        {"a file in no format", "pages noise.bin", 2,
         "quillet-cli: noise.bin: not a book format Quillet reads"},
        {"raw text of a book that is no PDB book", "text --raw plain.txt", 2,
         "quillet-cli: plain.txt: not a PDB book"},
        {"a page past the end", "render " + book + " --page 99 -o x.png", 1,
         "is outside the book's pages 0.."},
        {"a range to standard output", "render " + book + " --page 0-1 -o -", 1,
         "quillet-cli: a page range cannot go to standard output"},
        {"a book without pages", "render empty.fb2 -o x.png", 2,
         "quillet-cli: empty.fb2: the book has no pages"},
        {"text that is not in the book", "search " + book + " zzzqqq", 3, "\"zzzqqq\" not found"},
        {"an image that is not in the book", "image " + book + " nothing.png --png x.png", 3,
         ": no image nothing.png"},
        {"an output folder that is missing",
         "render " + book + " -o " + ShellQuote(dir_.file("no/such/x.png")), 4,
         "no/such/x.png: No such file or directory"},
        {"a full disk", "info " + book + " >/dev/full", 4,
         "quillet-cli: standard output: No space left on device"},
        {"a full disk for pages", "pages " + book + " --text >/dev/full", 4,
         "quillet-cli: standard output: No space left on device"},
    };
    for (const Invocation& c : cases) {
        std::string errors;
        // Run applies 2>&1 before >/dev/null, so errors holds only stderr, and the message is
        // matched as a substring, which is why some cases give only part of it.
        EXPECT_EQ(Run(c.arguments, errors), c.status) << c.what << ": " << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
    }
}

TEST_F(CliConventions, WithoutFontsPagesAndRenderSayTheSame) {
    // QUILLET_FONTS points at a missing path through Run's environment prefix; both commands must
    // fail with status 2 and the same reason.
    for (const std::string command : {"pages ", "render "}) {
        std::string errors;
        // render needs an output file; pages does not take one.
        const std::string output = command == "render " ? " -o x.png" : "";
        EXPECT_EQ(Run(command + ViewFixture("chapters.fb2") + output, errors,
                      "QUILLET_FONTS=/nonexistent"),
                  2)
            << command;
        EXPECT_NE(errors.find("quillet-cli: " + SourceDir() +
                              "/tests/view/data/chapters.fb2: no fonts to lay the book out with"),
                  std::string::npos)
            << command << errors;
    }
}

TEST_F(CliConventions, ClampedSizesAndRangesAreReported) {
    std::string errors;
    // A clamped size is only a warning, so the status stays 0.
    EXPECT_EQ(Run("pages " + ViewFixture("chapters.fb2") + " --size 10x10", errors), 0);
    EXPECT_NE(errors.find("quillet-cli: --size 10x10 is outside the view's 80 to 3000 pixels a "
                          "side; using 80x80"),
              std::string::npos)
        << errors;
    // The single quotes keep the shell from touching %d; the CLI replaces it with the page number,
    // which p1.png shows.
    EXPECT_EQ(Run("render " + ViewFixture("chapters.fb2") + " --page 1-999 -o 'p%d.png'", errors),
              0);
    EXPECT_NE(errors.find("pages 1-999: the book ends at page "), std::string::npos) << errors;
    // The warning about the range does not stop pages inside the book from being written.
    EXPECT_FALSE(ReadFileBytes(dir_.file("p1.png")).empty());
}

TEST_F(CliConventions, HelpVersionAndTheEndOfOptions) {
    std::string out;
    EXPECT_EQ(RunCommand(Cli() + " --version", &out), 0);
    // rfind with position 0 only matches at the start, so this checks that the output begins with
    // the program's name.
    EXPECT_EQ(out.rfind("quillet-cli ", 0), 0u) << out;
    // Every command has its own help, and every help line fits 80 columns.
    EXPECT_EQ(RunCommand(Cli() + " help", &out), 0);
    // The general help lists the exit statuses.
    EXPECT_NE(out.find("exit status:\n  0  done\n  1  "), std::string::npos) << out;
    std::string all = out;
    for (const char* command : {"cat", "info", "render", "text", "pages", "tree", "format"}) {
        std::string help;
        EXPECT_EQ(RunCommand(Cli() + " " + command + " --help", &help), 0) << command;
        EXPECT_EQ(help.rfind(std::string("usage: quillet-cli ") + command, 0), 0u) << help;
        std::string shortHelp;
        EXPECT_EQ(RunCommand(Cli() + " " + command + " -h", &shortHelp), 0) << command;
        // -h must print exactly what --help prints.
        EXPECT_EQ(shortHelp, help);
        all += help;
    }
    std::istringstream lines(all);
    // Checks every line of the general help and of each command's help against 80 columns.
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
    // "--" ends the options: a file named like an option is read.
    EXPECT_EQ(
        RunCommand("cd " + ShellQuote(dir_.path()) + " && " + Cli() + " cat -- -dash.txt", &out),
        0);
    EXPECT_EQ(out, "a file whose name is an option\n");
}

TEST_F(CliConventions, DashWritesThePngToStandardOutput) {
    std::string png;
    ASSERT_EQ(RunCommand("cd " + ShellQuote(dir_.path()) + " && " + Cli() + " render " +
                             ViewFixture("chapters.fb2") + " --page 1 -o -",
                         &png),
              0);
    // The captured stdout must begin with the 8-byte PNG signature.
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // "-" meant standard output, so no file of that name may exist.
    EXPECT_FALSE(std::ifstream(dir_.file("-")).good()) << "no file named '-'";
}

TEST_F(CliConventions, AClosedPipeEndsTheProgramAsTheSignalDoes) {
    // 4 << 20 is 4194304 bytes, far more than the one byte head reads, so the CLI is still writing
    // when the pipe closes.
    ASSERT_TRUE(WriteFileBytes(dir_.file("big.txt"), std::string(4 << 20, 'x')));
    std::string status;
    // The subshell writes the CLI's own status to a file, since the pipeline's status would be
    // head's.
    RunCommand("cd " + ShellQuote(dir_.path()) + " && (" + Cli() +
                   " cat big.txt; echo $? >status) | head -c 1 >/dev/null; cat status",
               &status);
    EXPECT_EQ(status, "141\n");  // 128 + SIGPIPE
}

TEST_F(CliConventions, AnInstalledCopyFindsTheFontsBesideIt) {
    // PREFIX/bin/quillet-cli with PREFIX/share/quillet/fonts, as `cmake --install` lays them out.
    const std::string prefix = dir_.file("prefix");
    // Only the .ttf files of the source fonts folder are copied into the prefix.
    std::filesystem::create_directories(prefix + "/bin");
    std::filesystem::create_directories(prefix + "/share/quillet/fonts");
    std::filesystem::copy_file(CliPath(), prefix + "/bin/quillet-cli");
    for (const auto& font : std::filesystem::directory_iterator(SourceDir() + "/fonts"))
        if (font.path().extension() == ".ttf")
            std::filesystem::copy_file(
                font.path(), prefix + "/share/quillet/fonts/" + font.path().filename().string());
    std::string installed, built;
    const std::string arguments = " pages " + ViewFixture("chapters.fb2") + " --text";
    ASSERT_EQ(RunCommand(ShellQuote(prefix + "/bin/quillet-cli") + arguments, &installed), 0);
    ASSERT_EQ(RunCommand(Cli() + arguments, &built), 0);
    // The installed copy must lay out the book exactly as the built one does.
    EXPECT_EQ(installed, built);
}

TEST_F(CliConventions, WithoutItsFontsFolderTheShippedFamiliesComeThroughFontconfig) {
    std::string listed;
    RunCommand("fc-list 'DejaVu Sans' file 2>/dev/null", &listed);
    // Without DejaVu Sans known to fontconfig there is nothing to fall back on, so the test is
    // skipped.
    if (listed.find(".ttf") == std::string::npos) GTEST_SKIP() << "fontconfig knows no DejaVu Sans";
    // A copy of the program with no fonts beside it (nor, on a machine without an install, in
    // the configured data folder) and no source tree to fall back on.
    const std::string prefix = dir_.file("bare");
    std::filesystem::create_directories(prefix + "/bin");
    std::filesystem::copy_file(CliPath(), prefix + "/bin/quillet-cli");
    std::string stats;
    ASSERT_EQ(RunCommand(ShellQuote(prefix + "/bin/quillet-cli") + " tree --stats " +
                             ViewFixture("chapters.fb2"),
                         &stats),
              0);
    // The stats must name fonts but not "fonts: 0", so at least one font was found through
    // fontconfig.
    EXPECT_EQ(stats.find("fonts: 0"), std::string::npos) << stats;
    EXPECT_NE(stats.find("fonts: "), std::string::npos) << stats;
}

}  // namespace
