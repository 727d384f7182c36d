/*
 * Tests reading the KF8 part of Kindle files that the test writers build in memory, both KF8-only
 * files and joint files that carry a MOBI 6 part first. Open drives every case in the same order:
 * the PDB file is parsed into a resource container without its text, Kf8Book::FindPart locates the
 * KF8 part's first record, and only when one is found does Kf8Book::Open reassemble the parts,
 * fill navigation and properties and add resources to the shared container. Later tests patch
 * single bytes or 32-bit fields of the written file to check that a missing or out-of-range
 * boundary yields no part and that a damaged index makes Open fail with an error naming the
 * skeleton.
 */
#include "engine/books/Kf8Book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/books/Kf8Parts.h"
#include "engine/books/KsPDBContainer.h"
#include "engine/books/MobiIndex.h"
#include "engine/books/PDBFile.h"
#include "engine/core/Limits.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/Kf8BookWriter.h"
#include "tests/support/books/Kf8SampleBook.h"
#include "tests/support/books/PdbBookWriter.h"

namespace {

// Keeps the file, the resource container and the book alive together so a test can inspect them;
// found and ok start false, so a file without a KF8 part leaves ok false and Kf8Book::Open is
// never called.
struct Opened {
    KsRef<PDBFile> file;
    KsRef<KsPDBContainer> resources;
    Kf8Book book;
    bool found = false;
    uint32_t partRecord = 0;
    bool ok = false;
};

void Open(const std::string& bytes, Opened& o) {
    KsRef<KsStream> stream = MemoryStreamOf(bytes);
    o.file = KsRef<PDBFile>(new PDBFile());
    o.resources = KsRef<KsPDBContainer>(new KsPDBContainer());
    // An ASSERT inside this void helper only returns from the helper; the calling test carries on
    // and sees found and ok still false.
    ASSERT_TRUE(o.file->Open(stream, o.resources.Get(), PdbTextPass::Skip, nullptr));
    o.found = Kf8Book::FindPart(*o.file, o.partRecord);
    if (o.found) o.ok = o.book.Open(stream, *o.file, o.partRecord, o.resources);
}

std::string Item(KsPDBContainer& container, const char* name) {
    KsRef<KsStream> stream = container.OpenStream(U16(name), KS_MODE_READ);
    // A missing item reads as the text (none), so an equality check fails with a readable value
    // instead of dereferencing a null stream.
    return stream ? ReadStreamBytes(*stream) : "(none)";
}

TEST(Kf8Book, FindsTheKf8PartOfKf8OnlyAndJointBooks) {
    Opened azw3;
    Open(WriteKf8Book(Kf8SampleRecipe()), azw3);
    EXPECT_TRUE(azw3.found);
    // A KF8-only file begins with the KF8 part, so its first record is record 0.
    EXPECT_EQ(azw3.partRecord, 0u);

    Kf8BookRecipe joint = Kf8SampleRecipe();
    joint.joint = true;
    joint.mobi6Text = "<html><body><p>The old text.</p></body></html>";
    Opened both;
    Open(WriteKf8Book(joint), both);
    EXPECT_TRUE(both.found);
    // MOBI 6 record 0, one text record, two resources, BOUNDARY: the KF8 part is record 5.
    EXPECT_EQ(both.partRecord, 5u);

    PdbBookRecipe mobi6;
    mobi6.text = "<html><body><p>No KF8 here.</p></body></html>";
    Opened none;
    Open(WritePdbBook(mobi6), none);
    EXPECT_FALSE(none.found);
}

TEST(Kf8Book, AJointFileWithoutItsBoundaryHasNoKf8Part) {
    Kf8BookRecipe joint = Kf8SampleRecipe();
    joint.joint = true;
    joint.mobi6Text = "<html><body><p>The old text.</p></body></html>";
    std::string file = WriteKf8Book(joint);
    const size_t mark = file.find("BOUNDARY");
    ASSERT_NE(mark, std::string::npos);
    // Changing one letter of the BOUNDARY marker is enough for FindPart to refuse the joint file,
    // although everything after it is intact.
    file[mark] = 'X';
    Opened o;
    Open(file, o);
    EXPECT_FALSE(o.found);
}

TEST(Kf8Book, PutsThePartsBackTogetherWithTheirLinksMadeInternal) {
    Opened o;
    Open(WriteKf8Book(Kf8SampleRecipe()), o);
    ASSERT_TRUE(o.ok) << o.book.Error();
    ASSERT_EQ(o.book.PartCount(), 2u);
    EXPECT_EQ(U8(o.book.PartName(1)), "part0001.xhtml");
    const std::string part0 = ReadStreamBytes(*o.book.PartStream(0));
    const std::string part1 = ReadStreamBytes(*o.book.PartStream(1));
    // The note link leads to an id given to the note paragraph; the way back uses the
    // heading's own id.
    const size_t note = part1.find("<p id=\"kindle_pos_");
    ASSERT_NE(note, std::string::npos) << part1;
    // Seven characters past the match is the start of the id value, just after <p id=" ; the
    // substring runs up to the closing quote, so noteId is the whole kindle_pos_ id the reader
    // added.
    const std::string noteId = part1.substr(note + 7, part1.find('"', note + 7) - note - 7);
    EXPECT_NE(part0.find("<a href=\"part0001.xhtml#" + noteId + "\">note</a>"), std::string::npos)
        << part0;
    EXPECT_NE(part1.find("<a href=\"part0000.xhtml#c1\">Back</a>"), std::string::npos) << part1;
    // Resources by the container's names, no aid attributes left, the rest as it was.
    EXPECT_NE(part0.find("<img src=\"mobi_image_0\"/>"), std::string::npos);
    EXPECT_NE(part0.find("<link href=\"kindle_flow_1.css\" rel=\"stylesheet\""), std::string::npos);
    EXPECT_EQ(part0.find("aid="), std::string::npos);
    EXPECT_EQ(part1.find("aid="), std::string::npos);
    // The skeleton's own markup stays around the inserted content, so the first heading opens the
    // body's div.
    EXPECT_NE(part0.find("<body><div><h1 id=\"c1\">Chapter One</h1>"), std::string::npos);
    EXPECT_NE(part0.find("</div></body></html>"), std::string::npos);
}

TEST(Kf8Book, ReadsContentsGuideMetadataAndResources) {
    Opened o;
    Open(WriteKf8Book(Kf8SampleRecipe()), o);
    ASSERT_TRUE(o.ok) << o.book.Error();
    const BookNavigation& navigation = o.book.Navigation();
    ASSERT_EQ(navigation.contents.size(), 3u);
    EXPECT_EQ(navigation.contents[0].level, 0);
    EXPECT_EQ(U8(navigation.contents[0].title), "Chapter One");
    EXPECT_EQ(U8(navigation.contents[0].target), "part0000.xhtml#c1");
    EXPECT_EQ(navigation.contents[1].level, 1);
    EXPECT_EQ(U8(navigation.contents[1].title), "Section");
    EXPECT_EQ(U8(navigation.contents[1].target).rfind("part0000.xhtml#kindle_pos_", 0), 0u);
    EXPECT_EQ(U8(navigation.contents[2].title), "Notes");
    EXPECT_EQ(U8(navigation.contents[2].target).rfind("part0001.xhtml#kindle_pos_", 0), 0u);
    EXPECT_EQ(U8(navigation.startLink), "part0000.xhtml#c1");
    // The section's anchor is on its heading.
    const std::string part0 = ReadStreamBytes(*o.book.PartStream(0));
    // Fifteen characters is the length of part0000.xhtml#, so sectionId is the fragment of the
    // section's target.
    const std::string sectionId = U8(navigation.contents[1].target).substr(15);
    EXPECT_NE(part0.find("<h2 id=\"" + sectionId + "\">Section</h2>"), std::string::npos);

    KsRef<TnPropContainer> props = o.book.Properties();
    EXPECT_EQ(U8(props->readTextOr("doc.title", "")), "The KF8 Sample");
    EXPECT_EQ(U8(props->readTextOr("doc.authors", "")), "Sample Author");
    EXPECT_EQ(U8(props->readTextOr("doc.cover.file", "")), "mobi_image_0");
    EXPECT_EQ(Item(*o.resources, "mobi_font_1"), Kf8SampleFont());
    const std::string css = Item(*o.resources, "kindle_flow_1.css");
    EXPECT_NE(css.find("src: url(mobi_font_1) }"), std::string::npos) << css;
    // The cover property and the image resource share the container's name mobi_image_0.
    EXPECT_EQ(Item(*o.resources, "mobi_image_0").substr(0, 3), "\xFF\xD8\xFF");
}

TEST(Kf8Book, TheKf8PartOfAJointFileUsesTheImagesOfTheFirstPart) {
    Kf8BookRecipe recipe = Kf8SampleRecipe();
    recipe.joint = true;
    recipe.mobi6Text = "<html><body><p>The old text.</p></body></html>";
    Opened o;
    Open(WriteKf8Book(recipe), o);
    ASSERT_TRUE(o.ok) << o.book.Error();
    EXPECT_EQ(o.book.PartCount(), 2u);
    EXPECT_NE(ReadStreamBytes(*o.book.PartStream(0)).find("<img src=\"mobi_image_0\"/>"),
              std::string::npos);
    EXPECT_EQ(Item(*o.resources, "mobi_font_1"), Kf8SampleFont());
    EXPECT_EQ(o.book.Navigation().contents.size(), 3u);
}

TEST(Kf8Book, ABookWithoutFdstIsOneFlow) {
    Kf8BookRecipe recipe = Kf8SampleRecipe();
    recipe.writeFdst = false;
    // Without FDST and flows the whole text is flow 0, so the link to flow 1 names nothing and
    // must survive unchanged.
    recipe.flows.clear();
    Opened o;
    Open(WriteKf8Book(recipe), o);
    ASSERT_TRUE(o.ok) << o.book.Error();
    // The stylesheet link names a flow that does not exist: it stays as it was.
    EXPECT_NE(ReadStreamBytes(*o.book.PartStream(0)).find("kindle:flow:0001?mime=text/css"),
              std::string::npos);
}

TEST(Kf8Book, UrisNamingNoResourceOrFlowStayAsTheyAre) {
    Kf8BookRecipe recipe = Kf8SampleRecipe();
    std::string& text = recipe.parts[0].text;
    const std::string bad =
        "<img src=\"kindle:embed:0000\"/><img src=\"kindle:embed:0009\"/>"
        "<link href=\"kindle:flow:0000?mime=text/css\"/><link href=\"kindle:flow:0002\"/>"
        "<a href=\"kindle:pos:fid:0063:off:0000000000\">x</a>";
    // The string goes before the first </div> of part 0; none of its URIs names a resource, flow
    // or position of the sample book, so the reassembled part must contain it verbatim.
    text.insert(text.find("</div>"), bad);
    Opened o;
    Open(WriteKf8Book(recipe), o);
    ASSERT_TRUE(o.ok) << o.book.Error();
    EXPECT_NE(ReadStreamBytes(*o.book.PartStream(0)).find(bad), std::string::npos);
}

// A joint file whose EXTH 121 names no record inside it, or record 0.
TEST(Kf8Book, ABoundaryOutsideTheFileIsNoKf8Part) {
    Kf8BookRecipe recipe = Kf8SampleRecipe();
    recipe.joint = true;
    recipe.mobi6Text = "<html><body><p>The old text.</p></body></html>";
    const std::string file = WriteKf8Book(recipe);
    const std::string mark("\0\0\0\x79\0\0\0\x0c", 8);
    for (uint32_t boundary : {0u, PdbRecordCount(file), 0xFFFFFFFFu}) {
        std::string patched = file;
        // The patch overwrites the 32-bit value right after the first occurrence of the eight-byte
        // mark; record 0, the record count (one past the last record) and the largest 32-bit value
        // each lie outside what a boundary may name.
        PatchU32(patched, patched.find(mark) + 8, boundary);
        Opened o;
        Open(patched, o);
        EXPECT_FALSE(o.found) << boundary;
    }
}

// A record number field near 2^32: added to the boundary it must not wrap around.
TEST(Kf8Book, RecordNumbersPastTheFileNameNoIndex) {
    Kf8BookRecipe recipe = Kf8SampleRecipe();
    recipe.joint = true;
    recipe.mobi6Text = "<html><body><p>The old text.</p></body></html>";
    std::string file = WriteKf8Book(recipe);
    Opened probe;
    Open(file, probe);
    ASSERT_TRUE(probe.ok);
    // The skeleton field of the KF8 record 0, set so that boundary + field wraps to record 1.
    PatchRecordU32(file, probe.partRecord, 252, 0xFFFFFFFFu - probe.partRecord + 2);
    Opened o;
    Open(file, o);
    // FindPart looks only at the boundary, so the part is still found and the failure comes from
    // Open.
    EXPECT_TRUE(o.found);
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.book.Error().find("skeleton"), std::string::npos);
}

// Damage to the indexes of the KF8 part: the part is refused, never shown as garbage.
TEST(Kf8Book, ADamagedSkeletonIndexRefusesThePart) {
    std::string file = WriteKf8Book(Kf8SampleRecipe());
    const std::vector<std::string> records = SplitPdbRecords(file);
    // The skeleton index is the first INDX record.
    uint32_t skeleton = 0;
    // Records are scanned from record 0 until one begins with INDX.
    while (records[skeleton].rfind("INDX", 0) != 0)
        ++skeleton;
    // Overwriting the first four bytes removes the INDX tag, so the skeleton index can no longer
    // be read.
    PatchRecordU32(file, skeleton, 0, 0x58585858);
    Opened o;
    Open(file, o);
    EXPECT_TRUE(o.found);
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.book.Error().find("skeleton"), std::string::npos);
    // A refused part exposes no parts at all.
    EXPECT_EQ(o.book.PartCount(), 0u);
}

}  // namespace
