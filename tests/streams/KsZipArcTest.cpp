/*
 * Tests the ZIP reader by building archives in memory with ZipWriter or MakeZip, opening them
 * through OpenArchive and reading their entries back. Besides intact entries, it covers name
 * decoding by UTF-8 flag, host system and chosen charset. It also covers recovery from a damaged
 * central directory or end record, where entries are listed by walking the local headers. Finally
 * it covers refusal of entries whose method, sizes or placement cannot be read. Several tests
 * patch bytes of the finished archive at fixed offsets of the ZIP records to build these damaged
 * inputs.
 */
#include "engine/streams/KsZipArc.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "engine/core/Limits.h"
#include "engine/core/StringConvert.h"
#include "engine/text/ZipEntryNames.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/ZipWriter.h"

namespace {

// Text that deflates well but not trivially.
std::string Text(size_t bytes, unsigned seed = 1) {
    // Picks words from a fixed list with a seeded generator, so the same seed always gives the
    // same text. A test can therefore rebuild its expected data by calling Text again with the
    // same arguments.
    static const char* kWords[] = {"down ", "the ",  "rabbit ",  "hole ", "Alice ", "went ",
                                   "on\n",  "very ", "curious ", "and ",  "then ",  "fell "};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < bytes)
        text += kWords[random() % 12];
    // The last word may overrun, so the text is cut to exactly bytes characters.
    text.resize(bytes);
    return text;
}

// Opens with the legacy name charset unless told otherwise, passing DecodeDosZipName as the name
// decoder.
KsRef<KsZipArc> Open(const std::string& bytes, ZipNameCharset charset = ZipNameCharset::Legacy) {
    return OpenArchive(MemoryStreamOf(bytes), charset, DecodeDosZipName);
}

// Returns the entry's bytes, or the marker <missing> when OpenStream gives null, so that refusals
// can be compared like contents.
std::string Item(KsZipArc& archive, const char* name) {
    KsRef<KsStream> stream = archive.OpenStream(U16(name), KS_MODE_READ);
    return stream ? ReadStreamBytes(*stream) : std::string("<missing>");
}

// Entry names as UTF-8, in index order.
std::vector<std::string> Names(KsZipArc& archive) {
    std::vector<std::string> names;
    for (int i = 0; i < archive.GetObjectCount(); ++i)
        names.push_back(U8(string16(archive.GetObjectInfo(i)->GetName())));
    return names;
}

// Writes a 32-bit value little-endian, the byte order of ZIP fields, over four existing bytes.
void Put32At(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// Each case sets the method and whether sizes follow the data in a descriptor, and gives the
// length of the generated text.
struct EntryCase {
    const char* what;
    ZipEntryOptions options;
    size_t bytes;
};

class ZipEntries : public testing::TestWithParam<EntryCase> {};

TEST_P(ZipEntries, ReadBackExactlyWithTheirSizeAndCrc) {
    const EntryCase& c = GetParam();
    const std::string data = Text(c.bytes);
    ZipWriter zip;
    zip.add("dir/a.txt", data, c.options);
    zip.add("b.txt", "second", c.options);
    KsRef<KsZipArc> archive = Open(zip.finish());
    ASSERT_TRUE(archive);
    // An intact directory is used directly, so the local-header walk must not have been taken.
    EXPECT_FALSE(archive->ListedByLocalHeaders());
    ASSERT_EQ(archive->GetObjectCount(), 2);
    EXPECT_EQ(archive->GetObjectInfo(0)->GetSize(), data.size());

    KsRef<KsStream> stream = archive->OpenStream(U16("dir/a.txt"), KS_MODE_READ);
    ASSERT_TRUE(stream);
    EXPECT_EQ(U8(string16(stream->GetName())), "dir/a.txt");
    EXPECT_EQ(stream->GetSize(), data.size());
    // Reads in 777-byte steps. The stream's own CRC-32 must then match zlib's crc32 over the same
    // bytes.
    EXPECT_EQ(ReadStreamBytes(*stream, 777), data);
    EXPECT_TRUE(stream->Eof());
    uint32_t crc = 0;
    ASSERT_EQ(stream->ComputeCrc32(&crc), KS_OK);
    EXPECT_EQ(crc, crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
    // The second entry must still read correctly after the first, whatever method and descriptor
    // setting the first used.
    EXPECT_EQ(Item(*archive, "b.txt"), "second");
}

ZipEntryOptions Options(ZipMethod method, bool dataDescriptor) {
    ZipEntryOptions options;
    options.method = method;
    options.dataDescriptor = dataDescriptor;
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    ZipArc, ZipEntries,
    testing::Values(
        EntryCase{"stored", Options(ZipMethod::Stored, false), 5000},
        EntryCase{"deflated", Options(ZipMethod::Deflated, false), 300000},
        EntryCase{"empty deflated", Options(ZipMethod::Deflated, false), 0},
        // The local sizes are 0: the directory's sizes are the ones that count.
        EntryCase{"stored with data descriptor", Options(ZipMethod::Stored, true), 5000},
        EntryCase{"deflated with data descriptor", Options(ZipMethod::Deflated, true), 70000}),
    [](const auto& p) { return TestCaseName(p.param.what); });

TEST(ZipArc, ReadsInOneByteStepsAsInOneReadAndSeeksBack) {
    // Reading 1 MiB of text one byte per call and reading it in one call must give the same bytes.
    const std::string data = Text(1 << 20, 7);
    ZipWriter zip;
    zip.add("big.txt", data);
    KsRef<KsZipArc> archive = Open(zip.finish());
    ASSERT_TRUE(archive);
    KsRef<KsStream> stream = archive->OpenStream(U16("big.txt"), KS_MODE_READ);
    ASSERT_TRUE(stream);
    EXPECT_EQ(ReadStreamBytes(*stream, 1), data);
    ASSERT_EQ(stream->SetPos(0), 0u);
    EXPECT_EQ(ReadStreamBytes(*stream, 1 << 20), data);
    // Forward and backward seeks land on the same bytes.
    for (ks_pos_t at : {900000u, 17u, 500000u, 0u}) {
        ASSERT_EQ(stream->SetPos(at), at);
        char buffer[64];
        ks_pos_t got = 0;
        ASSERT_EQ(stream->Read(buffer, sizeof buffer, &got), KS_OK);
        EXPECT_EQ(std::string(buffer, got), data.substr(at, 64));
    }
    // Positioning exactly at the end is allowed, while one past it returns KS_POS_UNKNOWN.
    EXPECT_EQ(stream->SetPos(ks_pos_t(data.size())), ks_pos_t(data.size()));
    EXPECT_EQ(stream->SetPos(ks_pos_t(data.size() + 1)), KS_POS_UNKNOWN);
}

TEST(ZipArc, NamesAreCaseSensitiveAndALeadingSlashIsIgnored) {
    KsRef<KsZipArc> archive = Open(MakeZip({{"OEBPS/a.html", "<p>a</p>"}}));
    ASSERT_TRUE(archive);
    // A leading slash in the requested name is dropped before lookup, and matching is
    // case-sensitive, for OpenStream and for GetObjectInfo by name alike.
    EXPECT_EQ(Item(*archive, "/OEBPS/a.html"), "<p>a</p>");
    EXPECT_EQ(Item(*archive, "OEBPS/a.html"), "<p>a</p>");
    EXPECT_EQ(Item(*archive, "oebps/a.html"), "<missing>");
    EXPECT_TRUE(archive->GetObjectInfo(string16("OEBPS/a.html")));
    EXPECT_FALSE(archive->GetObjectInfo(string16("OEBPS/b.html")));
}

TEST(ZipArc, FoldersAreContainers) {
    // The entry named OEBPS/ is reported as a container; the file under it is not.
    KsRef<KsZipArc> archive = Open(MakeZip({{"OEBPS/", ""}, {"OEBPS/a.html", "x"}}));
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->GetObjectInfo(0)->IsContainer());
    EXPECT_FALSE(archive->GetObjectInfo(1)->IsContainer());
}

struct NameCase {
    const char* what;
    std::string rawName;
    bool utf8Flag;
    uint8_t host;
    ZipNameCharset charset;
    const char* expected;
};

class ZipNames : public testing::TestWithParam<NameCase> {};

// Each case writes one raw name with the given flag and host byte, then opens the archive with the
// given charset. The single listed name must equal expected, and the entry must open by that name.
TEST_P(ZipNames, DecodeByFlagHostAndCharset) {
    const NameCase& c = GetParam();
    ZipWriter zip;
    ZipEntryOptions options;
    options.utf8Flag = c.utf8Flag;
    options.hostSystem = c.host;
    zip.add(c.rawName, "text", options);
    KsRef<KsZipArc> archive = Open(zip.finish(), c.charset);
    ASSERT_TRUE(archive);
    ASSERT_EQ(Names(*archive), std::vector<std::string>{c.expected});
    EXPECT_EQ(Item(*archive, c.expected), "text");
}

// With charset Utf8 the name is read as UTF-8 even with the flag clear. The two legacy cases
// expect the same name from different raw bytes, so the decoding depends on the host byte: 0 in
// one case, 3 in the other.
INSTANTIATE_TEST_SUITE_P(ZipArc, ZipNames,
                         testing::Values(NameCase{"utf8 flag", "\xE6\x9B\xB8.xhtml", true, 3,
                                                  ZipNameCharset::Legacy, "\xE6\x9B\xB8.xhtml"},
                                         // EPUB names are UTF-8 whatever the flag says.
                                         NameCase{"epub names without flag", "\xE6\x9B\xB8.xhtml",
                                                  false, 3, ZipNameCharset::Utf8,
                                                  "\xE6\x9B\xB8.xhtml"},
                                         NameCase{"dos host cp866", "\x8A\xAD\xA8\xA3\xA0.txt",
                                                  false, 0, ZipNameCharset::Legacy,
                                                  "\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0.txt"},
                                         NameCase{"other host cp1251", "\xCA\xED\xE8\xE3\xE0.txt",
                                                  false, 3, ZipNameCharset::Legacy,
                                                  "\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0.txt"}),
                         [](const auto& p) { return TestCaseName(p.param.what); });

TEST(ZipArc, NamesCanBeReadAgainAsUtf8) {
    ZipWriter zip;
    zip.add("\xE6\x9B\xB8.xhtml", "text");
    // Without the flag and under Legacy, the raw bytes are not read as UTF-8, so the UTF-8 name
    // finds nothing. After SetNameCharset(Utf8) the same archive finds it.
    KsRef<KsZipArc> archive = Open(zip.finish());
    ASSERT_TRUE(archive);
    EXPECT_EQ(Item(*archive, "\xE6\x9B\xB8.xhtml"), "<missing>");
    archive->SetNameCharset(ZipNameCharset::Utf8);
    EXPECT_EQ(Item(*archive, "\xE6\x9B\xB8.xhtml"), "text");
}

TEST(ZipArc, ALongCommentStillFindsTheDirectory) {
    ZipWriter zip;
    zip.add("a.txt", "alpha");
    zip.add("b.txt", "beta");
    // The 30000-byte comment trails the end record, so the end record's signature lies 30022 bytes
    // before the end of the file and must be searched for that far back.
    KsRef<KsZipArc> archive = Open(zip.finish(std::string(30000, 'c')));
    ASSERT_TRUE(archive);
    EXPECT_FALSE(archive->ListedByLocalHeaders());
    EXPECT_EQ(Names(*archive), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// Damaged archives: what the local headers hold is still listed.
struct DamageCase {
    const char* what;
    // Changes the finished archive; gets the offset of the directory.
    void (*damage)(std::string& bytes, size_t directory);
    // localWalk is the expected ListedByLocalHeaders value, and an empty names list means the
    // archive must not open at all.
    bool localWalk;
    std::vector<std::string> names;
};

class ZipDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(ZipDamage, ListsWhatCanBeRead) {
    const DamageCase& c = GetParam();
    ZipWriter zip;
    zip.add("a.txt", "alpha");
    ZipEntryOptions descriptor;
    descriptor.dataDescriptor = true;
    // b.txt uses a data descriptor, so per the case above its local sizes are 0 and a local walk
    // cannot take its size from the local header.
    zip.add("b.txt", Text(20000), descriptor);
    std::string bytes = zip.finish();
    c.damage(bytes, zip.directoryOffset());
    KsRef<KsZipArc> archive = Open(bytes);
    if (c.names.empty()) {
        EXPECT_FALSE(archive);
        return;
    }
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->ListedByLocalHeaders(), c.localWalk);
    EXPECT_EQ(Names(*archive), c.names);
    EXPECT_EQ(Item(*archive, "a.txt"), "alpha");
    EXPECT_EQ(Item(*archive, "b.txt"), Text(20000));
}

// The end record has no comment here, so it starts at size - 22, and the patched offsets count
// from there. In the last case 5 + 30 + 5 + 10 = 50 bytes keep a.txt's 30-byte header, 5-byte name
// and 5 data bytes, plus 10 bytes of the second header.
INSTANTIATE_TEST_SUITE_P(
    ZipArc, ZipDamage,
    testing::Values(DamageCase{"intact", [](std::string&, size_t) {}, false, {"a.txt", "b.txt"}},
                    DamageCase{"no end record",
                               [](std::string& bytes, size_t) { bytes.resize(bytes.size() - 22); },
                               true,
                               {"a.txt", "b.txt"}},
                    DamageCase{"directory overwritten",
                               [](std::string& bytes, size_t directory) {
                                   // Overwrites the first 40 bytes of the central directory, which
                                   // spoils the first record's signature and fields.
                                   for (size_t i = directory; i < directory + 40; ++i)
                                       bytes[i] = 'x';
                               },
                               true,
                               {"a.txt", "b.txt"}},
                    DamageCase{"directory offset out of the file",
                               [](std::string& bytes, size_t) {
                                   // Offset 16 of the end record holds the directory's start
                                   // offset; 0x7FFFFFF0 lies far beyond this small archive.
                                   Put32At(bytes, bytes.size() - 22 + 16, 0x7FFFFFF0);
                               },
                               true,
                               {"a.txt", "b.txt"}},
                    DamageCase{"directory size claims one record",
                               [](std::string& bytes, size_t) {
                                   // Offset 12 holds the directory's size. 46 is the fixed part of
                                   // a single directory record, too small for two records with
                                   // names, so the listing is not trusted.
                                   Put32At(bytes, bytes.size() - 22 + 12, 46);
                               },
                               true,
                               {"a.txt", "b.txt"}},
                    // A header cut short leaves nothing that can be trusted.
                    DamageCase{"cut inside the second header",
                               [](std::string& bytes, size_t) { bytes.resize(5 + 30 + 5 + 10); },
                               true,
                               {}}),
    [](const auto& p) { return TestCaseName(p.param.what); });

TEST(ZipArc, AnOverlongNameFailsTheListing) {
    CapturedLog log;
    ZipWriter zip;
    zip.add(std::string(5000, 'n'), "x");
    // A 5000-byte name fails the whole open, with a logged message, rather than just skipping that
    // entry.
    EXPECT_FALSE(Open(zip.finish()));
    EXPECT_GE(log.count("ZIP entry name length is too big: 5000"), 1);
}

TEST(ZipArc, TheEntryCountIsBoundedByTheDirectorySize) {
    // A directory that claims to be 100 bytes long holds at most two records; the listing of a
    // longer one is not trusted and the local headers are walked instead.
    ZipWriter zip;
    for (int i = 0; i < 5; ++i)
        zip.add("f" + std::to_string(i), "x");
    std::string bytes = zip.finish();
    // 100 bytes fit at most 100 / 46 = 2 fixed record parts, while the end record still counts
    // five entries.
    Put32At(bytes, bytes.size() - 22 + 12, 100);
    KsRef<KsZipArc> archive = Open(bytes);
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->ListedByLocalHeaders());
    EXPECT_EQ(archive->GetObjectCount(), 5);
}

TEST(ZipArc, RefusesEntriesItCannotOpenSafely) {
    CapturedLog log;
    ZipWriter zip;
    ZipEntryOptions unknown;
    unknown.rawMethod = 12;  // bzip2
    zip.add("bzip2.txt", "x", unknown);
    ZipEntryOptions unequal;
    unequal.method = ZipMethod::Stored;
    unequal.declaredSize = 10;
    zip.add("stored-unequal.txt", "abc", unequal);
    ZipEntryOptions huge;
    huge.declaredSize = int64_t(kMaxZipEntryBytes) + 1;
    zip.add("bomb.txt", std::string(100000, 'a'), huge);
    zip.add("fine.txt", "fine");
    std::string bytes = zip.finish();
    // Three entries are refused while the archive still opens. One uses an unknown method. One is
    // stored with a declared size of 10 over 3 real bytes. One declares a size one byte over
    // kMaxZipEntryBytes. fine.txt shows that refusal applies to single entries.
    KsRef<KsZipArc> archive = Open(bytes);
    ASSERT_TRUE(archive);
    EXPECT_EQ(Item(*archive, "bzip2.txt"), "<missing>");
    EXPECT_EQ(Item(*archive, "stored-unequal.txt"), "<missing>");
    EXPECT_EQ(Item(*archive, "bomb.txt"), "<missing>");
    EXPECT_EQ(Item(*archive, "fine.txt"), "fine");
    EXPECT_GE(log.count("unsupported method"), 1);
    EXPECT_GE(log.count("too large"), 1);
}

TEST(ZipArc, AnEntryNeverDeliversMoreThanItDeclares) {
    // 10 MB of zeros deflate to a few kilobytes; the directory says 1000 bytes.
    ZipWriter zip;
    ZipEntryOptions lie;
    lie.declaredSize = 1000;
    zip.add("bomb.txt", std::string(10 << 20, '\0'), lie);
    KsRef<KsZipArc> archive = Open(zip.finish());
    ASSERT_TRUE(archive);
    KsRef<KsStream> stream = archive->OpenStream(U16("bomb.txt"), KS_MODE_READ);
    ASSERT_TRUE(stream);
    // Reading in 64 KiB steps stops at exactly the declared 1000 bytes and then reports end of
    // stream, although the data would inflate to 10 MiB.
    EXPECT_EQ(ReadStreamBytes(*stream, 65536).size(), 1000u);
    EXPECT_TRUE(stream->Eof());
}

TEST(ZipArc, DataOutsideTheArchiveDoesNotOpen) {
    ZipWriter zip;
    zip.add("a.txt", Text(3000), Options(ZipMethod::Stored, false));
    std::string bytes = zip.finish();
    // The directory's compressed size reaches far beyond the file: 32-bit offset plus size must
    // not wrap around into the file.
    const size_t record = zip.directoryOffset();
    // In a central directory record, offset 20 holds the compressed size and 24 the uncompressed
    // size; both are set near 4 GiB.
    Put32At(bytes, record + 20, 0xFFFFFFF0);
    Put32At(bytes, record + 24, 0xFFFFFFF0);
    KsRef<KsZipArc> archive = Open(bytes);
    ASSERT_TRUE(archive);
    EXPECT_EQ(Item(*archive, "a.txt"), "<missing>");
}

TEST(ZipArc, ATruncatedDeflateStreamEndsEarly) {
    const std::string data = Text(200000, 3);
    ZipWriter zip;
    zip.add("a.txt", data);
    std::string bytes = zip.finish();
    // The directory keeps only half of the packed bytes: the entry reads what they inflate to.
    const size_t record = zip.directoryOffset();
    // The low three bytes of the compressed size are enough, since 200000 bytes of text pack to
    // far less than 16 MiB.
    const uint32_t packed = uint8_t(bytes[record + 20]) | uint8_t(bytes[record + 21]) << 8 |
                            uint8_t(bytes[record + 22]) << 16;
    Put32At(bytes, record + 20, packed / 2);
    KsRef<KsZipArc> archive = Open(bytes);
    ASSERT_TRUE(archive);
    KsRef<KsStream> stream = archive->OpenStream(U16("a.txt"), KS_MODE_READ);
    ASSERT_TRUE(stream);
    const std::string got = ReadStreamBytes(*stream, 4096);
    EXPECT_GT(got.size(), 0u);
    EXPECT_LT(got.size(), data.size());
    // What is delivered must be a prefix of the text, followed by end of stream rather than an
    // error.
    EXPECT_EQ(got, data.substr(0, got.size()));
    EXPECT_TRUE(stream->Eof());
}

TEST(ZipArc, EntriesOutliveTheArchive) {
    KsRef<KsStream> stream;
    {
        KsRef<KsZipArc> archive = Open(MakeZip({{"a.txt", Text(10000)}}));
        ASSERT_TRUE(archive);
        // The archive reference ends with the block, so the stream must keep on its own whatever
        // it needs for reading.
        stream = archive->OpenStream(U16("a.txt"), KS_MODE_READ);
    }
    ASSERT_TRUE(stream);
    EXPECT_EQ(ReadStreamBytes(*stream), Text(10000));
}

TEST(ZipArc, OnlyArchivesOpen) {
    // Empty input, a bare PK and unrelated text all fail to open.
    EXPECT_FALSE(Open(""));
    EXPECT_FALSE(Open("PK"));
    EXPECT_FALSE(Open("<html><body>not a zip</body></html>"));
    // A local header signature and nothing after it lists no entry.
    EXPECT_FALSE(Open(std::string("PK\x03\x04", 4)));
}

}  // namespace
