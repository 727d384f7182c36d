// Books of every format the reader opens, small and large (above the 64 KiB at which loading
// first consults the document cache), loaded through the view with the shipped fonts: every
// element gets its computed style, its font and a render method that matches its display, and a
// heading looks as the stylesheet says next to a paragraph.
#include <gtest/gtest.h>

#include <string>

#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomPathPosition.h"
#include "engine/view/KsDocView.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TcrEncoder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/PdbBookWriter.h"

namespace {

// The small book stays below the 64 KiB threshold and the large one goes well past it, so each
// format is loaded both with and without the document-cache lookup.
constexpr size_t kSmallBytes = 3000;
constexpr size_t kLargeBytes = 150000;  // above the 65536 bytes of the cache lookup

// The test finds both strings by the start of their text; kParagraph opens only the first
// paragraph, so it names exactly one element.
const char kHeading[] = "Chapter One";
const char kParagraph[] = "The rabbit hole went straight on like a tunnel for some way";

// Paragraphs after the heading until the text has `bytes` bytes; `wrap` makes one paragraph.
template <typename Wrap>
std::string Paragraphs(size_t bytes, Wrap wrap) {
    // Paragraphs are added until the wrapped text reaches `bytes`, so the result runs a little
    // past it; the markup around the paragraphs is not counted. With the "<p>" wrapper the first
    // comes out as "<p>The rabbit hole ... some way 0.</p>\n", and every later one starts "and
    // then dipped suddenly down" with its own number.
    std::string out;
    for (int i = 0; out.size() < bytes; ++i)
        out +=
            wrap(std::string(i == 0 ? kParagraph : "and then dipped suddenly down, so suddenly") +
                 " " + std::to_string(i) + ".");
    return out;
}

// The heading is the p of the section's title, and no namespace is declared on FictionBook.
std::string Fb2(size_t bytes) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook><description><title-info>"
           "<book-title>Alice</book-title></title-info></description><body><section><title><p>" +
           std::string(kHeading) + "</p></title>" +
           Paragraphs(bytes, [](const std::string& p) { return "<p>" + p + "</p>\n"; }) +
           "</section></body></FictionBook>\n";
}

std::string Html(size_t bytes, const char* head) {
    return std::string("<html><head><title>Alice</title>") + head + "</head><body><h2>" + kHeading +
           "</h2>\n" +
           Paragraphs(bytes, [](const std::string& p) { return "<p>" + p + "</p>\n"; }) +
           "</body></html>\n";
}

// MOBI text: the heading in bold, as books made by converters have it.
std::string MobiHtml(size_t bytes) {
    return std::string("<html><head></head><body><h2><b>") + kHeading + "</b></h2>\n" +
           Paragraphs(bytes, [](const std::string& p) { return "<p>" + p + "</p>\n"; }) +
           "</body></html>\n";
}

// The heading line stands between blank lines and each paragraph is indented four spaces; the test
// then expects that line to come out bigger or bolder than the paragraphs.
std::string Text(size_t bytes) {
    return std::string("\n\n") + kHeading + "\n\n\n" +
           Paragraphs(bytes, [](const std::string& p) { return "    " + p + "\n"; });
}

// Enough escapes in every paragraph for the text to be recognised as PML.
std::string Pml(size_t bytes) {
    // The heading sits between \x marks, and every paragraph ends in a \b pair and a blank line.
    return std::string("\\x") + kHeading + "\\x\n" +
           Paragraphs(bytes, [](const std::string& p) { return p + " \\band on\\b.\n\n"; });
}

// Puts `text` into a PDB container of the given kind, through the same recipe for every kind.
std::string PdbBook(PdbBookKind kind, const std::string& text) {
    PdbBookRecipe recipe;
    recipe.kind = kind;
    recipe.text = text;
    return WritePdbBook(recipe);
}

// `make` returns the whole file for a target text size, ready to be written to `fileName`.
struct BookCase {
    const char* format;
    const char* fileName;
    std::string (*make)(size_t bytes);
};

// TCR encodes the plain text, PalmDOC carries the plain text, eReader carries PML, and MOBI
// carries the bold-heading HTML; only the HTML case links the stylesheet.
const BookCase kBooks[] = {
    {"FB2", "alice.fb2", Fb2},
    {"HTML", "alice.html",
     [](size_t n) {
         return Html(n, "<link rel=\"stylesheet\" type=\"text/css\" href=\"alice.css\">");
     }},
    {"TXT", "alice.txt", Text},
    {"PML", "alice.pml", Pml},
    {"TCR", "alice.tcr", [](size_t n) { return TcrEncode(Text(n)); }},
    {"MOBI", "alice.mobi", [](size_t n) { return PdbBook(PdbBookKind::Mobi, MobiHtml(n)); }},
    {"PalmDOC", "alice.pdb", [](size_t n) { return PdbBook(PdbBookKind::PalmDoc, Text(n)); }},
    {"eReader", "alice-ereader.pdb",
     [](size_t n) { return PdbBook(PdbBookKind::EReader, Pml(n)); }},
};

// The innermost element whose text starts with `text`.
ldomNode* ElementWithText(ldomDocument& doc, const char* text) {
    // The walk starts before the root and visits nodes in document order; the first text node
    // whose text begins with `text` gives its parent. In the MOBI book "Chapter One" lies inside
    // <b>, so the b is returned, not the h2.
    ldomPathPosition cursor(ldomPosition(doc.getRootNode(), -1));
    while (cursor.nextNode()) {
        ldomNode* node = cursor.getNode();
        if (node->isText() && U8(node->text()).find(text) == 0) return node->parent();
    }
    return nullptr;
}

// Looks at the element and each ancestor up to the root, but not the root itself; an element with
// no style record is not counted as hidden.
bool HiddenByDisplay(ldomDocument& doc, ldomNode* element) {
    for (ldomNode* e = element; e && !e->isRoot(); e = e->parent())
        if (KsRef<CssStyleRecord> style = doc.styles().getStyle(e);
            style && style->display == CssDisplay::None)
            return true;
    return false;
}

class DocViewStyles : public ::testing::TestWithParam<BookCase> {
protected:
    ScopedFontManager fonts_{AllShippedFonts()};
};

TEST_P(DocViewStyles, EveryElementIsStyledWhateverTheSize) {
    const BookCase& book = GetParam();
    // Each size is written into its own temporary directory and loaded by a fresh view.
    for (size_t bytes : {kSmallBytes, kLargeBytes}) {
        SCOPED_TRACE(std::string(book.format) + " of " + std::to_string(bytes) + " bytes");
        TempDir dir;
        const std::string file = book.make(bytes);
        ASSERT_TRUE(WriteFileBytes(dir.file(book.fileName), file));
        // The stylesheet is written for every format, but only the HTML book links to it.
        ASSERT_TRUE(
            WriteFileBytes(dir.file("alice.css"), "h2 { font-size: 150%; font-weight: bold }"));
        KsRef<KsDocView> view = MakeRef<KsDocView>();
        ASSERT_TRUE(view->LoadDocument(U16(dir.file(book.fileName).c_str())));
        ldomDocument& doc = *view->getDocument();

        int elements = 0;
        // Every element needs a style and a font; only those not hidden through display: none must
        // also have a render method other than Invisible.
        ldomPathPosition cursor(ldomPosition(doc.getRootNode(), -1));
        while (cursor.nextNode()) {
            ldomNode* element = cursor.getNode();
            if (!element->isElement()) continue;
            ++elements;
            const std::string name = U8(element->name());
            ASSERT_TRUE(doc.styles().getStyle(element)) << name;
            ASSERT_TRUE(doc.styles().getFont(element)) << name;
            if (!HiddenByDisplay(doc, element)) {
                EXPECT_NE(element->renderMethod(), RenderMethod::Invisible) << name;
            }
        }
        // More than three elements shows the body came in, not just an empty frame.
        EXPECT_GT(elements, 3);
        EXPECT_TRUE(doc.styles().getStyle(doc.getRootNode()));

        ldomNode* heading = ElementWithText(doc, kHeading);
        ldomNode* paragraph = ElementWithText(doc, kParagraph);
        ASSERT_TRUE(heading);
        ASSERT_TRUE(paragraph);
        KsRef<KsFont> headingFont = doc.styles().getFont(heading);
        KsRef<KsFont> paragraphFont = doc.styles().getFont(paragraph);
        // Either a larger size or a heavier weight is enough. For MOBI the element found is the b
        // inside the h2, so its weight alone can be what makes the difference.
        EXPECT_TRUE(headingFont->getSize() > paragraphFont->getSize() ||
                    headingFont->getWeight() > paragraphFont->getWeight())
            << U8(heading->name()) << " " << headingFont->getSize() << "/"
            << headingFont->getWeight() << " against " << U8(paragraph->name()) << " "
            << paragraphFont->getSize() << "/" << paragraphFont->getWeight();
        EXPECT_EQ(paragraph->renderMethod(), RenderMethod::Final) << U8(paragraph->name());
        // An empty string means the document's own check found no broken invariant.
        EXPECT_EQ(doc.checkInvariants(), "");
    }
}

// Each case is named by its format, so the formats in kBooks must differ.
INSTANTIATE_TEST_SUITE_P(Formats, DocViewStyles, ::testing::ValuesIn(kBooks),
                         [](const ::testing::TestParamInfo<BookCase>& param) {
                             return std::string(param.param.format);
                         });

}  // namespace

namespace {

// Only FictionBook note references are raised and made small; the links of HTML books (their
// contents and cross references) keep the size and line of their text.
TEST(DocViewLinkStyles, OnlyNoteLinksAreRaised) {
    // Of the three books only the first marks its link as a note, with type="note"; the plain
    // FictionBook link and the HTML contents link must both keep their text's line and size.
    ScopedFontManager fonts(AllShippedFonts());
    struct Case {
        const char* fileName;
        const char* bytes;
        bool raised;
    };
    const Case cases[] = {
        {"note.fb2",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook "
         "xmlns:l=\"http://www.w3.org/1999/xlink\"><body><section><p>Text<a l:href=\"#n1\" "
         "type=\"note\">linktext</a> more</p></section></body><body name=\"notes\"><section "
         "id=\"n1\"><p>Note</p></section></body></FictionBook>\n",
         true},
        {"link.fb2",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook "
         "xmlns:l=\"http://www.w3.org/1999/xlink\"><body><section><p>Text <a "
         "l:href=\"#s2\">linktext</a> more</p></section><section id=\"s2\"><p>Two</p></section>"
         "</body></FictionBook>\n",
         false},
        {"contents.html",
         "<html><body><p>Contents: <a href=\"#c1\">linktext</a></p><h2 id=\"c1\">One</h2>"
         "<p>Text</p></body></html>\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.file(c.fileName), c.bytes));
        KsRef<KsDocView> view = MakeRef<KsDocView>();
        ASSERT_TRUE(view->LoadDocument(U16(dir.file(c.fileName).c_str())));
        ldomDocument& doc = *view->getDocument();
        // "linktext" begins the text inside the a, so the a itself is found and then compared with
        // its parent's font.
        ldomNode* link = ElementWithText(doc, "linktext");
        ASSERT_TRUE(link);
        ASSERT_EQ(U8(link->name()), "a");
        KsRef<KsFont> linkFont = doc.styles().getFont(link);
        KsRef<KsFont> textFont = doc.styles().getFont(link->parent());
        ASSERT_TRUE(linkFont && textFont);
        KsRef<CssStyleRecord> style = doc.styles().getStyle(link);
        // For a note link both the super alignment and the smaller font must hold; for the other
        // links neither may.
        EXPECT_EQ(style->verticalAlign == CssVerticalAlign::Super, c.raised);
        EXPECT_EQ(linkFont->getSize() < textFont->getSize(), c.raised)
            << linkFont->getSize() << " against " << textFont->getSize();
    }
}

}  // namespace

namespace {

// A FictionBook citation is a block; HTML's cite and code name a work or a piece of code inside
// a sentence and stay in its line.
TEST(DocViewInlineStyles, CiteAndCodeStayInTheirLineInHtml) {
    // In the FictionBook citation "linktext" lies inside a p, so the p is the element found and it
    // must be a block; HTML cite and code, even inside an li, and FictionBook code must stay
    // inline.
    ScopedFontManager fonts(AllShippedFonts());
    struct Case {
        const char* fileName;
        const char* bytes;
        const char* element;
        CssDisplay display;
    };
    const Case cases[] = {
        {"cite.fb2",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook><body><section><p>Before</p>"
         "<cite><p>linktext</p></cite></section></body></FictionBook>\n",
         "p", CssDisplay::Block},
        {"cite.html", "<html><body><p>Read <cite>linktext</cite>, twice.</p></body></html>\n",
         "cite", CssDisplay::Inline},
        {"cite-li.html", "<html><body><ul><li>A, <cite>linktext</cite>.</li></ul></body></html>\n",
         "cite", CssDisplay::Inline},
        {"code.html", "<html><body><p>Call <code>linktext</code> now.</p></body></html>\n", "code",
         CssDisplay::Inline},
        {"code.fb2",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook><body><section><p>Call "
         "<code>linktext</code> now.</p></section></body></FictionBook>\n",
         "code", CssDisplay::Inline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.file(c.fileName), c.bytes));
        KsRef<KsDocView> view = MakeRef<KsDocView>();
        ASSERT_TRUE(view->LoadDocument(U16(dir.file(c.fileName).c_str())));
        ldomDocument& doc = *view->getDocument();
        ldomNode* node = ElementWithText(doc, "linktext");
        ASSERT_TRUE(node);
        ASSERT_EQ(U8(node->name()), c.element);
        // The display is the one the document settled on for the node.
        EXPECT_EQ(doc.nodeDisplay(node), c.display);
    }
}

}  // namespace
