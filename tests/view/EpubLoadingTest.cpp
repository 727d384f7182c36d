// EPUB books and ZIP archives of books through the reader's view: the merged document with its
// fragments, links and pictures between folders, the contents, metadata, cover and fonts, the
// encrypted-content document, and books that are too large or broken in parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/dom/ldomDocument.h"
#include "engine/view/KsDocView.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/EpubWriter.h"
#include "tests/support/books/ZipWriter.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Media type given to each XHTML manifest item in these recipes.
const char* const kXhtml = "application/xhtml+xml";

// Reads a document property as UTF-8 and falls back to "<missing>", so a failed comparison shows
// that the key was absent rather than an empty value.
std::string Prop(KsDocView& view, const char* key) {
    return U8(view.getDocProps()->readTextOr(key, "<missing>"));
}

// The view is made before loading so tests can still read its properties when opening fails, as
// the error-document test does; loaded holds the result of openStream.
struct Opened {
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    bool loaded = false;
    ldomDocument& doc() { return *view->getDocument(); }
    // Flattens the contents tree in order and writes one line per entry: two spaces for each level
    // below the first, then the name, " -> " and the entry's path. For example, the level-2 entry
    // "Later" gives "  Later -> ...".
    std::string toc() {
        std::vector<KsContentsEntry*> entries;
        doc().getToc()->flatten(entries);
        std::string out;
        for (KsContentsEntry* entry : entries) {
            out += std::string(size_t(entry->getLevel() - 1) * 2, ' ') + U8(entry->getName()) +
                   " -> " + U8(entry->getPath()) + "\n";
        }
        return out;
    }
    // The element the path text names, as markup-like text of its name and id.
    std::string idAt(const char* id) {
        ldomNode* node = doc().getNodeById(U16(id));
        return node ? U8(node->name()) : "<none>";
    }
};

// Records success instead of asserting it, so each caller decides whether a failed load is
// expected.
Opened Open(const std::string& bytes) {
    Opened opened;
    opened.loaded = opened.view->openStream(MemoryStreamOf(bytes));
    return opened;
}

// A book whose chapters live in OEBPS/Text and link to each other and to a picture in
// OEBPS/Images through "../" paths; the picture (a PNG, 7x5 unless given) is the cover.
std::string FoldersBook(const Files& extra = {}, const std::string& extraMetadata = "",
                        const std::string& picture = "") {
    // Of the three creators, the test expects the one marked aut and the one with no role, but not
    // the edt one. The second chapter's href is percent-encoded, while its stored file name has a
    // real space.
    EpubPackageRecipe package;
    package.metadata =
        "<dc:title>Folders</dc:title>"
        "<dc:creator opf:role=\"aut\">Ann Author</dc:creator>"
        "<dc:creator>Bob Second</dc:creator>"
        "<dc:creator opf:role=\"edt\">Ed Editor</dc:creator>"
        "<dc:language>en</dc:language>"
        "<dc:identifier id=\"bookid\">urn:isbn:9781234567890</dc:identifier>" +
        extraMetadata;
    package.manifest = {{"ch1", "Text/ch1.xhtml", kXhtml, ""},
                        {"ch2", "Text/ch%202.xhtml", kXhtml, ""},
                        {"pic", "Images/pic.png", "image/png", "cover-image"},
                        {"ncx", "toc.ncx", "application/x-dtbncx+xml", ""}};
    package.spine = {"ch1", "ch2"};
    package.tocId = "ncx";
    // The contents file has a nested entry with an anchor, an entry whose anchor does not exist in
    // its chapter, and an entry that points at a file not in the book; the test checks how each
    // one resolves.
    EpubRecipe recipe;
    recipe.files = {
        {"OEBPS/content.opf", MakePackage(package)},
        {"OEBPS/toc.ncx",
         "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><navMap>"
         "<navPoint><navLabel><text>One</text></navLabel><content src=\"Text/ch1.xhtml\"/>"
         "<navPoint><navLabel><text>Later</text></navLabel>"
         "<content src=\"Text/ch1.xhtml#later\"/></navPoint></navPoint>"
         "<navPoint><navLabel><text>Two</text></navLabel>"
         "<content src=\"Text/ch%202.xhtml#gone\"/></navPoint>"
         "<navPoint><navLabel><text>Outside</text></navLabel>"
         "<content src=\"Text/nowhere.xhtml\"/></navPoint>"
         "</navMap></ncx>"},
        {"OEBPS/Text/ch1.xhtml",
         MakeXhtml("One",
                   "<h1>One</h1><p>See <a href=\"../Text/ch%202.xhtml#two\">two</a>.</p>"
                   "<p id=\"later\"><img src=\"../Images/pic.png\" alt=\"p\"/></p>")},
        {"OEBPS/Text/ch 2.xhtml", MakeXhtml("Two", "<h1 id=\"two\">Two</h1><p>End.</p>")},
        {"OEBPS/Images/pic.png",
         picture.empty() ? ReadFileBytes(SourceDir() + "/fuzz/seeds/PngImage/gray16.png")
                         : picture}};
    // Extra files go after the book's own files, for example META-INF/encryption.xml in the
    // encryption test.
    for (const auto& file : extra)
        recipe.files.push_back(file);
    return MakeEpub(recipe);
}

TEST(EpubLoading, MergesTheSpineWithLinksAndPicturesBetweenFolders) {
    Opened book = Open(FoldersBook());
    ASSERT_TRUE(book.loaded);
    EXPECT_EQ(Prop(*book.view, "doc.file.format"), "EPUB");
    EXPECT_EQ(Prop(*book.view, "doc.title"), "Folders");
    EXPECT_EQ(Prop(*book.view, "doc.authors"), "Ann Author, Bob Second");
    EXPECT_EQ(Prop(*book.view, "doc.language"), "en");
    // The cover path is given from the archive root, joining the package folder OEBPS with the
    // manifest href.
    EXPECT_EQ(Prop(*book.view, "doc.cover.file"), "OEBPS/Images/pic.png");

    // Both chapters, each a fragment; the link points into the second one.
    EXPECT_EQ(book.idAt("_doc_fragment_0"), "DocFragment");
    EXPECT_EQ(book.idAt("_doc_fragment_1"), "DocFragment");
    EXPECT_EQ(book.idAt("_doc_fragment_1_two"), "h1");
    // The paragraph with id later is found by its fragment-prefixed id. Its parent is the first
    // chapter's body, whose children are scanned one level deep for links and images.
    ldomNode* body = book.doc().getNodeById(U16("_doc_fragment_0_later"))->parent();
    ASSERT_TRUE(body);
    std::string links;
    ldomNode* image = nullptr;
    for (int i = 0; i < body->childCount(); ++i) {
        ldomNode* p = body->childAt(i);
        for (int j = 0; p->isElement() && j < p->childCount(); ++j) {
            ldomNode* child = p->childAt(j);
            if (child->isElement() && child->isNodeName("a")) links += U8(child->attrValue("href"));
            if (child->isElement() && child->isNodeName("img")) image = child;
        }
    }
    // The href "../Text/ch%202.xhtml#two" crosses folders and has an encoded space, yet it becomes
    // the in-document id of the second fragment's heading.
    EXPECT_EQ(links, "#_doc_fragment_1_two");
    // The picture opens from the book by the path the merged document gives it.
    ASSERT_TRUE(image);
    // A source that is not null and has a positive width shows the picture was found in the
    // container and its size was read.
    KsImageSourceRef picture = book.doc().getNodeImageSource(image);
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->GetWidth(), 0);

    // The contents: an anchor that is missing points at the start of its chapter; an entry
    // outside the book is left out.
    EXPECT_EQ(book.toc(),
              "One -> /body/DocFragment[1].0\n"
              "  Later -> /body/DocFragment[1]/body/p[2].0\n"
              "Two -> /body/DocFragment[2].0\n");
}

TEST(EpubLoading, EncryptedBooksSaySo) {
    // Only the first chapter is listed as encrypted, yet the test expects the second chapter's
    // "End." to be gone as well: one encrypted item replaces the whole text with the notice.
    const std::string encryption =
        "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
        "<EncryptedData xmlns=\"http://www.w3.org/2001/04/xmlenc#\">"
        "<EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-cbc\"/>"
        "<CipherData><CipherReference URI=\"OEBPS/Text/ch1.xhtml\"/></CipherData>"
        "</EncryptedData></encryption>";
    CapturedLog log;
    Opened book = Open(FoldersBook({{"META-INF/encryption.xml", encryption}}));
    ASSERT_TRUE(book.loaded);
    const std::string text = U8(book.doc().getRootNode()->text(u' ', 1000));
    EXPECT_NE(text.find("Encrypted content"), std::string::npos) << text;
    EXPECT_NE(text.find("This document is encrypted (has DRM protection)."), std::string::npos);
    EXPECT_NE(text.find("This book is protected by its seller and cannot be read in Quillet."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Tarnivelle"), std::string::npos) << text;
    EXPECT_EQ(text.find("End."), std::string::npos);
    // The log count shows the notice came from detecting encrypted items.
    EXPECT_GE(log.count("EPUB document contains encrypted items"), 1);
}

TEST(EpubLoading, BooksWithoutTextEndInTheErrorDocument) {
    // The package has a title but no manifest, spine or chapter files, so there is nothing to
    // read. openStream fails and the view holds an error document whose title carries the message.
    EpubPackageRecipe package;
    package.metadata = "<dc:title>Empty</dc:title>";
    EpubRecipe recipe;
    recipe.files = {{"OEBPS/content.opf", MakePackage(package)}};
    Opened book = Open(MakeEpub(recipe));
    EXPECT_FALSE(book.loaded);
    EXPECT_EQ(Prop(*book.view, "doc.title"), "ERROR: Error reading EPUB format");
}

TEST(EpubLoading, APartTooLargeIsSkippedAndTheRestLoads) {
    // The first chapter declares more than a part may have (its bytes are few: a forged size).
    EpubPackageRecipe package;
    package.metadata = "<dc:title>Bomb</dc:title>";
    package.manifest = {{"big", "big.xhtml", kXhtml, ""}, {"ok", "ok.xhtml", kXhtml, ""}};
    package.spine = {"big", "ok"};
    // The archive is built by hand so that one entry can carry a forged size. The mimetype entry
    // is added first and stored uncompressed, as the EPUB container format requires.
    ZipWriter zip;
    ZipEntryOptions stored;
    stored.method = ZipMethod::Stored;
    zip.add("mimetype", "application/epub+zip", stored);
    zip.add("META-INF/container.xml",
            "<container><rootfiles><rootfile full-path=\"content.opf\" "
            "media-type=\"application/oebps-package+xml\"/></rootfiles></container>");
    zip.add("content.opf", MakePackage(package));
    ZipEntryOptions forged;
    // One byte over kMaxEpubPartBytes is the smallest declared size that must be refused; the
    // refusal rests on the declared size, not on the few real bytes.
    forged.declaredSize = int64_t(kMaxEpubPartBytes) + 1;
    zip.add("big.xhtml", MakeXhtml("Big", "<p>Big</p>"), forged);
    zip.add("ok.xhtml", MakeXhtml("Ok", "<p>Still here.</p>"));
    CapturedLog log;
    Opened book = Open(zip.finish());
    ASSERT_TRUE(book.loaded);
    const std::string text = U8(book.doc().getRootNode()->text(u' ', 1000));
    EXPECT_NE(text.find("Still here."), std::string::npos) << text;
    // The loader logs the refusal and goes on, so the second spine item still loads.
    EXPECT_GE(log.count("is too large"), 1);
}

TEST(EpubLoading, FontsOfTheStylesheetsAreTheDocumentsFonts) {
    ScopedFontManager fonts(AllShippedFonts());
    const std::string font =
        ReadFileBytes(SourceDir() + "/fuzz/seeds/EmbeddedFont/dejavu-subset.ttf");
    const std::string uid = "urn:uuid:0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";
    EpubPackageRecipe package;
    package.metadata =
        "<dc:title>Fonts</dc:title><dc:identifier id=\"bookid\">" + uid + "</dc:identifier>";
    package.manifest = {{"ch", "Text/ch.xhtml", kXhtml, ""},
                        {"css", "Styles/book.css", "text/css", ""},
                        {"font", "Fonts/a.ttf", "application/x-font-truetype", ""}};
    package.spine = {"ch"};
    EpubRecipe recipe;
    // encryption.xml names the font with the IDPF embedding algorithm. Unlike the AES case above,
    // the book still loads, and the font must read back as the original bytes.
    recipe.files = {
        {"META-INF/encryption.xml",
         "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
         "<EncryptedData xmlns=\"http://www.w3.org/2001/04/xmlenc#\">"
         "<EncryptionMethod Algorithm=\"http://www.idpf.org/2008/embedding\"/>"
         "<CipherData><CipherReference URI=\"OEBPS/Fonts/a.ttf\"/></CipherData>"
         "</EncryptedData></encryption>"},
        {"OEBPS/content.opf", MakePackage(package)},
        {"OEBPS/Styles/book.css",
         "@font-face { font-family: \"Book Face\"; font-style: italic; "
         "src: url(\"../Fonts/a.ttf\"); }"},
        {"OEBPS/Text/ch.xhtml",
         MakeXhtml("x", "<p>x</p>",
                   "<style>@font-face { font-family: Inline; src: url(../Fonts/a.ttf) }</style>")},
        {"OEBPS/Fonts/a.ttf", ObfuscateIdpf(font, uid)}};
    Opened book = Open(MakeEpub(recipe));
    ASSERT_TRUE(book.loaded);
    KsEmbeddedFontList& list = book.doc().getEmbeddedFontList();
    // Two @font-face rules point at the same file, one in the stylesheet (italic) and one inline,
    // yet the list holds a single entry.
    ASSERT_EQ(list.length(), 1);
    EXPECT_EQ(U8(list[0].url), "OEBPS/Fonts/a.ttf");
    // The part's own style came last and names the same file.
    EXPECT_STREQ(list[0].face.CStr(), "Inline");
    KsRef<KsStream> stream = book.doc().getContainer()->OpenStream(list[0].url, KS_MODE_READ);
    ASSERT_TRUE(stream);
    // The buffer is sized from the stream so that ReadExact fills it exactly.
    std::string bytes(stream->GetSize(), '\0');
    ASSERT_TRUE(stream->ReadExact(bytes.data(), ks_pos_t(bytes.size())));
    EXPECT_TRUE(bytes == font);
}

TEST(EpubLoading, EveryFileOfTheBookStartsAPage) {
    ScopedFontManager fonts(AllShippedFonts());
    Opened book = Open(FoldersBook());
    ASSERT_TRUE(book.loaded);
    // Pages exist only once the view has a size, so the page numbers below depend on this fixed
    // 480x640.
    book.view->Resize(480, 640);
    // Both chapters are short enough to share a page.
    const int first = book.view->linkTargetPage(U16("#_doc_fragment_0_later"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(book.view->linkTargetPage(U16("#_doc_fragment_1_two")), first + 1);
}

// A grey square PNG of that side.
std::string GreySquarePng(int side) {
    // PNG colour type 0 is greyscale; every one of the side*side samples is mid-grey 128.
    PngFixture png;
    png.width = side;
    png.height = side;
    png.colorType = 0;
    png.samples.assign(static_cast<size_t>(side) * side, 128);
    return WritePng(png);
}

TEST(EpubLoading, ACoverPictureTooSmallToBeOneMakesNoCoverPage) {
    ScopedFontManager fonts(AllShippedFonts());
    const struct {
        int side;
        bool coverPage;
    } cases[] = {{1, false}, {15, false}, {16, true}, {40, true}};
    for (const auto& c : cases) {
        Opened book = Open(FoldersBook({}, "", GreySquarePng(c.side)));
        ASSERT_TRUE(book.loaded) << c.side;
        book.view->Resize(480, 640);
        ASSERT_GT(book.view->pageTotal(), 0) << c.side;
        const bool cover = book.view->getPageList()[0].type == KsPageType::Cover;
        EXPECT_EQ(cover, c.coverPage) << c.side << "x" << c.side;
        // Either way the book names its cover picture.
        EXPECT_EQ(Prop(*book.view, "doc.cover.file"), "OEBPS/Images/pic.png");
    }
}

// A converter's book: a cover page and a title page that hold only the cover picture (as an img
// and as an SVG image), a chapter that shows it beside its text, and a page of another picture.
std::string ConvertedCoverBook(int coverSide) {
    // The cover is named by a meta name="cover" entry instead of a cover-image property. The cover
    // and title pages hold nothing but that picture, one as an img and one as an SVG image.
    EpubPackageRecipe package;
    package.metadata = "<dc:title>Covers</dc:title><dc:language>en</dc:language>"
                       "<dc:identifier id=\"bookid\">urn:uuid:1</dc:identifier>"
                       "<meta name=\"cover\" content=\"pic\"/>";
    package.manifest = {{"cover", "cover.xhtml", kXhtml, ""},
                        {"title", "titlepage.xhtml", kXhtml, ""},
                        {"ch1", "ch1.xhtml", kXhtml, ""},
                        {"other", "other.xhtml", kXhtml, ""},
                        {"pic", "Images/pic.png", "image/png", ""},
                        {"pic2", "Images/other.png", "image/png", ""}};
    package.spine = {"cover", "title", "ch1", "other"};
    EpubRecipe recipe;
    recipe.files = {
        {"OEBPS/content.opf", MakePackage(package)},
        {"OEBPS/cover.xhtml", MakeXhtml("Cover", "<div><img src=\"Images/pic.png\"/></div> ")},
        {"OEBPS/titlepage.xhtml",
         MakeXhtml("Title", "<div><svg xmlns=\"http://www.w3.org/2000/svg\" "
                            "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><image width=\"40\" "
                            "height=\"40\" xlink:href=\"Images/pic.png\"/></svg></div>")},
        {"OEBPS/ch1.xhtml",
         MakeXhtml("One", "<h1>One</h1><p><img src=\"Images/pic.png\"/> Text by it.</p>")},
        {"OEBPS/other.xhtml", MakeXhtml("Other", "<p><img src=\"Images/other.png\"/></p>")},
        {"OEBPS/Images/pic.png", GreySquarePng(coverSide)},
        {"OEBPS/Images/other.png", GreySquarePng(40)}};
    return MakeEpub(recipe);
}

TEST(EpubLoading, PartsHoldingOnlyTheCoverPictureAreNotShownAfterTheCoverPage) {
    ScopedFontManager fonts(AllShippedFonts());
    const struct {
        int coverSide;
        bool hidden;  // the reader shows a cover page, so the cover parts are not shown again
    } cases[] = {{40, true}, {8, false}};
    for (const auto& c : cases) {
        Opened book = Open(ConvertedCoverBook(c.coverSide));
        ASSERT_TRUE(book.loaded);
        book.view->Resize(480, 640);
        ASSERT_GT(book.view->pageTotal(), 0);
        EXPECT_EQ(Prop(*book.view, "doc.cover.file"), "OEBPS/Images/pic.png");
        const RenderMethod gone = RenderMethod::Invisible;
        // Fragments are numbered in spine order: 0 is the cover, 1 the title page, 2 the chapter,
        // 3 the page of the other picture.
        for (const char* part : {"_doc_fragment_0", "_doc_fragment_1"}) {
            ldomNode* fragment = book.doc().getNodeById(U16(part));
            ASSERT_TRUE(fragment) << part;
            EXPECT_EQ(fragment->renderMethod() == gone, c.hidden) << part << " " << c.coverSide;
        }
        // The chapter that shows the picture beside its text and the page of another picture stay.
        for (const char* part : {"_doc_fragment_2", "_doc_fragment_3"})
            EXPECT_NE(book.doc().getNodeById(U16(part))->renderMethod(), gone) << part;
        // The cover parts are hidden exactly when the reader shows its own cover page.
        EXPECT_EQ(book.view->getPageList()[0].type == KsPageType::Cover, c.hidden);
    }
}

// One archive to open: a label that names the test case, its files, and the expected file name and
// format.
struct ZipBookCase {
    const char* what;
    Files files;
    const char* chosen;  // "doc.file.name", or null when nothing opens
    // The expected "doc.file.format", which is null and unused when chosen is null.
    const char* format;
};

class ZipOfBooks : public testing::TestWithParam<ZipBookCase> {};

TEST_P(ZipOfBooks, OpenTheirBook) {
    const ZipBookCase& c = GetParam();
    // MakeZip writes a plain archive with no EPUB mimetype or container, so the view must pick a
    // book file from among the entries.
    Opened book = Open(MakeZip(c.files));
    if (!c.chosen) {
        EXPECT_FALSE(book.loaded);
        // When nothing opens, no document is left at all, unlike the EPUB error document above.
        EXPECT_FALSE(book.view->getDocument());
        return;
    }
    ASSERT_TRUE(book.loaded);
    EXPECT_EQ(Prop(*book.view, "doc.file.name"), c.chosen);
    EXPECT_EQ(Prop(*book.view, "doc.file.format"), c.format);
}

const char* const kFb2Book =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><FictionBook><description><title-info>"
    "<book-title>Zipped</book-title></title-info></description><body><p>Text of the "
    "zipped book.</p></body></FictionBook>";

// index.html is chosen even though a text file comes before it and an FB2 after it. Without it,
// the first supported entry wins, here the FB2 after an unsupported .doc. An archive with nothing
// supported fails.
INSTANTIATE_TEST_SUITE_P(
    EpubLoading, ZipOfBooks,
    testing::Values(
        ZipBookCase{"fb2 in zip", {{"book.fb2", kFb2Book}}, "book.fb2", "FictionBook (FB2)"},
        ZipBookCase{"htmlz prefers index",
                    {{"a.txt", "some text here"},
                     {"index.html",
                      "<html><head><title>Z</title></head><body><p>Hi there "
                      "reader</p></body></html>"},
                     {"b.fb2", kFb2Book}},
                    "index.html",
                    "HTML"},
        ZipBookCase{"first supported",
                    {{"readme.doc", "x"}, {"b.fb2", kFb2Book}},
                    "b.fb2",
                    "FictionBook (FB2)"},
        ZipBookCase{"nothing to open", {{"readme.doc", "x"}}, nullptr, nullptr}),
    [](const auto& p) { return TestCaseName(p.param.what); });

}  // namespace
