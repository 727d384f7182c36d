// The one import path: texts of one part with a known or detected parser, and books of several
// parts merged into DocFragment elements, styled when the document is set up for styles.
#include "engine/load/KsDocumentImport.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomPathPosition.h"
#include "engine/load/DocFormat.h"
#include "engine/streams/KsMemoryStream.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/InMemoryContainer.h"
#include "tests/support/TestSupport.h"

namespace {

// Wraps text in a read-only memory stream that copies the bytes, so the stream stays valid after
// the string is gone, and sets the parser and path of the part.
KsBookPart PartOf(const std::string& text, KsPartParser parser = KsPartParser::Detect,
                  const char* path = "") {
    KsBookPart part;
    part.stream = CreateMemoryStream(text.data(), text.size(), MemoryCopy::Copy, KS_MODE_READ);
    part.parser = parser;
    part.path = string16(path);
    return part;
}

// Walks the document in order from the root and returns the first element with the given name, or
// null if none matches.
ldomNode* FirstElement(ldomDocument& doc, const char* name) {
    // Position -1 places the cursor before the root's first child, so the first nextNode() reaches
    // the first node.
    ldomPathPosition cursor(ldomPosition(doc.getRootNode(), -1));
    while (cursor.nextNode())
        if (cursor.getNode()->isNodeName(name)) return cursor.getNode();
    return nullptr;
}

// With Detect the import tries parsers and reports which format was accepted. A parser that is
// forced and does not fit, or bytes that no parser takes, give Rejected and doc_format_none.
TEST(KsDocumentImport, DetectionNamesTheParserThatAccepted) {
    struct Case {
        const char* text;
        KsPartParser parser;
        KsImportStatus status;
        int format;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><FictionBook><body><p>x</p></body></FictionBook>",
         KsPartParser::Detect, KsImportStatus::Parsed, doc_format_fb2},
        {"<html><body><p>x<p>y</body></html>", KsPartParser::Detect, KsImportStatus::Parsed,
         doc_format_html},
        {"Just some words of plain text, with a line break\nand more.\n", KsPartParser::Detect,
         KsImportStatus::Parsed, doc_format_txt},
        {"{\\rtf1 x}", KsPartParser::Detect, KsImportStatus::Parsed, doc_format_rtf},
        {"<html><body>x</body></html>", KsPartParser::Fb2, KsImportStatus::Rejected,
         doc_format_none},
        {"\x01\x02\x03\x04\x05\x06\x07\x08\x01\x02\x03\x04\x05\x06\x07\x08\x01\x02",
         KsPartParser::Detect, KsImportStatus::Rejected, doc_format_none},
    };
    // Each case gets its own document and importer, so no state carries from one case to the next.
    for (const Case& c : cases) {
        auto doc = MakeTestDocument();
        KsDocumentImport import(*doc);
        EXPECT_EQ(import.import(PartOf(c.text, c.parser)), c.status) << c.text;
        EXPECT_EQ(import.acceptedFormat(), c.format) << c.text;
        // finish() returns true only after a part has been parsed.
        EXPECT_EQ(import.finish(), c.status == KsImportStatus::Parsed) << c.text;
        EXPECT_EQ(doc->checkInvariants(), "") << c.text;
    }
}

// The part's container and code base become the document's, for resolving the files it names.
TEST(KsDocumentImport, PartGivesTheDocumentItsContainerAndCodeBase) {
    KsRef<InMemoryContainer> files(new InMemoryContainer());
    auto doc = MakeTestDocument();
    KsDocumentImport import(*doc);
    KsBookPart part = PartOf("<html><body><p>x</p></body></html>", KsPartParser::Html);
    part.container = files;
    part.codeBase = string16("text/");
    ASSERT_EQ(import.import(part), KsImportStatus::Parsed);
    import.finish();
    // Compares pointers: the document must hold the same container object that the part passed in.
    EXPECT_EQ(doc->getContainer(), files.Get());
    EXPECT_EQ(U8(doc->getProps()->readTextOr("doc.file.code.base", "")), "text/");
}

// The charset set on the part overrides detection for bytes that would otherwise be read some
// other way.
TEST(KsDocumentImport, CharsetOfTheContainerWins) {
    // "“x”" in windows-1252: detection alone would not know it.
    auto doc = MakeTestDocument();
    KsDocumentImport import(*doc);
    KsBookPart part = PartOf("<html><body><p>\x93x\x94</p></body></html>", KsPartParser::Html);
    part.charset = string16("windows-1252");
    ASSERT_EQ(import.import(part), KsImportStatus::Parsed);
    import.finish();
    ldomNode* p = FirstElement(*doc, "p");
    ASSERT_TRUE(p);
    // The expected text is given as UTF-8 bytes.
    EXPECT_EQ(U8(p->text()), "\xe2\x80\x9cx\xe2\x80\x9d");
}

// A default charset (a CHM book's locale) reads a text that says nothing about its own, and
// gives way to a text's declaration or to valid UTF-8.
TEST(KsDocumentImport, DefaultCharsetGivesWayToTheTextsOwn) {
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    };
    // Three texts with the same windows-1251 default: one with no charset declared, one declaring
    // windows-1252 in a meta tag, and one in valid UTF-8.
    const Case cases[] = {
        {"undeclared", "<html><body><p>\xEC\xE8\xF0</p></body></html>", "\xD0\xBC\xD0\xB8\xD1\x80"},
        {"declared",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=windows-1252\"></head><body><p>\xEC\xE8\xF0</p></body></html>",
         "\xC3\xAC\xC3\xA8\xC3\xB0"},
        {"UTF-8", "<html><body><p>\xD0\xBC\xD0\xB8\xD1\x80</p></body></html>",
         "\xD0\xBC\xD0\xB8\xD1\x80"},
    };
    for (const Case& c : cases) {
        auto doc = MakeTestDocument();
        KsDocumentImport import(*doc);
        KsBookPart part = PartOf(c.text, KsPartParser::Html);
        part.charset = string16("windows-1251");
        // Marking the charset as a default lets a declaration in the text or valid UTF-8 take its
        // place.
        part.charsetIsDefault = true;
        ASSERT_EQ(import.import(part), KsImportStatus::Parsed) << c.what;
        import.finish();
        ldomNode* p = FirstElement(*doc, "p");
        ASSERT_TRUE(p) << c.what;
        EXPECT_EQ(U8(p->text()), c.expected) << c.what;
    }
}

TEST(KsDocumentImport, PartPathsMayMatchInAnyCase) {
    // The same part path is registered in one case and linked in another, once with each matching
    // rule.
    for (KsPartPaths paths : {KsPartPaths::MatchCase, KsPartPaths::IgnoreCase}) {
        auto doc = MakeTestDocument();
        KsDocumentImport import(*doc);
        import.beginParts(KsMergeWriter::AutoClose, paths);
        import.addPartPath(string16("/Dir/One.htm"), string16("_doc_fragment_0"));
        EXPECT_TRUE(
            import.importPart(PartOf("<html><body><p id=\"x\"><a href=\"ONE.HTM#x\">"
                                     "self</a></body></html>",
                                     KsPartParser::Html, "/dir/one.htm")));
        EXPECT_TRUE(import.finish());
        ldomNode* link = FirstElement(*doc, "a");
        ASSERT_TRUE(link);
        // IgnoreCase rewrites the link to the fragment id joined to the anchor; MatchCase leaves
        // it pointing at the path.
        EXPECT_EQ(U8(link->attrValue("href")),
                  // Unmatched, the link names the file by its path in the book.
                  paths == KsPartPaths::IgnoreCase ? "#_doc_fragment_0_x" : "/dir/ONE.HTM#x");
    }
}

// The fragment writer closes the fragment at the end of a part: a part that ends inside a tag
// used to make the HTML writer stop the program (a tag closed before its body).
TEST(KsDocumentImport, PartEndingInsideATagIsMerged) {
    auto doc = MakeTestDocument();
    KsDocumentImport import(*doc);
    import.beginParts(KsMergeWriter::AutoClose);
    EXPECT_TRUE(import.importPart(PartOf(
        "<html><head><title>t</title></head><body><p>cut<b class=\"x\"", KsPartParser::Html)));
    EXPECT_TRUE(
        import.importPart(PartOf("<html><body><p>next</p></body></html>", KsPartParser::Html)));
    EXPECT_TRUE(import.finish());
    // The text is joined with spaces so each part's words can be found on their own.
    const std::string text = U8(doc->getRootNode()->text(' '));
    EXPECT_NE(text.find("cut"), std::string::npos) << text;
    EXPECT_NE(text.find("next"), std::string::npos) << text;
    EXPECT_EQ(doc->checkInvariants(), "");
}

// Two linked parts and one unreadable part. The readable parts are merged into DocFragment
// elements and links between them are rewritten. Styles are applied because render properties and
// a style sheet are set before import.
TEST(KsDocumentImport, PartsAreMergedIntoFragmentsWithTheirLinks) {
    ScopedFontManager fonts({"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"});
    auto doc = MakeTestDocument();
    KsRef<KsFont> font = GetFontManager()->GetFont(20, 400, false, 2, "DejaVu Sans");
    // Render properties and the style sheet are set before import, so the merged elements get
    // styles as they are written.
    ASSERT_TRUE(doc->styles().setRenderProps(600, 800, font, 100, nullptr));
    ASSERT_TRUE(doc->getStyleSheet().parse(string8("b { font-weight: bold }")));
    KsDocumentImport import(*doc);
    import.beginParts();
    import.addPartPath(string16("text/one.html"), string16("_doc_fragment_0"));
    import.addPartPath(string16("text/two.html"), string16("_doc_fragment_1"));
    EXPECT_TRUE(import.importPart(
        PartOf("<html><head><title>One</title></head><body><p><a href=\"two.html#end\">to two</a>"
               "</p></body></html>",
               KsPartParser::Html, "text/one.html")));
    EXPECT_TRUE(import.importPart(PartOf("<html><body><p id=\"end\"><b>Two</b></p></body></html>",
                                         KsPartParser::Html, "text/two.html")));
    // The binary part is refused and adds no fragment, so only 2 parts count as imported.
    EXPECT_FALSE(import.importPart(PartOf("\x01\x02\x03", KsPartParser::Html, "text/bad.bin")));
    EXPECT_EQ(import.importedParts(), 2);
    EXPECT_TRUE(import.finish());

    // The link "two.html#end" becomes "#_doc_fragment_1_end", and the target's id is renamed to
    // match. The first part's head and title do not appear in the tree.
    EXPECT_EQ(TreeText(doc->getRootNode()->childAt(0)),
              "<body>\n"
              "  <DocFragment id=\"_doc_fragment_0\">\n"
              "    <body>\n"
              "      <p>\n"
              "        <a href=\"#_doc_fragment_1_end\">to two</a>\n"
              "      </p>\n"
              "    </body>\n"
              "  </DocFragment>\n"
              "  <DocFragment id=\"_doc_fragment_1\">\n"
              "    <body>\n"
              "      <p id=\"_doc_fragment_1_end\">\n"
              "        <b>Two</b>\n"
              "      </p>\n"
              "    </body>\n"
              "  </DocFragment>\n"
              "</body>\n");
    ldomNode* bold = FirstElement(*doc, "b");
    ASSERT_TRUE(bold);
    ASSERT_TRUE(doc->styles().getFont(bold));
    // A weight above 400 shows the style sheet's bold rule reached the merged b element.
    EXPECT_GT(doc->styles().getFont(bold)->getWeight(), 400);
    // The p element has render method Final, a sign that the document was styled.
    EXPECT_EQ(FirstElement(*doc, "p")->renderMethod(), RenderMethod::Final);
    EXPECT_EQ(doc->checkInvariants(), "");
}

}  // namespace
