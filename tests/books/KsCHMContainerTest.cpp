/*
 * Builds CHM files in memory with ChmWriter and opens them through KsCHMContainer. The tests check
 * the object listing, reads from the stored and the LZX-compressed sections, name lookup, and the
 * seek rules of read-only streams. They also cover streams kept after their container is released,
 * directories split over many chunks, a damaged LZX frame and input that is not CHM. Each test
 * opens its own container from a fresh build.
 */
#include "engine/books/KsCHMContainer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/streams/KsFileStream.h"
#include "tests/support/ChmWriter.h"
#include "tests/support/TestSupport.h"

namespace {

// A text of `size` bytes that differs at every position, so that a misplaced read shows.
std::string Pattern(size_t size, int seed) {
    // The i/26 term shifts each run of 26 letters by one, so consecutive runs differ: i = 0 with
    // seed 1 gives 'b', and i = 26 gives 'c'.
    std::string text(size, ' ');
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + (i * 7 + seed + i / 26) % 26);
    return text;
}

std::string ReadAll(KsStream& stream) {
    // An empty stream is not read at all, so an empty object yields an empty string; a direct read
    // on it fails, as a later test shows.
    std::string bytes(stream.GetSize(), '\0');
    if (!bytes.empty()) {
        EXPECT_TRUE(stream.ReadExact(bytes.data(), stream.GetSize()));
    }
    return bytes;
}

std::string SampleBook() {
    ChmWriter writer;
    // The #SYSTEM object is written like any other file, but the listing below leaves it out.
    writer.Add("/#SYSTEM", ChmSystemObject(3, {ChmTextRecord(3, "Sample")}));
    writer.Add("/a.htm", "<html><body>a</body></html>");
    writer.Add("/dir/B.htm", Pattern(100000, 1));  // crosses several LZX frames
    // Kept in the stored section, apart from the compressed objects.
    writer.Add("/stored.txt", "kept as it is", ChmWriter::Section::Stored);
    writer.Add("/empty.htm", "");
    return writer.Build();
}

TEST(KsCHMContainer, ListsTheNormalFiles) {
    KsRef<KsCHMContainer> chm = KsCHMContainer::Open(MemoryStreamOf(SampleBook()));
    ASSERT_TRUE(chm);
    std::set<std::string> names;
    for (int i = 0; i < chm->GetObjectCount(); ++i)
        names.insert(U8(string16(chm->GetObjectInfo(i)->GetName())));
    // Only the files added by name are listed, each with its leading slash.
    EXPECT_EQ(names, (std::set<std::string>{"/a.htm", "/dir/B.htm", "/empty.htm", "/stored.txt"}));
    // The system file and the three objects of the compressed section are entries too.
    EXPECT_EQ(chm->CountAllEntries(), 8);
}

TEST(KsCHMContainer, ReadsStoredAndCompressedObjects) {
    KsRef<KsCHMContainer> chm = KsCHMContainer::Open(MemoryStreamOf(SampleBook()));
    ASSERT_TRUE(chm);
    EXPECT_TRUE(chm->File().Directory().Compressed());
    KsRef<KsStream> big = chm->OpenStream(U16("/dir/B.htm"), KS_MODE_READ);
    ASSERT_TRUE(big);
    EXPECT_TRUE(ReadAll(*big) == Pattern(100000, 1));
    // A name without the leading slash reaches the stored-section object too.
    KsRef<KsStream> stored = chm->OpenStream(U16("stored.txt"), KS_MODE_READ);
    ASSERT_TRUE(stored);
    EXPECT_EQ(ReadAll(*stored), "kept as it is");
    KsRef<KsStream> empty = chm->OpenStream(U16("/empty.htm"), KS_MODE_READ);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetSize(), 0u);
    char byte = 0;
    // A one-byte read at the end of an empty object fails rather than returning zero bytes.
    EXPECT_EQ(empty->Read(&byte, 1, nullptr), KS_FAIL);
    EXPECT_TRUE(chm->OpenStream(U16("/#SYSTEM"), KS_MODE_READ));
}

TEST(KsCHMContainer, NamesWithAndWithoutSlashAndInAnyCaseOpenTheSameObject) {
    KsRef<KsCHMContainer> chm = KsCHMContainer::Open(MemoryStreamOf(SampleBook()));
    ASSERT_TRUE(chm);
    for (const char* name : {"a.htm", "/a.htm", "/A.HTM"}) {
        KsRef<KsStream> stream = chm->OpenStream(U16(name), KS_MODE_READ);
        ASSERT_TRUE(stream) << name;
        EXPECT_EQ(ReadAll(*stream), "<html><body>a</body></html>") << name;
        // The stream keeps the name as asked for, not the form stored in the directory.
        EXPECT_EQ(U8(string16(stream->GetName())), name);
    }
    // Only KS_MODE_READ opens a stream; the other modes are refused, as are a missing name and an
    // empty one.
    for (KsStreamMode mode : {KS_MODE_WRITE, KS_MODE_APPEND, KS_MODE_READWRITE})
        EXPECT_FALSE(chm->OpenStream(U16("a.htm"), mode));
    EXPECT_FALSE(chm->OpenStream(U16("/missing.htm"), KS_MODE_READ));
    EXPECT_FALSE(chm->OpenStream(U16(""), KS_MODE_READ));
}

TEST(KsCHMContainer, StreamSeeksAndReadsInsideItsObject) {
    KsRef<KsCHMContainer> chm = KsCHMContainer::Open(MemoryStreamOf(SampleBook()));
    ASSERT_TRUE(chm);
    KsRef<KsStream> stream = chm->OpenStream(U16("/dir/B.htm"), KS_MODE_READ);
    ASSERT_TRUE(stream);
    const std::string expected = Pattern(100000, 1);
    // Across a frame boundary, backwards and forwards.
    for (ks_pos_t at : {70000u, 32760u, 5u, 99990u}) {
        ks_pos_t position = 0;
        ASSERT_EQ(stream->Seek(at, KS_SEEK_SET, &position), KS_OK);
        EXPECT_EQ(position, at);
        char buffer[20] = {};
        ks_pos_t got = 0;
        ASSERT_EQ(stream->Read(buffer, sizeof buffer, &got), KS_OK);
        EXPECT_EQ(got, std::min<ks_pos_t>(20, 100000 - at));
        EXPECT_EQ(std::string(buffer, got), expected.substr(at, got)) << at;
    }
    EXPECT_TRUE(stream->Eof());
    ks_pos_t position = 0;
    EXPECT_EQ(stream->Seek(-10, KS_SEEK_END, &position), KS_OK);
    EXPECT_EQ(position, 99990u);
    EXPECT_EQ(stream->Seek(5, KS_SEEK_CUR, &position), KS_OK);
    EXPECT_EQ(position, 99995u);
    EXPECT_EQ(stream->Seek(0, KS_SEEK_END, nullptr), KS_OK);  // the size itself is allowed
    // Seeking one past the end fails and leaves the position at the size.
    EXPECT_EQ(stream->Seek(1, KS_SEEK_END, nullptr), KS_FAIL);
    EXPECT_EQ(stream->GetPos(), 100000u);
    // Writing and resizing fail on these read-only streams.
    EXPECT_EQ(stream->Write("x", 1, nullptr), KS_FAIL);
    EXPECT_EQ(stream->SetSize(3), KS_FAIL);
}

TEST(KsCHMContainer, StreamsOutliveTheirContainer) {
    KsRef<KsStream> stream;
    {
        KsRef<KsCHMContainer> chm = KsCHMContainer::Open(MemoryStreamOf(SampleBook()));
        ASSERT_TRUE(chm);
        // The stream is kept while the container reference goes out of scope, and it still reads
        // the whole object afterwards.
        stream = chm->OpenStream(U16("a.htm"), KS_MODE_READ);
    }
    ASSERT_TRUE(stream);
    EXPECT_EQ(ReadAll(*stream), "<html><body>a</body></html>");
}

TEST(KsCHMContainer, OpensAFileByItsPathAndMemoryThroughAMemoryFile) {
    TempDir dir;
    const std::string path = dir.file("book.chm");
    ASSERT_TRUE(WriteFileBytes(path, SampleBook()));
    KsRef<KsStream> file = OpenFileStream(U16(path.c_str()), KS_MODE_READ);
    ASSERT_TRUE(file);
    KsRef<KsCHMContainer> fromFile = KsCHMContainer::Open(file);
    ASSERT_TRUE(fromFile);
    // Opened from a file stream, the container takes the file's path as its name.
    EXPECT_EQ(U8(string16(fromFile->GetName())), path);
    KsRef<KsCHMContainer> fromMemory = KsCHMContainer::Open(MemoryStreamOf(SampleBook()));
    ASSERT_TRUE(fromMemory);
    EXPECT_EQ(fromFile->GetObjectCount(), fromMemory->GetObjectCount());
}

TEST(KsCHMContainer, ManyFilesMakeSeveralListingChunksAndAnIndex) {
    ChmWriter writer;
    // With 256-byte listing chunks, sixty entries need more than three chunks; reading the first,
    // a middle and the last page checks the lookup across them.
    writer.SetChunkBytes(256);
    for (int i = 0; i < 60; ++i)
        writer.Add("/page" + std::to_string(i) + ".htm", "page " + std::to_string(i));
    const std::string bytes = writer.Build();
    KsRef<KsCHMContainer> chm = KsCHMContainer::Open(MemoryStreamOf(bytes));
    ASSERT_TRUE(chm);
    EXPECT_GT(chm->File().Directory().ChunkCount(), 3u);
    EXPECT_EQ(chm->GetObjectCount(), 60);
    for (int i : {0, 17, 59}) {
        KsRef<KsStream> stream =
            chm->OpenStream(U16(("page" + std::to_string(i) + ".htm").c_str()), KS_MODE_READ);
        ASSERT_TRUE(stream) << i;
        EXPECT_EQ(ReadAll(*stream), "page " + std::to_string(i));
    }
}

TEST(KsCHMContainer, DamagedCompressedDataFailsTheRead) {
    ChmWriter writer;
    writer.Add("/a.htm", "<p>a</p>");
    std::string bytes = writer.Build();
    // The content section comes last: one LZX frame of a 4-byte header, the three repeat
    // offsets and 32 KiB; its header becomes an unknown block type.
    const size_t frame = bytes.size() - (4 + 12 + 32768);
    bytes[frame] = '\xFF';
    bytes[frame + 1] = '\xFF';
    KsRef<KsCHMContainer> chm = KsCHMContainer::Open(MemoryStreamOf(bytes));
    ASSERT_TRUE(chm);
    KsRef<KsStream> stream = chm->OpenStream(U16("/a.htm"), KS_MODE_READ);
    ASSERT_TRUE(stream);
    char buffer[8];
    ks_pos_t got = 99;
    // A failed read reports no bytes and leaves the position at 0, so the caller sees no partial
    // data.
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, &got), KS_FAIL);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(stream->GetPos(), 0u);
}

TEST(KsCHMContainer, OtherStreamsAreNoChm) {
    ChmFault fault = ChmFault::None;
    // HTML and empty input both fail with ChmFault::NotChm, and a null stream yields no container.
    EXPECT_FALSE(KsCHMContainer::Open(MemoryStreamOf("<html></html>"), &fault));
    EXPECT_EQ(fault, ChmFault::NotChm);
    EXPECT_FALSE(KsCHMContainer::Open(MemoryStreamOf(""), &fault));
    EXPECT_EQ(fault, ChmFault::NotChm);
    EXPECT_FALSE(OpenChmContainer(nullptr));
}

}  // namespace
