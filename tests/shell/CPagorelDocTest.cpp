/*
 * Exercises CPagorelDoc, the shell's holder of one open book. OnOpenDocument loads a path into its
 * KsDocView at a given page size and reports Opened, Missing or Unreadable. The format is found
 * from the content rather than the file name. A missing path leaves the previous book and view
 * untouched, while an unreadable one still loads an error document and keeps the reason in
 * LoadError. CloseBook empties the view but keeps its settings, and it moves the closed book's
 * place into the reading history.
 */
#include "shell/CPagorelDoc.h"

#include <gtest/gtest.h>

#include "engine/dom/ldomDocument.h"
#include "tests/support/TestSupport.h"

namespace {

std::string SampleBook() {
    return SourceDir() + "/samples/alice-chapter1.mobi";
}

TEST(CPagorelDoc, OpensABookAndShowsItsTitle) {
    CPagorelDoc doc;
    EXPECT_FALSE(doc.IsLoaded());
    ASSERT_EQ(doc.OnOpenDocument(SampleBook(), 600, 800), CPagorelDoc::OpenResult::Opened);
    EXPECT_TRUE(doc.IsLoaded());
    // The title is the document's "doc.title" property converted to UTF-8, which is why it differs
    // from the file name.
    EXPECT_EQ(doc.GetTitle(), U8(doc.GetDocView().getDocProps()->readTextOr("doc.title", "")));
    EXPECT_NE(doc.GetTitle(), "alice-chapter1.mobi");
    EXPECT_FALSE(doc.GetTitle().empty());
    EXPECT_EQ(doc.LoadError(), "");
    EXPECT_EQ(doc.GetPathName(), SampleBook());
}

TEST(CPagorelDoc, AnyNameOpensByTheContent) {
    TempDir dir;
    // Copies of one book under an upper-case, foreign, missing and doubled extension all open,
    // since the content decides.
    for (const char* name : {"BOOK.MOBI", "book.bin", "book", "book.mobi.bak"}) {
        ASSERT_TRUE(WriteFileBytes(dir.file(name), ReadFileBytes(SampleBook())));
        CPagorelDoc doc;
        EXPECT_EQ(doc.OnOpenDocument(dir.file(name), 600, 800), CPagorelDoc::OpenResult::Opened)
            << name;
        EXPECT_EQ(doc.LoadError(), "") << name;
    }
}

TEST(CPagorelDoc, AMissingFileLeavesTheOpenBookAsItWas) {
    TempDir dir;
    CPagorelDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(SampleBook(), 600, 800), CPagorelDoc::OpenResult::Opened);
    KsDocView* before = &doc.GetDocView();
    const std::string title = doc.GetTitle();
    EXPECT_EQ(doc.OnOpenDocument(dir.file("gone.mobi"), 600, 800),
              CPagorelDoc::OpenResult::Missing);
    // A folder path with a trailing slash also counts as Missing, not as Unreadable.
    EXPECT_EQ(doc.OnOpenDocument(dir.path() + "/", 600, 800), CPagorelDoc::OpenResult::Missing);
    // The same view address shows the failed opens did not replace the view object.
    EXPECT_EQ(&doc.GetDocView(), before);
    EXPECT_EQ(doc.GetTitle(), title);
}

TEST(CPagorelDoc, ADamagedBookIsLoadedAsItsErrorDocumentWithTheReason) {
    TempDir dir;
    // 2000 bytes of 0x07 form no book, which gives Unreadable while the view still holds the error
    // document.
    ASSERT_TRUE(WriteFileBytes(dir.file("damaged.mobi"), std::string(2000, '\x07')));
    CPagorelDoc doc;
    EXPECT_EQ(doc.OnOpenDocument(dir.file("damaged.mobi"), 600, 800),
              CPagorelDoc::OpenResult::Unreadable);
    // "Loaded" means the view holds a document, which the error document is.
    EXPECT_TRUE(doc.IsLoaded());
    EXPECT_EQ(doc.LoadError().rfind("ERROR", 0), 0u) << doc.LoadError();
    // The title bar names the file, not the error.
    EXPECT_EQ(doc.GetTitle(), "damaged.mobi");
}

TEST(CPagorelDoc, AnArchiveWithoutABookShowsAnErrorPageToo) {
    TempDir dir;
    // A ZIP cut in the middle, and an empty file: the engine builds no document for them.
    const std::string zip = "PK\x03\x04\x14\x00\x00\x00\x08\x00" + std::string(20, '\x01');
    ASSERT_TRUE(WriteFileBytes(dir.file("cut.fb2.zip"), zip));
    ASSERT_TRUE(WriteFileBytes(dir.file("empty"), ""));
    for (const char* name : {"cut.fb2.zip", "empty"}) {
        CPagorelDoc doc;
        EXPECT_EQ(doc.OnOpenDocument(dir.file(name), 600, 800), CPagorelDoc::OpenResult::Unreadable)
            << name;
        EXPECT_TRUE(doc.IsLoaded()) << name;
        EXPECT_FALSE(doc.LoadError().empty()) << name;
        EXPECT_EQ(doc.GetTitle(), name);
    }
}

TEST(CPagorelDoc, ClosingTheBookEmptiesTheViewAndKeepsTheSettings) {
    CPagorelDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(SampleBook(), 600, 800), CPagorelDoc::OpenResult::Opened);
    // The font size is changed before closing, so the check after CloseBook can tell kept settings
    // from defaults.
    doc.GetDocView().stepFontSize(+1);
    const int size = doc.GetDocView().getFontSize();
    doc.CloseBook();
    EXPECT_FALSE(doc.IsLoaded());
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(doc.GetTitle(), "");
    EXPECT_EQ(doc.GetDocView().getFontSize(), size);
    // The closed book's place went to the history.
    EXPECT_EQ(doc.GetReadingHistory().count(), 1);
}

}  // namespace
