// Hostile archives of books and pictures end bounded, as an error or a result.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/load/DocFormat.h"
#include "engine/load/LoadBook.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/ZipWriter.h"

namespace {

// Each ends in a result or an error, never a crash, a hang or unbounded memory.
TEST(HostileArchives, EndInAResultOrAnError) {
    const std::string chmHeader = "ITSF" + std::string(200, '\0');
    std::string hugePng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\xFF\xFF\0\0\xFF\xFF\x08\x02\0\0\0", 29);
    hugePng += std::string(4, '\0') + "broken";
    ZipEntryOptions claims4GiB;
    claims4GiB.method = ZipMethod::Stored;
    claims4GiB.declaredSize = 0xFFFFFFFFll;
    ZipWriter chmClaiming4GiB;
    chmClaiming4GiB.add("book.chm", chmHeader, claims4GiB);

    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        bool ok;
    };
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
        EXPECT_EQ(result.ok(), c.ok) << c.what << ": " << result.error.reason;
    }
}

// More entries than an archive may have: the archive is read up to its bound, and the book of
// pictures is made of what was read.
TEST(HostileArchives, AComicOfAHundredThousandEntriesIsBounded) {
    // A 1x1 GIF; the literal is split so that "D" is not read as a hex digit of "\x02".
    static const char kGif[] = "GIF89a\x01\0\x01\0\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02" "D\x01\0;";
    std::string gif(kGif, sizeof kGif - 1);
    ZipEntryOptions stored;
    stored.method = ZipMethod::Stored;
    ZipWriter zip;
    for (int i = 0; i < 100000; ++i)
        zip.add("p" + std::to_string(i) + ".gif", gif, stored);
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("many.cbz"), zip.finish()));
    const LoadResult result = LoadBook(U16(dir.file("many.cbz").c_str()), LoadOptions());
    ASSERT_TRUE(result.ok()) << result.error.reason;
    EXPECT_EQ(result.format, doc_format_cbz);
    EXPECT_LE(result.properties->readIntOr("doc.archive.file.count", 0), 65535);
}

}  // namespace
