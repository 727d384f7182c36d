#include "shell/CPagorelDoc.h"

#include <gtest/gtest.h>

#include "engine/dom/ldomDocument.h"
#include "tests/support/TestSupport.h"

namespace {

std::string SampleBook() {
    return SourceDir() + "/samples/alice-chapter1.mobi";
}

TEST(CPagorelDoc, OpensABook) {
    CPagorelDoc doc;
    EXPECT_FALSE(doc.IsLoaded());
    ASSERT_EQ(doc.OnOpenDocument(SampleBook(), 600, 800), CPagorelDoc::OpenResult::Opened);
    EXPECT_TRUE(doc.IsLoaded());
    EXPECT_EQ(doc.GetTitle(), "alice-chapter1.mobi");
    EXPECT_EQ(doc.GetPathName(), SampleBook());
}

TEST(CPagorelDoc, ExtensionIsComparedInLowerCase) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("BOOK.MOBI"), ReadFileBytes(SampleBook())));
    CPagorelDoc doc;
    EXPECT_EQ(doc.OnOpenDocument(dir.file("BOOK.MOBI"), 600, 800), CPagorelDoc::OpenResult::Opened);
    EXPECT_TRUE(doc.IsLoaded());
}

TEST(CPagorelDoc, ARefusedFileLeavesTheOpenBookAsItWas) {
    TempDir dir;
    for (const char* name : {"book.lit", "book", "book.mobi.bak"})
        ASSERT_TRUE(WriteFileBytes(dir.file(name), ReadFileBytes(SampleBook())));
    CPagorelDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(SampleBook(), 600, 800), CPagorelDoc::OpenResult::Opened);
    KsDocView* before = &doc.GetDocView();
    for (const char* name : {"book.lit", "book", "book.mobi.bak"}) {
        EXPECT_EQ(doc.OnOpenDocument(dir.file(name), 600, 800), CPagorelDoc::OpenResult::Refused)
            << name;
        EXPECT_EQ(&doc.GetDocView(), before);
        EXPECT_TRUE(doc.IsLoaded());
        EXPECT_EQ(doc.GetPathName(), SampleBook());
    }
}

TEST(CPagorelDoc, AMissingFileLeavesTheOpenBookAsItWas) {
    TempDir dir;
    CPagorelDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(SampleBook(), 600, 800), CPagorelDoc::OpenResult::Opened);
    KsDocView* before = &doc.GetDocView();
    EXPECT_EQ(doc.OnOpenDocument(dir.file("gone.mobi"), 600, 800),
              CPagorelDoc::OpenResult::Missing);
    EXPECT_EQ(doc.OnOpenDocument(dir.path() + "/", 600, 800), CPagorelDoc::OpenResult::Refused);
    EXPECT_EQ(&doc.GetDocView(), before);
    EXPECT_EQ(doc.GetTitle(), "alice-chapter1.mobi");
}

TEST(CPagorelDoc, ADamagedBookIsLoadedAsItsErrorDocument) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("damaged.mobi"), std::string(2000, '\x07')));
    CPagorelDoc doc;
    EXPECT_EQ(doc.OnOpenDocument(dir.file("damaged.mobi"), 600, 800),
              CPagorelDoc::OpenResult::Opened);
    // "Loaded" means the view holds a document, which the error document is.
    EXPECT_TRUE(doc.IsLoaded());
    EXPECT_EQ(U8(doc.GetDocView().getDocProps()->readTextOr("doc.title", "")).rfind("ERROR", 0),
              0u);
}

}  // namespace
