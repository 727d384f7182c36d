// A CHM book inside a ZIP archive opens as the same book as the file itself, and hostile
// archives of books and pictures end bounded, as an error or a result.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomXRange.h"
#include "engine/load/DocFormat.h"
#include "engine/load/LoadBook.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/ZipWriter.h"

namespace {

// Returns empty text when loading gave no document or root, so a comparison fails without a crash.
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
    // The archive keeps the book under docs/, so the zipped load must report that inner path as
    // the file name.
    ASSERT_TRUE(WriteFileBytes(dir.file("help.zip"), MakeZip({{"docs/CHM-example.chm", chm}})));

    const LoadResult plain = LoadBook(U16(chmPath.c_str()), LoadOptions());
    const LoadResult zipped = LoadBook(U16(dir.file("help.zip").c_str()), LoadOptions());
    ASSERT_TRUE(plain.ok()) << plain.error.reason;
    ASSERT_TRUE(zipped.ok()) << zipped.error.reason;
    EXPECT_EQ(zipped.format, doc_format_chm);
    // Requiring over 1000 characters keeps two failed, empty extractions from matching.
    const std::string text = Text(plain);
    EXPECT_GT(text.size(), 1000u);
    EXPECT_EQ(Text(zipped), text);
    EXPECT_EQ(Prop(zipped, "doc.title"), Prop(plain, "doc.title"));
    EXPECT_EQ(Prop(zipped, "doc.file.name"), "docs/CHM-example.chm");
    EXPECT_EQ(Prop(zipped, "doc.archive.name"), "help.zip");
    ASSERT_NE(zipped.contents(), nullptr);
    ASSERT_NE(plain.contents(), nullptr);
    EXPECT_EQ(zipped.contents()->getChildCount(), plain.contents()->getChildCount());
}

// Each ends in a result or an error, never a crash, a hang or unbounded memory.
TEST(HostileArchives, EndInAResultOrAnError) {
    // Starts with the ITSF signature, so it is taken for a CHM, but the zero padding gives it
    // nothing loadable.
    const std::string chmHeader = "ITSF" + std::string(200, '\0');
    // The explicit length 29 keeps the embedded zero bytes, and a zero field and a broken tail
    // follow.
    std::string hugePng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\xFF\xFF\0\0\xFF\xFF\x08\x02\0\0\0", 29);
    hugePng += std::string(4, '\0') + "broken";
    ZipEntryOptions claims4GiB;
    claims4GiB.method = ZipMethod::Stored;
    // The stored entry declares 0xFFFFFFFF bytes while holding only the short header, and the case
    // expects an error rather than a read of that size.
    claims4GiB.declaredSize = 0xFFFFFFFFll;
    ZipWriter chmClaiming4GiB;
    chmClaiming4GiB.add("book.chm", chmHeader, claims4GiB);

    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        bool ok;
    };
    // Only the comic of oversized pictures must load. All three CHM cases hold the same damaged
    // header and must end in an error.
    const Case cases[] = {
        {"a ZIP holding a ZIP holding a CHM", "nested.zip",
         MakeZip({{"inner.zip", MakeZip({{"book.chm", chmHeader}})}}), false},
        {"a CHM in a ZIP claiming 4 GiB", "big.zip", chmClaiming4GiB.finish(), false},
        {"a damaged CHM in a ZIP", "damaged.zip", MakeZip({{"book.chm", chmHeader}}), false},
        {"a picture claiming 65535x65535 pixels", "huge.cbz",
         MakeZip({{"1.png", hugePng}, {"2.png", hugePng}}), true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.file(c.name), c.bytes));
        const LoadResult result = LoadBook(U16(dir.file(c.name).c_str()), LoadOptions());
        // Only ok() is compared, so any reason text is accepted as long as loading returns.
        EXPECT_EQ(result.ok(), c.ok) << c.what << ": " << result.error.reason;
    }
}

// More entries than an archive may have: the archive is read up to its bound, and the book of
// pictures is made of what was read.
TEST(HostileArchives, AComicOfAHundredThousandEntriesIsBounded) {
    // The length 32 is given explicitly because the image bytes contain zeros.
    std::string gif("GIF89a\x01\0\x01\0\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02D\x01\0;", 32);
    ZipEntryOptions stored;
    stored.method = ZipMethod::Stored;
    ZipWriter zip;
    // Writes 100000 stored entries, well past the 65535 the check below allows.
    for (int i = 0; i < 100000; ++i)
        zip.add("p" + std::to_string(i) + ".gif", gif, stored);
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("many.cbz"), zip.finish()));
    const LoadResult result = LoadBook(U16(dir.file("many.cbz").c_str()), LoadOptions());
    ASSERT_TRUE(result.ok()) << result.error.reason;
    EXPECT_EQ(result.format, doc_format_cbz);
    // With 100000 entries written, a count of at most 65535 shows that reading stopped at its
    // bound while the book still loaded.
    EXPECT_LE(result.properties->readIntOr("doc.archive.file.count", 0), 65535);
}

}  // namespace
