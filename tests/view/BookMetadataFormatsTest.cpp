// The book's description as the information dialog and quillet-cli info show it, for a small
// book of every format that carries one: title, authors, publisher, date, ISBN, contributor and
// rights as the reader's LoadDocument leaves them in the document properties. Hostile values
// (a megabyte title, ten thousand creators, control characters) come out bounded and clean.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/BookMetadata.h"
#include "engine/view/KsDocView.h"
#include "tests/support/ChmWriter.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/EpubWriter.h"
#include "tests/support/books/Kf8BookWriter.h"
#include "tests/support/books/Kf8SampleBook.h"
#include "tests/support/books/PdbBookWriter.h"

namespace {

// The seven keys in the order the dialog shows them. Fields writes the same keys in the same
// order, so the two strings can be compared whole.
const char* const kShownKeys[] = {"doc.title", "doc.authors",     "doc.publisher", "doc.date",
                                  "doc.ibsn",  "doc.contributor", "doc.rights"};

// The seven shown fields as "key=value" lines, empty ones included.
std::string ShownFields(KsDocView& view) {
    std::string lines;
    // An empty field still gives a "key=" line, so each case also proves which fields are absent.
    // readTextOr yields "" for a key that was never set.
    for (const char* key : kShownKeys)
        lines += std::string(key) + "=" + U8(view.getDocProps()->readTextOr(key, "")) + "\n";
    return lines;
}

std::string Fields(const std::string& title, const std::string& authors,
                   const std::string& publisher, const std::string& date, const std::string& isbn,
                   const std::string& contributor, const std::string& rights) {
    // Builds the exact text ShownFields returns for these values. For example, Fields("Bare", "",
    // "", "", "", "", "") gives "doc.title=Bare\n" followed by six lines that end right after the
    // "=".
    return "doc.title=" + title + "\ndoc.authors=" + authors + "\ndoc.publisher=" + publisher +
           "\ndoc.date=" + date + "\ndoc.ibsn=" + isbn + "\ndoc.contributor=" + contributor +
           "\ndoc.rights=" + rights + "\n";
}

// fonts_ is declared first, so the shipped fonts are set up before the temporary folder and torn
// down after it. Every load in a test runs with all shipped fonts.
class BookMetadataFormats : public testing::Test {
protected:
    ScopedFontManager fonts_{AllShippedFonts()};
    TempDir dir_;

    // The shown fields after the reader loads the bytes as the named file.
    std::string load(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.file(name);
        // load must return a string, so it uses EXPECT rather than ASSERT. A failed write or load
        // still returns fields, which then fail the comparison with the file name printed.
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        KsRef<KsDocView> view = MakeRef<KsDocView>();
        // The view is sized before LoadDocument, as the reader does it.
        view->Resize(600, 800);
        EXPECT_TRUE(view->LoadDocument(U16(path.c_str()))) << name;
        return ShownFields(*view);
    }
};

// Only the metadata differs between the EPUB cases. The text is always one paragraph.
std::string EpubWithMetadata(const std::string& metadata) {
    return MakeEpubWithMetadata(metadata, "<p>The text.</p>");
}

// Every field, as EPUB 2 writes them, with the parts a reader leaves out: the program that
// made the file, the date of creation, an identifier that is no ISBN, a second publisher.
const char* const kFullEpubMetadata =
    "<dc:title>The Complete Book</dc:title>"
    "<dc:creator opf:role=\"aut\">Ann Author</dc:creator>"
    "<dc:creator>Bob Writer</dc:creator>"
    "<dc:creator opf:role=\"ill\">Ivy Illustrator</dc:creator>"
    "<dc:contributor opf:role=\"edt\">Eve Editor</dc:contributor>"
    "<dc:contributor opf:role=\"trl\">Tom Translator</dc:contributor>"
    "<dc:contributor opf:role=\"bkp\">calibre (6.13.0)</dc:contributor>"
    "<dc:publisher>Quill Press</dc:publisher>"
    "<dc:publisher>Second Press</dc:publisher>"
    "<dc:date opf:event=\"creation\">2020-05-01</dc:date>"
    "<dc:date opf:event=\"publication\">2021-03-04</dc:date>"
    "<dc:identifier id=\"bookid\" opf:scheme=\"uuid\">urn:uuid:1234</dc:identifier>"
    "<dc:identifier opf:scheme=\"ISBN\">978-3-16-148410-0</dc:identifier>"
    "<dc:rights>Copyright 2021 Ann Author</dc:rights>"
    "<dc:language>en</dc:language>";

// EPUB 3: roles by refinement, an ISBN as a URN, one undated date.
const char* const kEpub3Metadata =
    "<dc:title>Three</dc:title>"
    "<dc:creator id=\"c1\">Cat Creator</dc:creator>"
    "<meta refines=\"#c1\" property=\"role\" scheme=\"marc:relators\">aut</meta>"
    "<dc:contributor id=\"k1\">Kim Helper</dc:contributor>"
    "<dc:identifier id=\"bookid\">urn:isbn:9780000000002</dc:identifier>"
    "<dc:date>2019</dc:date>"
    "<dc:rights>CC BY-SA</dc:rights>"
    "<dc:language>en</dc:language>";

// Two translators become one contributor list joined by ", ", with the middle name kept ("Ted T.
// Turner, Una Other"). The expected date is publish-info's 2013, not title-info's 1999.
const char* const kFb2 =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description>"
    "<title-info><genre>prose</genre><author><first-name>Fay</first-name>"
    "<last-name>Fable</last-name></author><book-title>Fables</book-title>"
    "<date>1999</date><lang>en</lang>"
    "<translator><first-name>Ted</first-name><middle-name>T.</middle-name>"
    "<last-name>Turner</last-name></translator>"
    "<translator><first-name>Una</first-name><last-name>Other</last-name></translator>"
    "</title-info>"
    "<publish-info><book-name>Fables</book-name><publisher>Fable House</publisher>"
    "<city>Nowhere</city><year>2013</year><isbn>978-5-9614-3115-5</isbn></publish-info>"
    "</description><body><section><p>Once.</p></section></body></FictionBook>\n";

// The information group: \company stands for the publisher, \operator for a contributor; the
// time the file was made is no publication date.
const char* const kRtf =
    "{\\rtf1\\ansi{\\info{\\title Letters}{\\author Rae Rich}{\\operator Opal Editor}"
    "{\\company Rich Prints}{\\creatim\\yr2005\\mo6\\dy7\\hr8\\min9}}"
    "\\pard Dear reader.\\par}";

// EXTH record types written into the MOBI and KF8 headers. Only these seven are used here.
enum ExthType : uint32_t {
    kAuthor = 100,
    kPublisher = 101,
    kIsbn = 104,
    kDate = 106,
    kContributor = 108,
    kRights = 109,
    kUpdatedTitle = 503,
};

// The two author records come out as "Mo Bee & Al Second", joined by " & " rather than the ", "
// used for EPUB and FB2. The kUpdatedTitle record supplies doc.title.
const std::vector<std::pair<uint32_t, std::string>> kFullExth = {
    {kAuthor, "Mo Bee"},      {kAuthor, "Al Second"},          {kPublisher, "Pocket House"},
    {kIsbn, "9781234567897"}, {kDate, "2009-10-11T00:00:00Z"}, {kContributor, "calibre"},
    {kRights, "All rights"},  {kUpdatedTitle, "Pocket Book"},
};

std::string MobiBook() {
    PdbBookRecipe recipe;
    recipe.text = "<html><body><p>Pocket text.</p></body></html>";
    recipe.exth = kFullExth;
    return WritePdbBook(recipe);
}

// Starts from the KF8 sample and swaps in the same EXTH records as MobiBook, so both formats must
// give identical fields.
std::string Kf8Book() {
    Kf8BookRecipe recipe = Kf8SampleRecipe();
    recipe.exth = kFullExth;
    return WriteKf8Book(recipe);
}

// The help book holds only its #SYSTEM object and one page, so only the title is expected.
std::string ChmBook() {
    ChmWriter writer;
    writer.Add("/#SYSTEM",
               ChmSystemObject(3, {ChmTextRecord(2, "index.htm"), ChmTextRecord(3, "Help Book"),
                                   ChmLcidRecord(1033)}));
    writer.Add("/index.htm", "<html><body><p>Help.</p></body></html>");
    return writer.Build();
}

TEST_F(BookMetadataFormats, EachFormatGivesTheFieldsItCarries) {
    struct Case {
        const char* file;
        std::string bytes;
        std::string expected;
    };
    // In the full EPUB, Ivy's "ill" role keeps her out of the authors without making her a
    // contributor. In three.epub the "urn:isbn:" prefix is stripped, and the RTF creation time
    // leaves the date empty.
    const Case cases[] = {
        {"full.epub", EpubWithMetadata(kFullEpubMetadata),
         Fields("The Complete Book", "Ann Author, Bob Writer", "Quill Press", "2021-03-04",
                "978-3-16-148410-0", "Eve Editor, Tom Translator", "Copyright 2021 Ann Author")},
        {"three.epub", EpubWithMetadata(kEpub3Metadata),
         Fields("Three", "Cat Creator", "", "2019", "9780000000002", "Kim Helper", "CC BY-SA")},
        // EPUB 3 names an ISBN by the ONIX code of its identifier type.
        {"onix.epub",
         EpubWithMetadata("<dc:title>Onix</dc:title>"
                          "<dc:identifier id=\"bookid\">urn:uuid:1</dc:identifier>"
                          "<dc:identifier id=\"pid\">9791234567896</dc:identifier>"
                          "<meta refines=\"#pid\" property=\"identifier-type\" "
                          "scheme=\"onix:codelist5\">15</meta>"),
         Fields("Onix", "", "", "", "9791234567896", "", "")},
        {"bare.epub", EpubWithMetadata("<dc:title>Bare</dc:title>"),
         Fields("Bare", "", "", "", "", "", "")},
        {"fables.fb2", kFb2,
         Fields("Fables", "Fay Fable", "Fable House", "2013", "978-5-9614-3115-5",
                "Ted T. Turner, Una Other", "")},
        {"letters.rtf", kRtf,
         Fields("Letters", "Rae Rich", "Rich Prints", "", "", "Opal Editor", "")},
        {"pocket.mobi", MobiBook(),
         Fields("Pocket Book", "Mo Bee & Al Second", "Pocket House", "2009-10-11T00:00:00Z",
                "9781234567897", "calibre", "All rights")},
        {"pocket.azw3", Kf8Book(),
         Fields("Pocket Book", "Mo Bee & Al Second", "Pocket House", "2009-10-11T00:00:00Z",
                "9781234567897", "calibre", "All rights")},
        // A help book names only its title (and language).
        {"help.chm", ChmBook(), Fields("Help Book", "", "", "", "", "", "")},
    };
    // Every case writes its file under its own name in the fixture's one temporary folder.
    for (const Case& c : cases)
        EXPECT_EQ(load(c.file, c.bytes), c.expected) << c.file;
}

TEST_F(BookMetadataFormats, HostileEpubValuesAreBoundedAndClean) {
    // 1 << 20 is 1048576 letters T, far past the bound on a field.
    std::string metadata = "<dc:title>" + std::string(1 << 20, 'T') + "</dc:title>";
    // The expected "Bad Press Ltd" shows that each run of control characters becomes one space
    // (\x01\x02 and \r\n alike) and that the trailing \x7f is dropped.
    metadata += "<dc:publisher>Bad\x01\x02Press\r\nLtd\x7f</dc:publisher>";
    // A value of only tabs comes out as an empty field.
    metadata += "<dc:rights>\t\t</dc:rights>";
    // Metadata elements past the package reader's bound are not read at all.
    for (int i = 0; i < 10000; ++i)
        metadata += "<dc:creator>Creator " + std::to_string(i) + "</dc:creator>";
    const std::string fields = load("hostile.epub", EpubWithMetadata(metadata));
    const std::string ellipsis = "\xe2\x80\xa6";
    // The title is cut to kMaxBookMetadataUnits - 1 letters followed by the ellipsis.
    EXPECT_NE(
        fields.find("doc.title=" + std::string(kMaxBookMetadataUnits - 1, 'T') + ellipsis + "\n"),
        std::string::npos);
    const size_t authors = fields.find("doc.authors=Creator 0, Creator 1, ");
    ASSERT_NE(authors, std::string::npos);
    const size_t authorsEnd = fields.find('\n', authors);
    // The line's length runs from the start of "doc.authors=" (12 bytes) through the 3-byte
    // ellipsis. The names are ASCII, so the 20 bytes of slack cover those 15.
    EXPECT_LE(authorsEnd - authors, size_t(kMaxBookMetadataUnits) + 20);
    // The line must end in the ellipsis, so the list was cut rather than ending at the last
    // creator read.
    EXPECT_EQ(fields.substr(authorsEnd - ellipsis.size(), ellipsis.size()), ellipsis);
    EXPECT_NE(fields.find("doc.publisher=Bad Press Ltd\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("doc.rights=\n"), std::string::npos);
}

TEST_F(BookMetadataFormats, TenThousandMobiAuthorsMakeOneBoundedList) {
    PdbBookRecipe recipe;
    recipe.text = "<html><body><p>Text.</p></body></html>";
    for (int i = 0; i < 10000; ++i)
        recipe.exth.push_back({kAuthor, "Author " + std::to_string(i)});
    // The title holds \x01 and an escape byte. Each becomes a space, so only the printable "[31m"
    // remains: "A Title [31m".
    recipe.exth.push_back({kUpdatedTitle, "A\x01Title\x1b[31m"});
    const std::string fields = load("many.mobi", WritePdbBook(recipe));
    // substr(0, 80) keeps the failure message short, since the authors line is long.
    EXPECT_NE(fields.find("doc.title=A Title [31m\n"), std::string::npos) << fields.substr(0, 80);
    const size_t authors = fields.find("doc.authors=Author 0 & Author 1 & ");
    ASSERT_NE(authors, std::string::npos);
    // The same length bound as in the EPUB test, here for a list joined by " & ".
    EXPECT_LE(fields.find('\n', authors) - authors, size_t(kMaxBookMetadataUnits) + 20);
}

}  // namespace
