// The checks that keep chmlib's known faults out of reach: each case damages a good file the
// way a hostile one would, and chmlib is never given the result.
#include "engine/books/ChmDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/books/KsCHMContainer.h"
#include "tests/support/ChmWriter.h"
#include "tests/support/TestSupport.h"

namespace {

// Where the writer puts things: the ITSF header at 0, the ITSP header at 0x78, the chunks after.
constexpr size_t kItsp = 0x78;
// The ITSP header is 0x54 bytes, so the first directory chunk starts at 0xCC.
constexpr size_t kFirstChunk = 0x78 + 0x54;

// One #SYSTEM object with a title record, plus `pages` small pages; 256-byte chunks with 40 pages
// spread the listing over several chunks and add an index chunk.
std::string Book(uint32_t chunkBytes = 4096, int pages = 3) {
    ChmWriter writer;
    writer.SetChunkBytes(chunkBytes);
    writer.Add("/#SYSTEM", ChmSystemObject(3, {ChmTextRecord(3, "T")}));
    for (int i = 0; i < pages; ++i)
        writer.Add("/p" + std::to_string(i) + ".htm", "<p>" + std::to_string(i) + "</p>");
    return writer.Build();
}

// Writes value as four little-endian bytes at `at`; the string's length does not change.
void Put32(std::string& bytes, size_t at, uint32_t value) {
    bytes.replace(at, 4, ChmLe32(value));
}

// Offset of the first match; a missing one fails the test and returns npos.
size_t Find(const std::string& bytes, const std::string& what) {
    const size_t at = bytes.find(what);
    EXPECT_NE(at, std::string::npos);
    return at;
}

// The LZXC control data and the reset table of the writer's books.
size_t ControlData(const std::string& bytes) {
    // The "LZXC" signature sits 4 bytes into the control data.
    return Find(bytes, "LZXC") - 4;
}
size_t ResetTable(const std::string& bytes) {
    // Found by its 8 and 0x28 at offsets 8 and 12, so the table starts 8 bytes before the match.
    return Find(bytes, ChmLe32(8) + ChmLe32(0x28)) - 8;
}

// what names the test; damage edits a good book in place; a chunkBytes other than 4096 also gives
// the book 40 pages.
struct FaultCase {
    const char* what;
    ChmFault fault;
    std::function<void(std::string&)> damage;
    uint32_t chunkBytes = 4096;
};

class ChmDirectoryFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(ChmDirectoryFaults, RefuseTheFileBeforeChmlibSeesIt) {
    const FaultCase& c = GetParam();
    std::string bytes = Book(c.chunkBytes, c.chunkBytes == 4096 ? 3 : 40);
    ChmDirectory good;
    // The undamaged book must read, so each fault comes from the damage alone.
    ASSERT_EQ(good.Read(*MemoryStreamOf(bytes)), ChmFault::None);
    c.damage(bytes);
    ChmDirectory directory;
    EXPECT_EQ(directory.Read(*MemoryStreamOf(bytes)), c.fault) << ChmFaultText(c.fault);
    ChmFault fault = ChmFault::None;
    // Open must refuse with the same fault that ChmDirectory::Read reports.
    EXPECT_FALSE(KsCHMContainer::Open(MemoryStreamOf(bytes), &fault));
    EXPECT_EQ(fault, c.fault);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChmDirectoryFaults,
    testing::Values(
        FaultCase{"no signature", ChmFault::NotChm, [](std::string& b) { b[0] = 'X'; }},
        FaultCase{"cut inside the header", ChmFault::FileHeader,
                  [](std::string& b) { b.resize(0x50); }},
        FaultCase{"version 4", ChmFault::FileHeader, [](std::string& b) { Put32(b, 4, 4); }},
        FaultCase{"header shorter than version 3", ChmFault::FileHeader,
                  [](std::string& b) { Put32(b, 8, 0x58); }},
        FaultCase{"directory beyond the file", ChmFault::FileHeader,
                  [](std::string& b) { Put32(b, 0x48, 0x7FFFFFF0); }},
        FaultCase{"directory longer than the file", ChmFault::FileHeader,
                  [](std::string& b) { Put32(b, 0x50, 0x7FFFFFF0); }},
        FaultCase{"directory without chunks", ChmFault::DirectoryHeader,
                  [](std::string& b) {
                      // Directory length 0x54, just the ITSP header.
                      Put32(b, 0x50, 0x54);
                      // Chunk count of 0.
                      Put32(b, kItsp + 0x2C, 0);
                  }},
        FaultCase{"content beyond the file", ChmFault::FileHeader,
                  [](std::string& b) { Put32(b, 0x58, 0x7FFFFFF0); }},
        FaultCase{"no ITSP signature", ChmFault::DirectoryHeader,
                  [](std::string& b) { b[kItsp] = 'X'; }},
        FaultCase{"chunk size 0", ChmFault::DirectoryHeader,
                  [](std::string& b) { Put32(b, kItsp + 0x10, 0); }},
        FaultCase{"chunk size too small for a chunk header", ChmFault::DirectoryHeader,
                  [](std::string& b) { Put32(b, kItsp + 0x10, 16); }},
        FaultCase{"chunk size beyond the directory", ChmFault::DirectoryHeader,
                  [](std::string& b) { Put32(b, kItsp + 0x10, 65536); }},
        FaultCase{"first listing chunk outside the directory", ChmFault::DirectoryLinks,
                  [](std::string& b) { Put32(b, kItsp + 0x20, 7); }},
        // chmlib reads chunk -2 from before the directory (its offsets wrap around).
        FaultCase{"first listing chunk negative", ChmFault::DirectoryLinks,
                  [](std::string& b) { Put32(b, kItsp + 0x20, 0xFFFFFFFE); }},
        FaultCase{"index root outside the directory", ChmFault::DirectoryLinks,
                  [](std::string& b) { Put32(b, kItsp + 0x1C, 9); }},
        FaultCase{"free space larger than the chunk", ChmFault::DirectoryChunk,
                  [](std::string& b) { Put32(b, kFirstChunk + 4, 5000); }},
        // Entries then run into the chunk's end, where chmlib reads past its buffer.
        FaultCase{"free space that cuts an entry", ChmFault::DirectoryChunk,
                  [](std::string& b) { Put32(b, kFirstChunk + 4, 4096 - 0x14 - 3); }},
        FaultCase{"name longer than chmlib's buffer", ChmFault::DirectoryChunk,
                  [](std::string& b) {
                      // An encoded integer continues while the high bit is set, 7 bits per byte:
                      // 0x84 0x10 gives (4 << 7) | 0x10 = 528.
                      b[kFirstChunk + 0x14] = '\x84';  // 0x84 0x?? ... as a two-byte length
                      b[kFirstChunk + 0x15] = '\x10';
                  }},
        FaultCase{"listing chain that loops", ChmFault::DirectoryLinks,
                  [](std::string& b) { Put32(b, kFirstChunk + 0x10, 0); }},
        FaultCase{"listing chain leaving the directory", ChmFault::DirectoryLinks,
                  [](std::string& b) { Put32(b, kFirstChunk + 0x10, 3); }},
        // chmlib would read the reset table as compressed while it sets up the decompressor.
        FaultCase{"reset table in a section of its own", ChmFault::ContentSection,
                  [](std::string& b) { b[Find(b, "InstanceData/ResetTable") + 23] = 5; }},
        FaultCase{"index that leads back to itself", ChmFault::DirectoryLinks,
                  [](std::string& b) {
                      // Small chunks: many listing chunks and the index chunk last; its first
                      // entry's child becomes the index itself.
                      const size_t index = b.find("PMGI");
                      // The first index entry: a name-length byte 8 bytes into the PMGI chunk,
                      // then the name; the byte after the name is taken as its child chunk.
                      const size_t child = index + 8 + 1 + static_cast<uint8_t>(b[index + 8]);
                      // Chunk numbers count 256-byte chunks from the first one, so this is the
                      // index chunk's own number, e.g. 0xCC + 41 × 256 gives 41.
                      const uint32_t chunks = static_cast<uint32_t>((index - kFirstChunk) / 256);
                      // One byte holds the number only while it is below 128, where its encoding
                      // is the value itself.
                      b[child] = static_cast<char>(chunks);
                  },
                  256},
        FaultCase{"index child outside the directory", ChmFault::DirectoryLinks,
                  [](std::string& b) {
                      const size_t index = b.find("PMGI");
                      // 0x7F encodes child chunk 127 in one byte.
                      b[index + 8 + 1 + static_cast<uint8_t>(b[index + 8])] = 0x7F;
                  },
                  256},
        // chmlib divides by half the window: a window of 0 or 1 is a division by zero.
        FaultCase{"LZX window of 0", ChmFault::ContentSection,
                  [](std::string& b) { Put32(b, ControlData(b) + 0x10, 0); }},
        FaultCase{"LZX window not a power of two", ChmFault::ContentSection,
                  [](std::string& b) { Put32(b, ControlData(b) + 0x10, 3); }},
        FaultCase{"LZX window too large", ChmFault::ContentSection,
                  [](std::string& b) { Put32(b, ControlData(b) + 0x10, 128); }},
        FaultCase{"LZX reset interval 0", ChmFault::ContentSection,
                  [](std::string& b) { Put32(b, ControlData(b) + 0xC, 0); }},
        FaultCase{"no windows per reset", ChmFault::ContentSection,
                  [](std::string& b) { Put32(b, ControlData(b) + 0x14, 0); }},
        FaultCase{"control data signature", ChmFault::ContentSection,
                  [](std::string& b) { b[ControlData(b) + 4] = 'X'; }},
        FaultCase{"reset table block length 0", ChmFault::ContentSection,
                  [](std::string& b) { Put32(b, ResetTable(b) + 0x20, 0); }},
        FaultCase{"reset table with too few blocks", ChmFault::ContentSection,
                  [](std::string& b) { Put32(b, ResetTable(b) + 4, 0); }},
        FaultCase{"decompressed length beyond the limit", ChmFault::TooLarge,
                  [](std::string& b) { Put32(b, ResetTable(b) + 0x14, 1); }},
        FaultCase{"compressed length beyond the content", ChmFault::ContentSection,
                  [](std::string& b) { Put32(b, ResetTable(b) + 0x18, 0x7FFFFFF0); }},
        // A block would be longer than chmlib's buffer for one compressed block.
        FaultCase{"block offset beyond the next block", ChmFault::ContentSection,
                  [](std::string& b) { Put32(b, ResetTable(b) + 0x28, 100000); }}),
    [](const auto& p) { return TestCaseName(p.param.what); });

// Lookup ignores case, so "/P17.HTM" finds "/p17.htm"; the count is 40 pages, #SYSTEM and three
// entries the writer adds itself.
TEST(ChmDirectory, ResolvesAsChmlibDoes) {
    const std::string bytes = Book(256, 40);
    ChmDirectory directory;
    ASSERT_EQ(directory.Read(*MemoryStreamOf(bytes)), ChmFault::None);
    EXPECT_EQ(directory.Entries().size(), 40u + 1 + 3);
    for (const char* name : {"/p0.htm", "/P17.HTM", "/p39.htm", "/#SYSTEM"}) {
        const ChmEntry* entry = directory.Resolve(name);
        ASSERT_NE(entry, nullptr) << name;
    }
    // Absent names and the empty name give null.
    EXPECT_EQ(directory.Resolve("/p40.htm"), nullptr);
    EXPECT_EQ(directory.Resolve(""), nullptr);
}

TEST(ChmDirectory, ObjectOfAnotherSectionIsListedButNotRead) {
    std::string bytes = Book();
    // The first entry is "/#SYSTEM" (length 8): its section follows the name.
    bytes[kFirstChunk + 0x14 + 1 + 8] = 5;
    ChmFault fault = ChmFault::None;
    KsRef<KsCHMContainer> chm = KsCHMContainer::Open(MemoryStreamOf(bytes), &fault);
    ASSERT_TRUE(chm) << ChmFaultText(fault);
    // The entry is still listed and counted.
    EXPECT_EQ(chm->CountAllEntries(), 3 + 1 + 3);
    // Its stream will not open, while an object of a valid section still does.
    EXPECT_FALSE(chm->OpenStream(U16("/#SYSTEM"), KS_MODE_READ));
    EXPECT_TRUE(chm->OpenStream(U16("/p1.htm"), KS_MODE_READ));
}

// chmlib then leaves the compressed section alone: the file opens, its compressed objects do not.
TEST(ChmDirectory, ResetTableOfAnotherVersionLeavesTheSectionUnread) {
    std::string bytes = Book();
    // The reset table's version, at offset 0, is set to 3.
    Put32(bytes, ResetTable(bytes), 3);
    KsRef<KsCHMContainer> chm = KsCHMContainer::Open(MemoryStreamOf(bytes));
    ASSERT_TRUE(chm);
    EXPECT_FALSE(chm->File().Directory().Compressed());
    EXPECT_FALSE(chm->OpenStream(U16("/p1.htm"), KS_MODE_READ));
}

TEST(ChmDirectory, CompressedObjectsMustLieInsideTheContent) {
    ChmDirectory directory;
    ASSERT_EQ(directory.Read(*MemoryStreamOf(Book())), ChmFault::None);
    ASSERT_TRUE(directory.Compressed());
    const uint64_t size = directory.ContentBytes();
    // Section 1 objects must end within the content: the full size from 0 and an empty read at the
    // end pass; offset 1 with the full size runs one byte over; UINT64_MAX plus 2 must not wrap
    // round and pass.
    EXPECT_TRUE(directory.CanRead(1, 0, size));
    EXPECT_TRUE(directory.CanRead(1, size, 0));
    EXPECT_FALSE(directory.CanRead(1, 1, size));
    EXPECT_FALSE(directory.CanRead(1, UINT64_MAX, 2));
    EXPECT_FALSE(directory.CanRead(2, 0, 1));
    // Section 0 objects are not held to the compressed content's size.
    EXPECT_TRUE(directory.CanRead(0, 12345, 678));
}

TEST(ChmDirectory, WithoutCompressedSectionOnlyStoredObjectsRead) {
    ChmWriter writer;
    writer.Add("/a.htm", "<p>a</p>", ChmWriter::Section::Stored);
    ChmDirectory directory;
    ASSERT_EQ(directory.Read(*MemoryStreamOf(writer.Build())), ChmFault::None);
    EXPECT_FALSE(directory.Compressed());
    // With no compressed section, section 1 reads nothing, while section 0 still reads.
    EXPECT_FALSE(directory.CanRead(1, 0, 1));
    EXPECT_TRUE(directory.CanRead(0, 0, 8));
}

}  // namespace
