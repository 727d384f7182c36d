// A MOBI book loaded through the reader's view: its NCX index becomes the document's table of
// contents, its filepos links lead to anchors and its guide names where reading starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dom/KsContentsEntry.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomTreeDump.h"
#include "engine/view/KsDocView.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/MobiNavigationSample.h"

namespace {

// Members are destroyed in reverse order, so the view goes before dir and the book file is still
// there while the view is torn down. loaded carries the result out of Load.
struct LoadedBook {
    TempDir dir;
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    bool loaded = false;
};

void Load(const std::string& bytes, LoadedBook& book) {
    const std::string path = book.dir.file("book.mobi");
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    book.loaded = book.view->LoadDocument(U16(path.c_str()));
}

// The sample's NCX yields three entries in document order. "Part A" has level 2 under "Chapter
// One", and its position is an h3, while the level-1 entries point at h2 headings.
TEST(MobiNavigationView, TheNcxIndexIsTheTableOfContents) {
    const MarkedText marked = MobiNavigationSampleText();
    LoadedBook book;
    Load(WritePdbBook(MobiNavigationSampleRecipe(marked)), book);
    ASSERT_TRUE(book.loaded);
    ldomDocument& doc = *book.view->getDocument();
    std::vector<KsContentsEntry*> entries;
    doc.getToc()->flatten(entries);
    ASSERT_EQ(entries.size(), 3u);
    const char* titles[] = {"Chapter One", "Part A", "Chapter Two"};
    const int levels[] = {1, 2, 1};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(U8(entries[i]->getName()), titles[i]);
        EXPECT_EQ(entries[i]->getLevel(), levels[i]);
        ldomNode* node = entries[i]->getPosition().getNode();
        ASSERT_NE(node, nullptr) << titles[i];
        EXPECT_EQ(U8(node->name()), i == 1 ? "h3" : "h2");
        EXPECT_FALSE(entries[i]->getPath().Empty());
    }
    // The tree command's form lists them with their titles.
    const std::string dump = DumpTableOfContents(doc).CStr();
    EXPECT_NE(dump.find("Chapter One -> "), std::string::npos) << dump;
    EXPECT_NE(dump.find("  Part A -> "), std::string::npos) << dump;
}

// The sample's "START" mark is where its guide says reading starts. The view stores it as the
// property "#filepos" followed by that number, and the same text also resolves as a position, to
// an h2.
TEST(MobiNavigationView, LinksAndTheStartLeadToElements) {
    const MarkedText marked = MobiNavigationSampleText();
    LoadedBook book;
    Load(WritePdbBook(MobiNavigationSampleRecipe(marked)), book);
    ASSERT_TRUE(book.loaded);
    ldomDocument* doc = book.view->getDocument();
    const string16 start = book.view->getDocProps()->readTextOr("doc.start.link", string16());
    EXPECT_EQ(U8(start), "#filepos" + std::to_string(marked.marks.at("START")));
    ldomNode* startNode = ldomPosition::fromString(doc, start).getNode();
    ASSERT_NE(startNode, nullptr);
    EXPECT_EQ(U8(startNode->name()), "h2");
    // The tree holds links with internal targets where the book had filepos attributes.
    const std::string tree = DumpDocumentTree(*doc).CStr();
    EXPECT_NE(tree.find("href=\"#filepos" + std::to_string(marked.marks.at("C1")) + "\""),
              std::string::npos);
    EXPECT_NE(tree.find("href=\"#notes\""), std::string::npos);
    EXPECT_EQ(tree.find("filepos=\"" + std::to_string(marked.marks.at("C1"))), std::string::npos);
}

// A recipe with only text gives a document with no contents entries. readTextOr returns its empty
// default because no start link was stored.
TEST(MobiNavigationView, ABookWithoutNcxHasNoContentsAndNoStart) {
    PdbBookRecipe recipe;
    recipe.text = "<html><body><h1>Title</h1><p>Text.</p></body></html>";
    LoadedBook book;
    Load(WritePdbBook(recipe), book);
    ASSERT_TRUE(book.loaded);
    EXPECT_EQ(book.view->getDocument()->getToc()->getChildCount(), 0);
    EXPECT_TRUE(book.view->getDocProps()->readTextOr("doc.start.link", string16()).Empty());
}

}  // namespace
