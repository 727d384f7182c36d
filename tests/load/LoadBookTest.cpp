/*
 * Checks LoadBook end to end on files written into a temporary folder. Each failure keeps its
 * LoadFailure kind and, for some kinds, a reason string; four of the six failure cases also return
 * a message document whose only property is its title. A successful FB2 load returns its document,
 * properties, contents, fonts and container together. KsDocView's LoadDocument must install the
 * same tree and properties as a direct LoadBook call made with the view's own options. Prop reads
 * one property as text, and LockedMobi builds an encrypted PDB book for both the table case and
 * the reason check.
 */
#include "engine/load/LoadBook.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/dom/KsContentsEntry.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomTreeDump.h"
#include "engine/load/DocFormat.h"
#include "engine/view/KsDocView.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/EpubWriter.h"
#include "tests/support/books/PdbBookWriter.h"
#include "tests/support/books/ZipWriter.h"

namespace {

// Returns "<missing>" both when the result has no property set and when the key is absent, so a
// failed comparison prints legibly instead of dereferencing null.
std::string Prop(const LoadResult& result, const char* key) {
    string16 value;
    if (!result.properties || !result.properties->readText(key, value)) return "<missing>";
    return U8(value);
}

std::string LockedMobi() {
    PdbBookRecipe recipe;
    recipe.text = "<html><body><p>secret</p></body></html>";
    // This recipe field is the only thing that sets this book apart from a readable one, and the
    // cases below expect LoadBook to refuse it as PdbRefused.
    recipe.encryption = 2;
    return WritePdbBook(recipe);
}

TEST(LoadBook, FailuresKeepTheirReasonBesideTheMessageDocument) {
    // title doubles as a switch: an empty literal means LoadBook must return no document, anything
    // else must match both the error title and the message document's doc.title. reason says only
    // whether error.reason must be non-empty.
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;  // empty: the file is not written
        LoadFailure failure;
        const char* title;  // empty: no document
        bool reason;
    };
    // The two size cases differ: 4 bytes is refused as TooSmall, while the 212-byte blob (12 +
    // 200) is long enough but matches no format. Neither of them sets a reason.
    const Case cases[] = {
        {"missing file", "missing.fb2", "", LoadFailure::NoFile, "", true},
        {"four bytes", "book.bin", "abcd", LoadFailure::TooSmall, "ERROR: Wrong document size",
         false},
        {"binary", "book.bin", std::string(12, '\x01') + std::string(200, '\x02'),
         LoadFailure::UnknownFormat, "ERROR: Unknown document format", false},
        {"encrypted MOBI", "locked.mobi", LockedMobi(), LoadFailure::PdbRefused,
         "ERROR: Error reading PDB format", true},
        {"EPUB without a package", "book.epub",
         MakeZip({{"mimetype", "application/epub+zip"}, {"OEBPS/a.html", "<p>x</p>"}}),
         LoadFailure::EpubUnreadable, "ERROR: Error reading EPUB format", true},
        {"archive without a book", "books.zip", MakeZip({{"readme.doc", "not a book at all"}}),
         LoadFailure::NoBookInArchive, "", true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The missing-file case has empty bytes, so nothing is written and LoadBook sees a path
        // that does not exist.
        if (!c.bytes.empty()) {
            ASSERT_TRUE(WriteFileBytes(dir.file(c.name), c.bytes));
        }
        // Each case gets its own TempDir, so a file from one case never reaches another, even
        // though two cases share the name book.bin.
        const LoadResult result = LoadBook(U16(dir.file(c.name).c_str()), LoadOptions());
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.error.failure, c.failure) << c.what;
        // Compares emptiness rather than wording, since only the encrypted MOBI's reason text is
        // checked, after the loop.
        EXPECT_EQ(result.error.reason.empty(), !c.reason) << c.what << ": " << result.error.reason;
        EXPECT_EQ(U8(result.error.title), c.title) << c.what;
        // An empty title literal marks the cases with no message document, so their checks stop
        // here.
        if (!*c.title) {
            EXPECT_EQ(result.document, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(result.document, nullptr) << c.what;
        // The message document's only property is its title.
        EXPECT_EQ(Prop(result, "doc.title"), c.title) << c.what;
        EXPECT_EQ(result.properties->count(), 1) << c.what;
        // Searches the dumped tree for the paragraph, so markup around it may change without
        // breaking the test.
        const std::string tree = DumpDocumentTree(*result.document).CStr();
        EXPECT_NE(tree.find("<p>Cannot open document</p>"), std::string::npos) << tree;
    }
    // Loads the encrypted MOBI again outside the table, because the table only checks that its
    // reason is non-empty.
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("locked.mobi"), LockedMobi()));
    EXPECT_NE(LoadBook(U16(dir.file("locked.mobi").c_str()), LoadOptions())
                  .error.reason.find("encrypted"),
              std::string::npos);
}

TEST(LoadBook, ABookComesWithItsPropertiesContentsAndContainer) {
    TempDir dir;
    // The two titled sections must become two top-level contents entries, and book-title feeds
    // doc.title.
    const std::string fb2 =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook><description><title-info>"
        "<book-title>Two Chapters</book-title><lang>en</lang></title-info></description><body>"
        "<section><title><p>One</p></title><p>First words.</p></section>"
        "<section><title><p>Two</p></title><p>Last words.</p></section></body></FictionBook>\n";
    ASSERT_TRUE(WriteFileBytes(dir.file("book.fb2"), fb2));
    const LoadResult result = LoadBook(U16(dir.file("book.fb2").c_str()), LoadOptions());
    ASSERT_TRUE(result.ok()) << result.error.reason;
    ASSERT_NE(result.document, nullptr);
    EXPECT_EQ(result.format, doc_format_fb2);
    // The result's property set is the very object the document holds, so an edit through either
    // one is seen through the other.
    EXPECT_EQ(result.document->getProps(), result.properties.Get());
    EXPECT_EQ(Prop(result, "doc.title"), "Two Chapters");
    EXPECT_EQ(Prop(result, "doc.file.name"), "book.fb2");
    EXPECT_EQ(Prop(result, "doc.file.format"), "FictionBook (FB2)");
    // The file is read as written, so streamSize equals the byte length of the FB2 text.
    EXPECT_EQ(result.streamSize, static_cast<int>(fb2.size()));
    // A plain file still gets a container but no archive container.
    EXPECT_NE(result.container, nullptr);
    EXPECT_EQ(result.archiveContainer, nullptr);
    ASSERT_NE(result.contents(), nullptr);
    EXPECT_EQ(result.contents()->getChildCount(), 2);
    // A book with no embedded fonts still yields a non-null, empty font list.
    ASSERT_NE(result.embeddedFonts(), nullptr);
    EXPECT_EQ(result.embeddedFonts()->length(), 0);
}

TEST(LoadBook, TheViewInstallsWhatTheLoadingMakes) {
    TempDir dir;
    const std::string html =
        "<html><head><title>Page</title></head><body><p>Words of the page."
        "</p></body></html>";
    ASSERT_TRUE(WriteFileBytes(dir.file("page.html"), html));
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    // Uses the view's own options, so both paths start from the same settings before their results
    // are compared.
    const LoadResult direct = LoadBook(U16(dir.file("page.html").c_str()), view->loadOptions());
    ASSERT_TRUE(view->LoadDocument(U16(dir.file("page.html").c_str())));
    EXPECT_EQ(view->getLoadError().failure, LoadFailure::None);
    EXPECT_EQ(view->getFormatId(), direct.format);
    EXPECT_EQ(std::string(DumpDocumentTree(*view->getDocument()).CStr()),
              std::string(DumpDocumentTree(*direct.document).CStr()));
    // Walks only the direct load's properties. Each one must appear in the view with the same
    // text, and the view may hold extra ones.
    for (int i = 0; i < direct.properties->count(); ++i)
        EXPECT_EQ(U8(view->getDocProps()->readTextOr(direct.properties->nameAt(i).CStr(),
                                                     string16("<missing>"))),
                  U8(direct.properties->valueAt(i)))
            << direct.properties->nameAt(i).CStr();

    // This failure clears the page loaded just before, so the view has no document afterwards.
    EXPECT_FALSE(view->LoadDocument(U16(dir.file("missing.html").c_str())));
    EXPECT_EQ(view->getLoadError().failure, LoadFailure::NoFile);
    EXPECT_EQ(view->getDocument(), nullptr);

    // A failure after a book says nothing of that book's format.
    ASSERT_TRUE(view->LoadDocument(U16(dir.file("page.html").c_str())));
    // Four bytes again trips TooSmall, and the format reads doc_format_none rather than the HTML
    // format left from the previous load.
    ASSERT_TRUE(WriteFileBytes(dir.file("tiny.txt"), "abcd"));
    EXPECT_FALSE(view->LoadDocument(U16(dir.file("tiny.txt").c_str())));
    EXPECT_EQ(view->getLoadError().failure, LoadFailure::TooSmall);
    EXPECT_EQ(view->getFormatId(), doc_format_none);
}

}  // namespace
