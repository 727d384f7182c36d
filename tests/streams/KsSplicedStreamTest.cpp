/*
 * Tests KsSplicedStream, which presents a base stream with a list of edits applied. Each edit
 * gives an offset in the base, a count of base bytes removed there, and the text put in their
 * place. Each case is read whole in several block sizes and from every start position, so reads
 * that cross an edit boundary are covered. Create returns null for a null base and for edits that
 * are out of order, overlap or reach past the base.
 */
#include "engine/streams/KsSplicedStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

// Reads until a call yields zero bytes, which marks the end; every call, the last one included,
// must return KS_OK.
std::string ReadAll(KsStream& stream, ks_pos_t block) {
    std::string out;
    std::vector<char> buffer(block);
    for (;;) {
        ks_pos_t got = 0;
        EXPECT_EQ(stream.Read(buffer.data(), block, &got), KS_OK);
        if (got == 0) break;
        out.append(buffer.data(), got);
    }
    return out;
}

struct SpliceCase {
    const char* what;
    std::string base;
    std::vector<KsStreamEdit> edits;
    std::string expected;
};

class SplicedStream : public testing::TestWithParam<SpliceCase> {};

TEST_P(SplicedStream, ReadsTheEditedText) {
    const SpliceCase& c = GetParam();
    KsRef<KsStream> stream = KsSplicedStream::Create(MemoryStreamOf(c.base), c.edits);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetSize(), c.expected.size());
    // Whole, in blocks of every size, and from every position.
    for (ks_pos_t block : {1u, 2u, 3u, 7u, 4096u}) {
        ASSERT_EQ(stream->SetPos(0), 0u);
        EXPECT_EQ(ReadAll(*stream, block), c.expected) << "blocks of " << block;
        EXPECT_TRUE(stream->Eof());
    }
    // at runs up to the size itself, where the read must give an empty string.
    for (ks_pos_t at = 0; at <= c.expected.size(); ++at) {
        ASSERT_EQ(stream->SetPos(at), at);
        EXPECT_EQ(ReadAll(*stream, 5), c.expected.substr(at)) << "from " << at;
    }
}

// In the worked case on 0123456789, '<' goes before 0, the 2 is removed, 56 becomes five-six and
// '>' follows 9. Insertions at one offset keep the list's order.
const SpliceCase kSpliceCases[] = {
    {"no edits", "abcdef", {}, "abcdef"},
    {"an insertion at the start", "abc", {{0, 0, "<a>"}}, "<a>abc"},
    {"an insertion at the end", "abc", {{3, 0, "!"}}, "abc!"},
    {"a replacement", "<a filepos=12>x", {{3, 10, "href=\"#f12\""}}, "<a href=\"#f12\">x"},
    {"a removal", "abcdef", {{1, 4, ""}}, "af"},
    {"two insertions at one place, in order", "ab", {{1, 0, "1"}, {1, 0, "2"}}, "a12b"},
    {"an insertion right after a replacement", "abcd", {{0, 2, "X"}, {2, 0, "Y"}}, "XYcd"},
    {"edits everywhere",
     "0123456789",
     {{0, 0, "<"}, {2, 1, ""}, {5, 2, "five-six"}, {10, 0, ">"}},
     "<0134five-six789>"},
    {"an empty base", "", {{0, 0, "only"}}, "only"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SplicedStream, testing::ValuesIn(kSpliceCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

TEST(SplicedStream, RefusesEditsOutOfOrderOrPastTheBase) {
    // The base abcd has size 4, so an edit may start at 4 but not at 5, and {2, 3} would need
    // bytes up to offset 5. {1, 3} covers offsets 1 to 3, so an edit at 2 overlaps it.
    const std::vector<std::vector<KsStreamEdit>> bad = {
        {{3, 0, "x"}, {2, 0, "y"}},  // out of order
        {{1, 3, "x"}, {2, 0, "y"}},  // overlapping
        {{5, 0, "x"}},               // past the end
        {{2, 3, ""}},                // removing past the end
    };
    for (const auto& edits : bad)
        EXPECT_FALSE(KsSplicedStream::Create(MemoryStreamOf("abcd"), edits));
    EXPECT_FALSE(KsSplicedStream::Create(nullptr, {}));
}

TEST(SplicedStream, SeeksLikeAnyStreamAndCannotBeWritten) {
    // The result aXYbc is 5 bytes. One back from the end is 4, two back from there is 2, and
    // reading from 2 gives Ybc. Seeks outside 0 to 5 fail, and a refused Write reports zero bytes
    // written.
    KsRef<KsStream> stream = KsSplicedStream::Create(MemoryStreamOf("abc"), {{1, 0, "XY"}});
    ks_pos_t at = 0;
    EXPECT_EQ(stream->Seek(-1, KS_SEEK_END, &at), KS_OK);
    EXPECT_EQ(at, 4u);
    EXPECT_EQ(stream->Seek(-2, KS_SEEK_CUR, &at), KS_OK);
    EXPECT_EQ(at, 2u);
    EXPECT_EQ(ReadAll(*stream, 10), "Ybc");
    EXPECT_EQ(stream->Seek(1, KS_SEEK_END, &at), KS_FAIL);
    EXPECT_EQ(stream->Seek(-1, KS_SEEK_SET, &at), KS_FAIL);
    ks_pos_t written = 1;
    EXPECT_EQ(stream->Write("x", 1, &written), KS_NOTIMPL);
    EXPECT_EQ(written, 0u);
}

}  // namespace
