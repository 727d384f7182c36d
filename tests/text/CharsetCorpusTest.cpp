// The charset detector and the decoders against the text files of the corpus whose names say
// their charset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/text/CharsetKinds.h"
#include "engine/text/CodePages.h"
#include "engine/text/LangProfile.h"
#include "tests/support/TestSupport.h"
#include "tests/text/CorpusTextFiles.h"
#include "tests/text/TextTestSupport.h"

namespace {

// Two names are the same charset when they select the same decoding.
bool SameCharset(const std::string& a, const std::string& b) {
    // Kinds other than 8-bit decode by kind alone, so matching kinds suffice. 8-bit names must
    // also share the same code-page table pointer, and a name with no table never matches.
    const KsCharsetKind kind = CharsetKindByName(a.c_str());
    if (kind != CharsetKindByName(b.c_str())) return false;
    if (kind != KS_CHARSET_8BIT) return true;
    const unit16* table = GetCharsetTableByName(a.c_str());
    return table && table == GetCharsetTableByName(b.c_str());
}

// A charset is recognisable by statistics when some language profile's code page decodes the same
// way.
bool HasProfile(const std::string& charset) {
    for (int i = 0; i < GetLangProfileCount(); ++i)
        if (SameCharset(GetLangProfiles()[i].codePage, charset)) return true;
    return false;
}

// rfind(x, 0) == 0 is a prefix test, here for the UTF-8, UTF-16 big-endian and UTF-16
// little-endian marks.
bool HasByteOrderMark(const std::string& bytes) {
    return bytes.rfind("\xEF\xBB\xBF", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0 ||
           bytes.rfind("\xFF\xFE", 0) == 0;
}

bool IsUtf16(const std::string& charset) {
    const KsCharsetKind kind = CharsetKindByName(charset.c_str());
    return kind == KS_CHARSET_UTF16LE || kind == KS_CHARSET_UTF16BE;
}

TEST(CharsetCorpus, DetectorNamesTheCharsetOfTheFileName) {
    QUILLET_REQUIRE_CORPUS();
    int counted = 0, right = 0;
    // The charset detector's own test files: every one whose charset the detector can know
    // (all but UTF-16 without a byte-order mark, which its rules cannot tell) is detected right.
    int detectorFiles = 0, detectorCounted = 0, detectorRight = 0;
    for (const std::string& path : TextFiles()) {
        const std::string name = std::filesystem::path(path).filename().string();
        // Files whose name gives no charset are listed and skipped.
        const NamedCharset* named = CharsetOfFileName(name);
        if (!named) {
            std::printf("  %-34s no charset in the name\n", name.c_str());
            continue;
        }
        const std::string bytes = ReadFileBytes(path);
        // No callback is given, because the parser only runs detection.
        KsTextParser parser(StreamOf(bytes), nullptr);
        const bool detected = parser.AutodetectEncoding();
        const std::string found = detected ? U8(parser.GetEncodingName()) : "-";
        // A file counts only if detection is possible in principle: it has a byte-order mark, is
        // UTF-8, or has a language profile.
        const bool knowable = HasByteOrderMark(bytes) || std::string(named->charset) == "utf-8" ||
                              HasProfile(named->charset);
        const bool ok = detected && SameCharset(found, named->charset);
        std::printf("  %-34s %-14s detected %-12s %s\n", name.c_str(), named->charset,
                    found.c_str(), knowable ? (ok ? "ok" : "WRONG") : "(not counted)");
        if (knowable) {
            ++counted;
            right += ok;
        }
        // Files named with this prefix are held to a stricter rule. Each knowable one must be
        // right, and each unknowable one must be UTF-16 without a byte-order mark.
        if (name.rfind("uchardet-", 0) == 0) {
            ++detectorFiles;
            if (knowable) {
                ++detectorCounted;
                detectorRight += ok;
                EXPECT_TRUE(ok) << name << " detected as " << found;
            } else {
                EXPECT_TRUE(IsUtf16(named->charset) && !HasByteOrderMark(bytes))
                    << name << " is not counted";
            }
        }
    }
    std::printf("  %d of %d detected; detector files: %d of %d counted, %d right\n", right, counted,
                detectorCounted, detectorFiles, detectorRight);
    ASSERT_GT(counted, 0);
    // At least 90% of counted files must be right: with 20 counted, 18 right pass and 17 fail.
    EXPECT_GE(right * 10, counted * 9);
    EXPECT_GE(detectorFiles, 11);
    // Exactly one detector file may go uncounted.
    EXPECT_EQ(detectorCounted, detectorFiles - 1);
}

TEST(CharsetCorpus, DecodingMatchesIconv) {
    QUILLET_REQUIRE_CORPUS();
    int compared = 0;
    for (const std::string& path : TextFiles()) {
        const std::string name = std::filesystem::path(path).filename().string();
        const NamedCharset* named = CharsetOfFileName(name);
        if (!named) continue;
        std::string reference;
        // iconv converts the file to UTF-16LE as the reference; a non-zero exit status fails the
        // test for that file.
        ASSERT_EQ(RunCommand("iconv -f " + std::string(named->iconvName) + " -t UTF-16LE " +
                                 ShellQuote(path),
                             &reference),
                  0)
            << name;
        std::u16string expected;
        // Byte pairs become little-endian code units, and an odd last byte is dropped.
        for (size_t i = 0; i + 1 < reference.size(); i += 2)
            expected += static_cast<char16_t>(static_cast<unsigned char>(reference[i]) |
                                              static_cast<unsigned char>(reference[i + 1]) << 8);
        // The text file base skips a byte-order mark.
        if (!expected.empty() && expected[0] == 0xFEFF) expected.erase(0, 1);

        // The ASCII charset name is widened char by char, since DecodeAs takes a 16-bit name.
        std::u16string charset;
        for (const char* c = named->charset; *c; ++c)
            charset += static_cast<char16_t>(*c);
        EXPECT_EQ(DecodeAs(charset.c_str(), ReadFileBytes(path)), expected) << name;
        ++compared;
    }
    // Fails when no corpus file names a charset.
    EXPECT_GT(compared, 0);
}

}  // namespace
