// A CHM book of the corpus, zipped here, opens as the same book as the file itself.
#include <gtest/gtest.h>

#include <string>

#include "engine/dom/KsContentsEntry.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomXRange.h"
#include "engine/load/DocFormat.h"
#include "engine/load/LoadBook.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/ZipWriter.h"

namespace {

// Gives empty text for a missing document or root, so the comparison fails rather than
// dereferencing null.
std::string Text(const LoadResult& result) {
    if (!result.document || !result.document->getRootNode()) return std::string();
    return U8(ldomXRange::ofNode(result.document->getRootNode()).getRangeText(' '));
}

std::string Prop(const LoadResult& result, const char* key) {
    return result.properties ? U8(result.properties->readTextOr(key, string16("<missing>")))
                             : "<none>";
}

TEST(ZippedChm, AZippedChmReadsAsTheUnzippedOne) {
    QUILLET_REQUIRE_CORPUS();
    const std::string chmPath = CorpusDir() + "/chm/CHM-example.chm";
    const std::string chm = ReadFileBytes(chmPath);
    ASSERT_FALSE(chm.empty());
    TempDir dir;
    // The book sits in a subfolder of the archive, so doc.file.name keeps the inner path while
    // doc.archive.name holds only the archive's name.
    ASSERT_TRUE(WriteFileBytes(dir.file("help.zip"), MakeZip({{"docs/CHM-example.chm", chm}})));

    const LoadResult plain = LoadBook(U16(chmPath.c_str()), LoadOptions());
    const LoadResult zipped = LoadBook(U16(dir.file("help.zip").c_str()), LoadOptions());
    ASSERT_TRUE(plain.ok()) << plain.error.reason;
    ASSERT_TRUE(zipped.ok()) << zipped.error.reason;
    EXPECT_EQ(zipped.format, doc_format_chm);
    const std::string text = Text(plain);
    // The 1000-character floor stops two empty texts from passing as equal.
    EXPECT_GT(text.size(), 1000u);
    EXPECT_EQ(Text(zipped), text);
    EXPECT_EQ(Prop(zipped, "doc.title"), Prop(plain, "doc.title"));
    EXPECT_EQ(Prop(zipped, "doc.file.name"), "docs/CHM-example.chm");
    EXPECT_EQ(Prop(zipped, "doc.archive.name"), "help.zip");
    ASSERT_NE(zipped.contents(), nullptr);
    ASSERT_NE(plain.contents(), nullptr);
    // Only the top-level entry count is compared, not the titles or positions.
    EXPECT_EQ(zipped.contents()->getChildCount(), plain.contents()->getChildCount());
}

}  // namespace
