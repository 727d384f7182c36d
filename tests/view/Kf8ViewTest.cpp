// KF8 books loaded through the reader's view: the parts merged into one document with their
// links, stylesheets, images and contents; joint files read their KF8 part, or their MOBI 6
// part when the KF8 part is damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dom/KsContentsEntry.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomTreeDump.h"
#include "engine/dom/ldomXRange.h"
#include "engine/view/KsDocView.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/Kf8SampleBook.h"
#include "tests/support/books/PdbBookWriter.h"

namespace {

// Owns a temporary folder for the book file and a view. Prop returns an empty string for a missing
// key, and loaded holds the result of LoadDocument.
struct LoadedBook {
    TempDir dir;
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    bool loaded = false;
    std::string Prop(const char* key) const {
        return U8(view->getDocProps()->readTextOr(key, string16()));
    }
    // The whole document's text, taken from a range over the root node with the words joined by
    // spaces.
    std::string Text() const {
        ldomDocument* doc = view->getDocument();
        return U8(ldomXRange::ofNode(doc->getRootNode()).getRangeText(' '));
    }
};

// The bytes are written to an .azw3 file because LoadDocument takes a path. A failed ASSERT here
// returns only from this helper, so loaded stays false.
void Load(const std::string& bytes, LoadedBook& book) {
    const std::string path = book.dir.file("book.azw3");
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    book.loaded = book.view->LoadDocument(U16(path.c_str()));
}

// Builds one file that holds both the MOBI 6 text and the sample's KF8 part; damageKf8 breaks the
// KF8 part's first index.
std::string JointFile(bool damageKf8) {
    Kf8BookRecipe recipe = Kf8SampleRecipe();
    recipe.joint = true;
    recipe.mobi6Text = "<html><body><p>The MOBI 6 text of the book.</p></body></html>";
    std::string file = WriteKf8Book(recipe);
    if (damageKf8) {
        // The first INDX record of the KF8 part is its skeleton index.
        const size_t skeleton = file.find("INDX");
        // Changing one byte of the tag is enough to make that index unreadable.
        file[skeleton] = 'X';
    }
    return file;
}

TEST(Kf8View, PartsMergeIntoOneDocumentWithTheirContents) {
    LoadedBook book;
    Load(WriteKf8Book(Kf8SampleRecipe()), book);
    ASSERT_TRUE(book.loaded);
    EXPECT_EQ(book.Prop("doc.file.format"), "KF8");
    EXPECT_EQ(book.Prop("doc.title"), "The KF8 Sample");
    EXPECT_EQ(book.Prop("doc.authors"), "Sample Author");
    EXPECT_EQ(book.Prop("doc.cover.file"), "mobi_image_0");
    const std::string text = book.Text();
    EXPECT_NE(text.find("Chapter One"), std::string::npos) << text;
    EXPECT_NE(text.find("The note."), std::string::npos) << text;

    ldomDocument* doc = book.view->getDocument();
    std::vector<KsContentsEntry*> entries;
    doc->getToc()->flatten(entries);
    // Three entries: two top-level chapters and one nested section. Each resolves to a heading
    // whose text equals its title.
    ASSERT_EQ(entries.size(), 3u);
    const char* titles[] = {"Chapter One", "Section", "Notes"};
    const char* elements[] = {"h1", "h2", "h1"};
    const int levels[] = {1, 2, 1};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(U8(entries[i]->getName()), titles[i]);
        EXPECT_EQ(entries[i]->getLevel(), levels[i]);
        ldomNode* node = entries[i]->getPosition().getNode();
        ASSERT_NE(node, nullptr) << titles[i];
        EXPECT_EQ(U8(node->name()), elements[i]);
        EXPECT_EQ(U8(ldomXRange::ofNode(node).getRangeText()), titles[i]);
    }
    // Links between the parts lead to the elements they named.
    const std::string tree = DumpDocumentTree(*doc).CStr();
    // A link between parts becomes an id prefixed with its part, here part0000_c1.
    EXPECT_NE(tree.find("href=\"#part0000_c1\""), std::string::npos) << tree;
    // A link whose target had no id gets a generated kindle_pos id in the second part. Its value
    // is cut out of the dump and resolved back to a node.
    const size_t note = tree.find("href=\"#part0001_kindle_pos_");
    ASSERT_NE(note, std::string::npos) << tree;
    // note + 6 skips the six characters of href=" to reach the value, which ends at the next
    // quote.
    const std::string target = tree.substr(note + 6, tree.find('"', note + 6) - note - 6);
    ldomNode* noteNode = ldomPosition::fromString(doc, U16(target.c_str())).getNode();
    ASSERT_NE(noteNode, nullptr) << target;
    EXPECT_EQ(U8(ldomXRange::ofNode(noteNode).getRangeText()), "The note. Back");
    EXPECT_EQ(book.Prop("doc.start.link"), "#part0000_c1");
    // No kindle: reference survives the merge, so every internal link in the dump was rewritten.
    EXPECT_EQ(tree.find("kindle:"), std::string::npos);
}

// The font a stylesheet flow names in its @font-face rule is the book's embedded font, read from
// its FONT record (obfuscated and compressed in the sample).
TEST(Kf8View, TheFontOfAStylesheetFlowIsTheBooksEmbeddedFont) {
    LoadedBook book;
    Load(WriteKf8Book(Kf8SampleRecipe()), book);
    ASSERT_TRUE(book.loaded);
    ldomDocument* doc = book.view->getDocument();
    KsEmbeddedFontList& fonts = doc->getEmbeddedFontList();
    ASSERT_EQ(fonts.length(), 1);
    // The sample's one font is registered under the face Sample, neither bold nor italic.
    const KsEmbeddedFont& font = *fonts.begin();
    EXPECT_EQ(std::string(font.face.CStr()), "Sample");
    EXPECT_FALSE(font.bold);
    EXPECT_FALSE(font.italic);
    KsRef<KsStream> stream = doc->getContainer()->OpenStream(font.url, KS_MODE_READ);
    ASSERT_TRUE(stream) << U8(font.url);
    EXPECT_EQ(ReadStreamBytes(*stream), Kf8SampleFont());
}

TEST(Kf8View, AJointFileOpensItsKf8Part) {
    LoadedBook book;
    Load(JointFile(false), book);
    ASSERT_TRUE(book.loaded);
    EXPECT_EQ(book.Prop("doc.file.format"), "KF8");
    EXPECT_NE(book.Text().find("Chapter One"), std::string::npos);
    EXPECT_EQ(book.Text().find("MOBI 6 text"), std::string::npos);
}

TEST(Kf8View, AJointFileWithADamagedKf8PartShowsItsMobi6Text) {
    CapturedLog log;
    LoadedBook book;
    Load(JointFile(true), book);
    ASSERT_TRUE(book.loaded);
    // The test only checks that the format is not KF8, and leaves the fallback's exact name open.
    EXPECT_NE(book.Prop("doc.file.format"), "KF8");
    EXPECT_NE(book.Text().find("The MOBI 6 text of the book."), std::string::npos);
    EXPECT_GT(log.count("its MOBI 6 text is shown"), 0);
}

TEST(Kf8View, ADamagedKf8OnlyBookIsAnErrorDocument) {
    std::string file = WriteKf8Book(Kf8SampleRecipe());
    // With no MOBI 6 part there is nothing to fall back to, so breaking the index fails the load
    // and leaves the PDB error document.
    file[file.find("INDX")] = 'X';
    LoadedBook book;
    Load(file, book);
    EXPECT_FALSE(book.loaded);
    EXPECT_EQ(book.Prop("doc.title"), "ERROR: Error reading PDB format");
}

}  // namespace
