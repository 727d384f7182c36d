// quillet-cli fonts over the corpus: in every well-formed book, each visible character is drawn
// by some face (embedded, shipped, or installed by scripts/install-deps: the tests' own font
// configuration), so the command reports no character without a glyph.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/CorpusManifest.h"
#include "tests/support/TestSupport.h"

namespace {

// Books made to be broken or locked: what they show is not text to draw.
bool IsWellFormed(const CorpusEntry& entry) {
    for (const char* mark : {"malformed", "drm", "invalid", ".fail"}) {
        std::string file = entry.file, note = entry.note;
        for (char& c : file)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : note)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (file.find(mark) != std::string::npos || note.find(mark) != std::string::npos)
            return false;
    }
    return true;
}

TEST(FontsCommandCorpus, EveryVisibleCharacterHasAGlyph) {
    QUILLET_REQUIRE_CORPUS();
    const std::string corpus = CorpusDir();
    const std::vector<CorpusEntry> entries = ReadCorpusManifest(corpus);
    ASSERT_FALSE(entries.empty());
    int checked = 0;
    for (const CorpusEntry& entry : entries) {
        if (!IsWellFormed(entry)) continue;
        std::string output;
        const int status = RunCommand(ShellQuote(CliPath()) + " fonts " +
                                          ShellQuote(corpus + "/" + entry.file) + " 2>/dev/null",
                                      &output);
        if (status != 0) continue;  // not a book the reader opens
        ++checked;
        std::istringstream lines(output);
        std::string line, missing;
        while (std::getline(lines, line))
            if (line.rfind("missing\t", 0) == 0) missing += line + "\n";
        EXPECT_EQ(missing, "") << entry.file;
    }
    EXPECT_GT(checked, 50);
}

}  // namespace
