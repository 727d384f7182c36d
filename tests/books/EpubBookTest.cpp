/*
 * Checks EpubBook against archives built in memory by the EPUB and zip writers. The tests cover
 * recognition by IsEpubBook, opening and its result codes, and reading the package metadata and
 * the manifest and spine into parts. They also cover finding the cover image and building the
 * table of contents from an NCX or a navigation document. Most tests start from TwoChapters,
 * change the recipe, pack it with Book and open it with OpenBook. The table tests then call
 * readToc and print the result with Dump. Paths come back resolved against the archive root, so
 * hrefs written relative to OEBPS/ are expected with that folder in front.
 */
#include "engine/books/EpubBook.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Limits.h"
#include "engine/core/TnPropContainer.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/EpubWriter.h"
#include "tests/support/books/ZipWriter.h"

namespace {

using Item = EpubPackageRecipe::Item;

const char* const kXhtml = "application/xhtml+xml";
const char* const kNcxType = "application/x-dtbncx+xml";

// Keeps the result beside the book, so a test can check a refused open or go on to use the opened
// book.
struct OpenedBook {
    EpubBook book;
    EpubBook::OpenResult result;
};

std::unique_ptr<OpenedBook> OpenBook(const std::string& bytes) {
    auto opened = std::make_unique<OpenedBook>();
    ScratchImport parser;
    // The result is returned rather than asserted, so tests can compare refusal codes themselves.
    opened->result = opened->book.open(MemoryStreamOf(bytes), parser.import);
    return opened;
}

// A book of two chapters in OEBPS/Text with the given extra files and package changes.
EpubPackageRecipe TwoChapters() {
    // Manifest items are id, href relative to the package folder, media type and properties. The
    // NCX item is listed, but its file is added only by tests that pass it to Book.
    EpubPackageRecipe package;
    package.metadata =
        "<dc:title>Two Chapters</dc:title>\n"
        "<dc:creator opf:role=\"aut\">Ann Author</dc:creator>\n"
        "<dc:language>en</dc:language>\n"
        "<dc:identifier "
        "id=\"bookid\">urn:uuid:12345678-9abc-def0-1234-56789abcdef0</dc:identifier>";
    package.manifest = {{"ch1", "Text/ch1.xhtml", kXhtml, ""},
                        {"ch2", "Text/ch2.xhtml", kXhtml, ""},
                        {"ncx", "toc.ncx", kNcxType, ""}};
    package.spine = {"ch1", "ch2"};
    package.tocId = "ncx";
    return package;
}

// Wraps the given navPoints in a minimal NCX document with a single navMap.
std::string Ncx(const std::string& navMap) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
           "<navMap>\n" +
           navMap + "\n</navMap>\n</ncx>\n";
}

std::string NavPoint(const std::string& label, const std::string& src,
                     const std::string& children = std::string()) {
    // Children go after the content element, inside the same navPoint, which is how nesting is
    // written.
    return "<navPoint><navLabel><text>" + label + "</text></navLabel><content src=\"" + src +
           "\"/>" + children + "</navPoint>";
}

std::string Book(const EpubPackageRecipe& package,
                 std::vector<std::pair<std::string, std::string>> extra = {}) {
    EpubRecipe recipe;
    // The package and both chapters are always included; each chapter's h1 carries the id c1 or c2
    // that fragment targets point at.
    recipe.files = {{"OEBPS/content.opf", MakePackage(package)},
                    {"OEBPS/Text/ch1.xhtml", MakeXhtml("One", "<h1 id=\"c1\">One</h1>")},
                    {"OEBPS/Text/ch2.xhtml", MakeXhtml("Two", "<h1 id=\"c2\">Two</h1>")}};
    for (auto& file : extra)
        recipe.files.push_back(std::move(file));
    return MakeEpub(recipe);
}

// Titles and targets of a table, one line per entry, indented by level.
void Dump(const std::vector<BookTocEntry>& entries, int level, std::string& out) {
    // Two spaces per level, with children printed right after their parent, so the string shows
    // the tree's shape.
    for (const BookTocEntry& entry : entries) {
        out += std::string(size_t(level) * 2, ' ') + U8(entry.title) + " -> " + U8(entry.target) +
               "\n";
        Dump(entry.children, level + 1, out);
    }
}

std::string Dump(const BookToc& toc) {
    std::string out;
    Dump(toc.entries(), 0, out);
    return out;
}

// --- Detection -------------------------------------------------------------------------------

struct DetectCase {
    const char* what;
    // Built when the test runs, so each case makes its own archive.
    std::function<std::string()> book;
    bool epub;
};

class EpubDetection : public testing::TestWithParam<DetectCase> {};

TEST_P(EpubDetection, AcceptsEpubArchivesOnly) {
    EXPECT_EQ(IsEpubBook(MemoryStreamOf(GetParam().book())), GetParam().epub);
}

// Only the mimetype member varies; the package is the plain two-chapter one without its NCX file.
std::string WithMimetype(const std::string& mimetype) {
    EpubRecipe recipe;
    recipe.mimetype = mimetype;
    recipe.files = {{"OEBPS/content.opf", MakePackage(TwoChapters())}};
    return MakeEpub(recipe);
}

// A trailing CR LF is accepted but 80 extra spaces are not. With no mimetype at all, the container
// file alone marks the archive as EPUB, while a zip with neither, or bytes that are not a zip, are
// refused.
INSTANTIATE_TEST_SUITE_P(
    EpubBook, EpubDetection,
    testing::Values(
        DetectCase{"mimetype", [] { return WithMimetype("application/epub+zip"); }, true},
        DetectCase{"mimetype with a line break",
                   [] { return WithMimetype("application/epub+zip\r\n"); }, true},
        DetectCase{"mimetype of 100 bytes",
                   [] { return WithMimetype("application/epub+zip" + std::string(80, ' ')); },
                   false},
        DetectCase{"other mimetype", [] { return WithMimetype("application/zip"); }, false},
        DetectCase{"no mimetype but a container file",
                   [] {
                       EpubRecipe recipe;
                       recipe.withMimetype = false;
                       return MakeEpub(recipe);
                   },
                   true},
        DetectCase{"plain archive",
                   [] {
                       return MakeZip({{"book.fb2", "<FictionBook/>"}});
                   },
                   false},
        DetectCase{"not an archive", [] { return std::string("<html><body>x</body></html>"); },
                   false}),
    [](const auto& p) { return TestCaseName(p.param.what); });

// --- Opening ---------------------------------------------------------------------------------

TEST(EpubBook, OpensAndReadsThePackage) {
    // The NCX file is added so that its manifest entry points at a real member.
    auto opened = OpenBook(Book(TwoChapters(), {{"OEBPS/toc.ncx", Ncx("")}}));
    ASSERT_EQ(opened->result, EpubBook::OpenResult::Opened);
    const EpubPackage& package = opened->book.package();
    EXPECT_EQ(U8(opened->book.packagePath()), "OEBPS/content.opf");
    // The folder is the package path up to and including its last slash.
    EXPECT_EQ(U8(package.folder), "OEBPS/");
    EXPECT_EQ(U8(package.title), "Two Chapters");
    EXPECT_EQ(U8(package.language), "en");
    EXPECT_EQ(U8(package.authors()), "Ann Author");
    ASSERT_EQ(package.manifest.size(), 3u);
    // Manifest hrefs come back prefixed with the package folder.
    EXPECT_EQ(U8(package.manifest[0].path), "OEBPS/Text/ch1.xhtml");
    const std::vector<BookPart> parts = opened->book.parts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(U8(parts[1].path), "OEBPS/Text/ch2.xhtml");
    // Fragment ids count spine positions from zero, so the second chapter gets _doc_fragment_1.
    EXPECT_EQ(U8(parts[1].fragmentId), "_doc_fragment_1");
    // Part paths are archive paths, so the container opens them directly.
    KsRef<KsStream> chapter = opened->book.container()->OpenStream(parts[0].path, KS_MODE_READ);
    ASSERT_TRUE(chapter);
    EXPECT_NE(ReadStreamBytes(*chapter).find("<h1 id=\"c1\">One</h1>"), std::string::npos);
}

TEST(EpubBook, RefusesWhatItCannotRead) {
    EpubRecipe textXml;
    textXml.files = {{"OEBPS/content.opf", MakePackage(TwoChapters())}};
    // The rootfile's media type must be the package's.
    textXml.packageMediaType = "text/xml";
    // A rootfile with another media type is not taken as the package, so no package path is found.
    EXPECT_EQ(OpenBook(MakeEpub(textXml))->result, EpubBook::OpenResult::NoPackagePath);

    EpubRecipe missing;
    missing.packagePath = "OEBPS/missing.opf";
    // The container names a package the archive lacks, so the path is known but the package is
    // missing.
    EXPECT_EQ(OpenBook(MakeEpub(missing))->result, EpubBook::OpenResult::NoPackage);

    // Bytes that are not a zip fail before any EPUB check.
    EXPECT_EQ(OpenBook("not a zip")->result, EpubBook::OpenResult::NotAnArchive);
}

TEST(EpubBook, RealEncryptionMakesTheBookEncrypted) {
    const std::string encryption =
        "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
        "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\">\n"
        "<enc:EncryptedData><enc:EncryptionMethod "
        "Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-cbc\"/>"
        "<enc:CipherData><enc:CipherReference URI=\"OEBPS/Text/ch1.xhtml\"/></enc:CipherData>"
        "</enc:EncryptedData>\n</encryption>\n";
    // The encryption file marks the first chapter with an AES method.
    auto opened = OpenBook(Book(TwoChapters(), {{"META-INF/encryption.xml", encryption}}));
    ASSERT_EQ(opened->result, EpubBook::OpenResult::Encrypted);
    // The encrypted item's URI is kept, so the refusal can name the file.
    EXPECT_EQ(U8(opened->book.encryptedItem().uri), "OEBPS/Text/ch1.xhtml");
}

// --- Metadata --------------------------------------------------------------------------------

TEST(EpubBook, AuthorsAreEveryCreatorWithTheAuthorRoleOrNone) {
    // Traced: only the first title is used. Creators with role aut, author or no role count, in
    // order, with runs of spaces collapsed. Eve is left out through the refining role meta and Ivy
    // through her own role. The collection meta and its group-position refinement give the series
    // name and number.
    EpubPackageRecipe package = TwoChapters();
    package.version = "3.0";
    package.metadata =
        "<dc:title>First</dc:title><dc:title>Second</dc:title>\n"
        "<dc:creator opf:role=\"aut\">Ann Author</dc:creator>\n"
        "<dc:creator>Bob  Coauthor</dc:creator>\n"
        "<dc:creator id=\"e1\">Eve Editor</dc:creator>\n"
        "<meta refines=\"#e1\" property=\"role\" scheme=\"marc:relators\">edt</meta>\n"
        "<dc:creator opf:role=\"author\">Carl Third</dc:creator>\n"
        "<dc:creator opf:role=\"ill\">Ivy Illustrator</dc:creator>\n"
        "<dc:language>de</dc:language>\n"
        "<meta property=\"belongs-to-collection\" id=\"c1\">The Saga</meta>\n"
        "<meta refines=\"#c1\" property=\"group-position\">3</meta>";
    auto opened = OpenBook(Book(package));
    ASSERT_EQ(opened->result, EpubBook::OpenResult::Opened);
    KsRef<TnPropContainer> properties = CreatePropContainer();
    // writeMetadata copies the package fields into the property container under the doc.* keys
    // read below.
    opened->book.package().writeMetadata(*properties);
    EXPECT_EQ(U8(properties->readTextOr("doc.title", "")), "First");
    EXPECT_EQ(U8(properties->readTextOr("doc.authors", "")),
              "Ann Author, Bob Coauthor, Carl Third");
    EXPECT_EQ(U8(properties->readTextOr("doc.language", "")), "de");
    EXPECT_EQ(U8(properties->readTextOr("doc.series.name", "")), "The Saga");
    EXPECT_EQ(U8(properties->readTextOr("doc.series.number", "")), "3");
}

TEST(EpubBook, CalibreSeries) {
    EpubPackageRecipe package = TwoChapters();
    package.metadata +=
        "\n<meta name=\"calibre:series\" content=\"Wonderland\"/>"
        "<meta name=\"calibre:series_index\" content=\"2.0\"/>";
    auto opened = OpenBook(Book(package));
    ASSERT_EQ(opened->result, EpubBook::OpenResult::Opened);
    EXPECT_EQ(U8(opened->book.package().seriesName), "Wonderland");
    // The index text "2.0" comes back as the whole number 2.
    EXPECT_EQ(opened->book.package().seriesNumber, 2);
}

TEST(EpubBook, BrokenManifestItemsAndSpineReferencesAreSkipped) {
    // The item without an id and the one without an href are dropped, leaving the 3 original items
    // plus css, which makes 4.
    EpubPackageRecipe package = TwoChapters();
    package.manifest.insert(package.manifest.begin(), {"", "Text/noid.xhtml", kXhtml, ""});
    package.manifest.push_back({"nohref", "", kXhtml, ""});
    package.manifest.push_back({"css", "Styles/s.css", "text/css", ""});
    package.spine = {"css", "missing", "ch1", "nohref", "ch2"};
    CapturedLog log;
    auto opened = OpenBook(Book(package));
    ASSERT_EQ(opened->result, EpubBook::OpenResult::Opened);
    EXPECT_EQ(opened->book.package().manifest.size(), 4u);
    // Spine traced: css exists but is not a text part, while missing and nohref have no manifest
    // item, so only ch1 and ch2 remain; css still takes position 0, which puts ch1 at 1 and ch2 at
    // 2.
    const std::vector<BookPart> parts = opened->book.parts();
    ASSERT_EQ(parts.size(), 2u);
    // Fragment ids count every spine item that exists, text or not.
    EXPECT_EQ(U8(parts[0].fragmentId), "_doc_fragment_1");
    EXPECT_EQ(U8(parts[1].fragmentId), "_doc_fragment_2");
    // A spine reference to an unknown id is logged and skipped rather than failing the open.
    EXPECT_GE(log.count("EPUB spine: no manifest item missing"), 1);
}

TEST(EpubBook, AnEmptySpineFallsBackToTheManifestText) {
    // With no spine, parts come from the manifest's XHTML items in manifest order. The nav item,
    // marked by its nav property, is not among them, and the NCX item is not XHTML.
    EpubPackageRecipe package = TwoChapters();
    package.version = "3.0";
    package.manifest.push_back({"nav", "nav.xhtml", kXhtml, "nav"});
    package.spine.clear();
    auto opened = OpenBook(Book(package));
    ASSERT_EQ(opened->result, EpubBook::OpenResult::Opened);
    const std::vector<BookPart> parts = opened->book.parts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(U8(parts[0].path), "OEBPS/Text/ch1.xhtml");
    EXPECT_EQ(U8(parts[1].path), "OEBPS/Text/ch2.xhtml");
}

struct CoverCase {
    const char* what;
    std::vector<Item> extraItems;
    std::string meta;
    std::string guide;
    const char* expected;
};

class EpubCover : public testing::TestWithParam<CoverCase> {};

// The extra manifest items, the metadata addition and the guide are applied to the two-chapter
// package before it is opened.
TEST_P(EpubCover, IsFoundByPropertyMetaOrGuide) {
    const CoverCase& c = GetParam();
    EpubPackageRecipe package = TwoChapters();
    for (const Item& item : c.extraItems)
        package.manifest.push_back(item);
    package.metadata += c.meta;
    package.guide = c.guide;
    auto opened = OpenBook(Book(package));
    ASSERT_EQ(opened->result, EpubBook::OpenResult::Opened);
    EXPECT_EQ(U8(opened->book.coverImagePath()), c.expected);
}

// In the property case the meta names another image, yet the cover-image item is chosen, so the
// property comes first. A meta may name the item by id or by href, but one naming an XHTML page
// gives no cover.
INSTANTIATE_TEST_SUITE_P(
    EpubBook, EpubCover,
    testing::Values(CoverCase{"property",
                              {{"img", "Images/a.jpg", "image/jpeg", ""},
                               {"cov", "Images/cover.jpg", "image/jpeg", "cover-image"}},
                              "<meta name=\"cover\" content=\"img\"/>",
                              "",
                              "OEBPS/Images/cover.jpg"},
                    CoverCase{"meta by id",
                              {{"cov", "Images/cover.jpg", "image/jpeg", ""}},
                              "<meta name=\"cover\" content=\"cov\"/>",
                              "",
                              "OEBPS/Images/cover.jpg"},
                    CoverCase{"meta by href",
                              {{"cov", "Images/cover.jpg", "image/jpeg", ""}},
                              "<meta name=\"cover\" content=\"Images/cover.jpg\"/>",
                              "",
                              "OEBPS/Images/cover.jpg"},
                    CoverCase{"meta naming a page is no image",
                              {{"cov", "cover.xhtml", kXhtml, ""}},
                              "<meta name=\"cover\" content=\"cov\"/>",
                              "",
                              ""},
                    CoverCase{"guide",
                              {{"cov", "Images/c.png", "image/png", ""}},
                              "",
                              "<reference type=\"cover\" title=\"Cover\" href=\"Images/c.png\"/>",
                              "OEBPS/Images/c.png"},
                    CoverCase{"none", {}, "", "", ""}),
    [](const auto& p) { return TestCaseName(p.param.what); });

// --- Table of contents -----------------------------------------------------------------------

TEST(EpubToc, NcxEntriesNestAndResolveAgainstTheNcxFolder) {
    // Traced: runs of spaces in labels collapse. A point with an empty src is dropped, and so is a
    // point with no content element, together with its children. Of two labels the first is used,
    // and a point with an empty label is dropped. The percent escape in the last src is decoded to
    // give ch2.xhtml. Every target resolves against the NCX's folder, OEBPS/.
    const std::string ncx =
        Ncx(NavPoint("Chapter  One", "Text/ch1.xhtml",
                     NavPoint("Chapter 1.1", "Text/ch1.xhtml#c1") + NavPoint("Missing content", "") +
                         // A point without content is left out with its children.
                         "<navPoint><navLabel><text>No content</text></navLabel>" +
                         NavPoint("Child of no content", "Text/ch2.xhtml") + "</navPoint>") +
            "<navPoint><navLabel><text>Two</text></navLabel><navLabel><text>Zwei</text></navLabel>"
            "<content src=\"Text/ch2.xhtml#c2\"/></navPoint>" +
            NavPoint("", "Text/ch2.xhtml") + NavPoint("Escaped", "Text/ch%32.xhtml"));
    auto opened = OpenBook(Book(TwoChapters(), {{"OEBPS/toc.ncx", ncx}}));
    ASSERT_EQ(opened->result, EpubBook::OpenResult::Opened);
    // A fresh scratch import parses the NCX.
    ScratchImport parser;
    EXPECT_EQ(Dump(opened->book.readToc(parser.import)),
              "Chapter One -> OEBPS/Text/ch1.xhtml\n"
              "  Chapter 1.1 -> OEBPS/Text/ch1.xhtml#c1\n"
              "Two -> OEBPS/Text/ch2.xhtml#c2\n"
              "Escaped -> OEBPS/Text/ch2.xhtml\n");
}

// Only the toc nav is read; the landmarks and page-list navs add nothing. A span heading gives an
// entry without a target, and inline markup and line breaks in a label flatten to single-spaced
// text. An empty link is dropped, and ../ hrefs resolve from the Nav folder.
const char* const kNav =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">\n"
    "<head><title>Contents</title></head><body>\n"
    "<nav epub:type=\"landmarks\"><ol><li><a href=\"../Text/ch1.xhtml\">Start</a></li></ol></nav>\n"
    "<nav epub:type=\"toc\"><h1>Contents</h1><ol>\n"
    "  <li><span>Part <em>One</em></span><ol>\n"
    "    <li><a href=\"../Text/ch1.xhtml\">Chapter 1</a></li>\n"
    "    <li><a href=\"../Text/ch1.xhtml#c1\">Section</a></li></ol></li>\n"
    "  <li><a href=\"../Text/ch2.xhtml\">Chapter\n   2</a></li>\n"
    "  <li><a href=\"../Text/ch2.xhtml\"></a></li>\n"
    "</ol></nav>\n"
    "<nav epub:type=\"page-list\"><ol><li><a href=\"../Text/ch2.xhtml\">7</a></li></ol></nav>\n"
    "</body></html>\n";

// Index 2 is the NCX item in the TwoChapters manifest. Erasing it and clearing tocId leaves the
// navigation document as the only table source.
EpubPackageRecipe WithNav(bool withNcx) {
    EpubPackageRecipe package = TwoChapters();
    package.version = "3.0";
    package.manifest.push_back({"nav", "Nav/nav.xhtml", kXhtml, "nav"});
    if (!withNcx) {
        package.manifest.erase(package.manifest.begin() + 2);
        package.tocId.clear();
    }
    return package;
}

TEST(EpubToc, TheNavigationDocumentServesBooksWithoutNcx) {
    // The nav file sits in OEBPS/Nav, matching the manifest href added by WithNav.
    auto opened = OpenBook(Book(WithNav(false), {{"OEBPS/Nav/nav.xhtml", kNav}}));
    ASSERT_EQ(opened->result, EpubBook::OpenResult::Opened);
    ScratchImport parser;
    EXPECT_EQ(Dump(opened->book.readToc(parser.import)),
              "Part One -> \n"
              "  Chapter 1 -> OEBPS/Text/ch1.xhtml\n"
              "  Section -> OEBPS/Text/ch1.xhtml#c1\n"
              "Chapter 2 -> OEBPS/Text/ch2.xhtml\n");
}

TEST(EpubToc, TheNcxWinsWhenBothExist) {
    auto opened = OpenBook(
        Book(WithNav(true), {{"OEBPS/Nav/nav.xhtml", kNav},
                             {"OEBPS/toc.ncx", Ncx(NavPoint("From NCX", "Text/ch2.xhtml"))}}));
    ASSERT_EQ(opened->result, EpubBook::OpenResult::Opened);
    ScratchImport parser;
    // Both files hold a table, but only the NCX entry appears.
    EXPECT_EQ(Dump(opened->book.readToc(parser.import)), "From NCX -> OEBPS/Text/ch2.xhtml\n");
}

TEST(EpubToc, DepthAndCountAreBounded) {
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep = NavPoint("level", "Text/ch1.xhtml", deep);
    std::string wide;
    // These siblings sit at the top level after the deep chain, so the top has
    // kMaxTocEntriesPerLevel + 11 candidates.
    for (uint32_t i = 0; i < kMaxTocEntriesPerLevel + 10; ++i)
        wide += NavPoint("wide", "Text/ch2.xhtml");
    auto opened = OpenBook(Book(TwoChapters(), {{"OEBPS/toc.ncx", Ncx(deep + wide)}}));
    ASSERT_EQ(opened->result, EpubBook::OpenResult::Opened);
    ScratchImport parser;
    const BookToc toc = opened->book.readToc(parser.import);
    int depth = 0;
    // Follows the first child at each level, which is the deep chain.
    for (const std::vector<BookTocEntry>* level = &toc.entries(); !level->empty();
         level = &level->front().children)
        ++depth;
    EXPECT_EQ(depth, kMaxTocDepth);
    // The top level is cut to the per-level limit.
    EXPECT_EQ(toc.entries().size(), size_t(kMaxTocEntriesPerLevel));
    // The total, counted over all levels, stays within kMaxTocEntries.
    EXPECT_LE(toc.count(), int(kMaxTocEntries));
}

}  // namespace
