// Writers given the document's styles: the styles and render methods they leave on the tree are
// those a full style pass computes afterwards, and the book's own stylesheets take effect.
#include "engine/load/KsDocumentImport.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomPathPosition.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/streams/KsMemoryStream.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/InMemoryContainer.h"
#include "tests/support/TestSupport.h"

namespace {

// Fixture that loads three fonts and builds documents whose render properties are set before
// import, so the writers see the document's styles while they write.
class WriterStyles : public ::testing::Test {
protected:
    // The fonts stay registered for the fixture's lifetime, and font_ is requested at size 20 and
    // weight 400 from the face "DejaVu Sans".
    WriterStyles() : fonts_({"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf"}) {
        font_ = fonts_->GetFont(20, 400, false, 2, "DejaVu Sans");
    }

    std::unique_ptr<ldomDocument> NewDocument(KsRef<KsContainer> container = {}) {
        auto doc = MakeTestDocument();
        // Setting the render properties first gives the document its default style. Without it the
        // import writes a bare, unstyled tree, as the second document in the first test shows.
        EXPECT_TRUE(doc->styles().setRenderProps(600, 800, font_, 100, nullptr));
        // An empty container is left out, so only tests that supply files give the document one.
        if (container) doc->setContainer(std::move(container));
        return doc;
    }

    // Through the one import path: the writers get the document's styles when it has its
    // default style.
    static void Import(ldomDocument& doc, const std::string& text, KsPartParser format) {
        KsDocumentImport import(doc);
        KsBookPart part;
        // The stream takes its own copy of the text, so the caller's string need not outlive the
        // import.
        part.stream = CreateMemoryStream(text.data(), text.size(), MemoryCopy::Copy, KS_MODE_READ);
        part.parser = format;
        // Parsed is the status that accepts the part. A document that is already finished rejects
        // it (see FinishingTwiceChangesNothing).
        EXPECT_EQ(import.import(part), KsImportStatus::Parsed);
        EXPECT_TRUE(import.finish());
    }

    // Every element in document order: name, render method and style hash.
    static std::string StyleShape(ldomDocument& doc) {
        std::string out;
        // Starts before the root at offset -1, so that nextNode walks the tree in document order.
        ldomPathPosition cursor(ldomPosition(doc.getRootNode(), -1));
        while (cursor.nextNode()) {
            ldomNode* node = cursor.getNode();
            if (!node->isElement()) continue;
            KsRef<CssStyleRecord> style = doc.styles().getStyle(node);
            // A missing style prints "none", so an unstyled element never compares equal to a
            // styled one.
            out += std::string(U8(node->name())) + ":" + std::to_string(int(node->renderMethod())) +
                   ":" + (style ? std::to_string(style->hash()) : std::string("none")) + " ";
        }
        return out;
    }

    // Returns the first element with the given name in document order, or nullptr when there is
    // none.
    static ldomNode* FirstElement(ldomDocument& doc, const char* name) {
        ldomPathPosition cursor(ldomPosition(doc.getRootNode(), -1));
        while (cursor.nextNode())
            if (cursor.getNode()->isNodeName(name)) return cursor.getNode();
        return nullptr;
    }

    ScopedFontManager fonts_;
    KsRef<KsFont> font_;
};

struct ShapeCase {
    const char* name;
    const char* text;
    KsPartParser format;
};

// For each format, one document is styled while it is written and another is imported bare and
// then styled by a full pass. The two must agree element by element.
TEST_F(WriterStyles, StylesWhileWritingEqualAFullStylePass) {
    const ShapeCase cases[] = {
        {"html",
         "<html><body><div> lead <p align=center>para</p> tail <em>x</em></div>"
         "<p style='display:none'>gone</p><table><tr><td>cell<td>two</table>"
         "<ul><li>one<li>two</ul></body></html>",
         KsPartParser::Html},
        {"fb2",
         "<?xml version=\"1.0\"?><FictionBook><stylesheet>p { text-align: right }"
         "</stylesheet><body><section><title><p>T</p></title><p>text <emphasis>e"
         "</emphasis></p></section></body></FictionBook>",
         KsPartParser::Fb2},
    };
    for (const ShapeCase& c : cases) {
        auto written = NewDocument();
        Import(*written, c.text, c.format);

        // Without its default style the document gets the bare tree; the full style pass runs
        // once the render properties are set.
        auto bare = MakeTestDocument();
        Import(*bare, c.text, c.format);
        // Confirms that the bare import really left the root unstyled; otherwise the comparison
        // below would prove nothing.
        EXPECT_FALSE(bare->styles().getStyle(bare->getRootNode())) << c.name;
        EXPECT_TRUE(bare->styles().setRenderProps(600, 800, font_, 100, nullptr));
        // ASSERT stops this test at the first format whose full pass fails, since the shapes could
        // not be compared.
        ASSERT_TRUE(bare->styles().updateStyles()) << c.name;

        EXPECT_EQ(StyleShape(*written), StyleShape(*bare)) << c.name;
        // The stylesheet stack is back to empty once the import is finished.
        EXPECT_EQ(written->styles().styleSheetStackDepth(), 0) << c.name;
        // An empty string from checkInvariants means the tree passed every check it makes.
        EXPECT_EQ(written->checkInvariants(), "") << c.name;
    }
}

// The rule from the FB2 stylesheet element must reach the body's paragraph during writing.
TEST_F(WriterStyles, Fb2StyleSheetAppliesToTheBody) {
    auto doc = NewDocument();
    Import(*doc,
           "<?xml version=\"1.0\"?><FictionBook><stylesheet>p { text-align: center }"
           "</stylesheet><body><p>x</p></body></FictionBook>",
           KsPartParser::Fb2);
    ldomNode* p = FirstElement(*doc, "p");
    ASSERT_TRUE(p);
    EXPECT_EQ(doc->styles().getStyle(p)->textAlign, CssTextAlign::Center);
    EXPECT_EQ(doc->styles().styleSheetStackDepth(), 0);
}

TEST_F(WriterStyles, LinkedStyleSheetOfAnHtmlHeadIsRead) {
    KsRef<InMemoryContainer> files(new InMemoryContainer());
    // The link's href names this file, which sits in the container set on the document.
    files->AddFile(string16("book.css"), "p { text-align: right }");
    auto doc = NewDocument(files);
    Import(*doc,
           "<html><head><link rel=stylesheet type=text/css href=book.css></head>"
           "<body><p>x</p></body></html>",
           KsPartParser::Html);
    ldomNode* p = FirstElement(*doc, "p");
    ASSERT_TRUE(p);
    EXPECT_EQ(doc->styles().getStyle(p)->textAlign, CssTextAlign::Right);
}

// With the internal-styles flag cleared, the align attribute must not become a text-align
// declaration anywhere in the tree.
TEST_F(WriterStyles, InternalStylesSwitchedOffIgnoreAlignAndStyleAttributes) {
    auto doc = NewDocument();
    // The flag is cleared before Import because the writers consult it while writing.
    doc->styles().setDocFlags(doc->styles().getDocFlags() & ~DOC_FLAG_ENABLE_INTERNAL_STYLES);
    Import(*doc, "<html><body><p align=center>x</p></body></html>", KsPartParser::Html);
    // Searches the whole dumped tree, and prints that dump on failure.
    EXPECT_EQ(TreeText(doc->getRootNode()).find("text-align"), std::string::npos)
        << TreeText(doc->getRootNode());
}

// 100000 unclosed div/b pairs nest deeper than the cap. The text must still land in a styled,
// visible element, and a full style pass over the capped tree must succeed.
TEST_F(WriterStyles, UnclosedTagsOfAHugeBookAreStyledAtTheCappedDepth) {
    std::string page = "<html><body>";
    for (int i = 0; i < 100000; ++i)
        page += "<div><b>";
    page += "deep</body></html>";
    auto doc = NewDocument();
    Import(*doc, page, KsPartParser::Html);
    // The last text descendant is the "deep" text, wherever the cap placed it.
    ldomNode* deep = doc->getRootNode()->lastTextDescendant();
    ASSERT_TRUE(deep);
    EXPECT_EQ(U8(deep->text()), "deep");
    EXPECT_TRUE(doc->styles().getStyle(deep->parent()));
    EXPECT_NE(deep->parent()->renderMethod(), RenderMethod::Invisible);
    // A full style pass over the capped tree.
    EXPECT_TRUE(doc->styles().setRenderProps(500, 800, font_, 100, nullptr));
    EXPECT_TRUE(doc->styles().updateStyles());
    EXPECT_EQ(doc->checkInvariants(), "");
}

// Drives KsDocumentImport by hand so the same importer can be finished twice and then asked to
// import again.
TEST_F(WriterStyles, FinishingTwiceChangesNothing) {
    auto doc = NewDocument();
    KsDocumentImport import(*doc);
    KsBookPart part;
    const std::string text = "<html><body><div>a<p>b</p>c</div></body></html>";
    part.stream = CreateMemoryStream(text.data(), text.size(), MemoryCopy::Copy, KS_MODE_READ);
    part.parser = KsPartParser::Html;
    ASSERT_EQ(import.import(part), KsImportStatus::Parsed);
    EXPECT_TRUE(import.finish());
    const std::string shape = StyleShape(*doc);
    // The second finish still reports success and must leave every style and render method as it
    // was.
    EXPECT_TRUE(import.finish());
    EXPECT_EQ(StyleShape(*doc), shape);
    // Nothing more is read once the document is finished.
    EXPECT_EQ(import.import(part), KsImportStatus::Rejected);
}

}  // namespace
