// Merging the HTML files of a book into one document: fragments, prefixed ids and links, the
// collected stylesheets.
#include <gtest/gtest.h>

#include <string>

#include "engine/dom/ldomDocumentFragmentWriter.h"
#include "engine/dom/ldomDocumentWriter.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/text/KsHTMLParser.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Harness that merges HTML files into one test document. Each file is parsed into the fragment
// writer, inside a single body that the constructor opens and finish() closes.
class MergedBook {
public:
    MergedBook()
        : doc_(MakeTestDocument()),
          writer_(doc_.get()),
          fragments_(&writer_, U16("body"), U16("DocFragment"), string16()) {
        // The enclosing body is opened before any file, so every fragment lands inside it.
        writer_.OnStart(nullptr);
        writer_.OnTagOpen(u"", u"body");
        writer_.OnTagBody();
    }
    // Maps a file path to the id prefix its fragment gets; ids in that file and links into it are
    // rewritten with the prefix.
    void addPrefix(const char* path, const char* prefix) {
        fragments_.addPathPrefix(U16(path), U16(prefix));
    }
    void addFile(const char* path, const std::string& html) {
        // The code base is set before parsing so that the file's relative hrefs and its ids
        // resolve against its own path.
        fragments_.setCodeBase(U16(path));
        KsHTMLParser parser(
            CreateMemoryStream(html.data(), html.size(), MemoryCopy::Copy, KS_MODE_READ),
            &fragments_);
        // An ASSERT in a void helper returns only from the helper, so a failed format check skips
        // the parse while the test goes on.
        ASSERT_TRUE(parser.CheckFormat()) << path;
        parser.Parse();
    }
    std::string finish() {
        writer_.OnTagClose(u"", u"body");
        writer_.OnStop();
        // Dumps only the root's first child, the merged body.
        return TreeText(doc_->getRootNode()->childAt(0));
    }
    ldomDocument& document() { return *doc_; }
    ldomDocumentFragmentWriter& fragments() { return fragments_; }

private:
    // Declared in this order because each member is built from the one before it; reordering them
    // would hand the writer or the fragment writer an unbuilt object.
    std::unique_ptr<ldomDocument> doc_;
    ldomDocumentWriter writer_;
    ldomDocumentFragmentWriter fragments_;
};

// Two chapters: ch1 links to itself, to a place in ch2, to a web page, to ch2 as a whole and to a
// file that is not merged.
TEST(FragmentWriter, MergesFilesWithPrefixesAndStylesheets) {
    MergedBook book;
    book.addPrefix("OEBPS/ch1.html", "_doc_fragment_0");
    book.addPrefix("OEBPS/ch2.html", "_doc_fragment_1");
    book.addFile("OEBPS/ch1.html",
                 "<html><head><title>One</title>"
                 "<link rel='stylesheet' type='text/css' href='css/main.css'/>"
                 "<link href='css/extra.css' rel='stylesheet' type='text/css'/>"
                 "<style>p { color: red }</style></head>"
                 "<body class='c'><p id='sec'>A <a href='ch2.html#sec'>next</a>, <a "
                 "href='#sec'>self</a>, <a href='http://x.org/a#b'>web</a>, <a "
                 "href='ch2.html'>top</a>, <a href='other.html#z'>out</a></p></body></html>");
    book.addFile("OEBPS/ch2.html",
                 "<html><head></head><body><p id='sec'>B</p><a name='n'/></body></html>");
    // The first linked stylesheet becomes the fragment's StyleSheet attribute. The second becomes
    // an @import ahead of the inline style, in a stylesheet element based at "OEBPS/". Ids and
    // links into merged files gain their prefix, "ch2.html" alone points at the fragment's own id,
    // and the unmerged file keeps its path in the book.
    EXPECT_EQ(book.finish(),
              "<body>\n"
              "  <DocFragment StyleSheet=\"OEBPS/css/main.css\" id=\"_doc_fragment_0\">\n"
              "    <stylesheet href=\"OEBPS/\">@import url(\"css/extra.css\");&#10;p { color: red "
              "}</stylesheet>\n"
              "    <body class=\"c\">\n"
              "      <p id=\"_doc_fragment_0_sec\">\n"
              "        \"A \"\n"
              "        <a href=\"#_doc_fragment_1_sec\">next</a>\n"
              "        \", \"\n"
              "        <a href=\"#_doc_fragment_0_sec\">self</a>\n"
              "        \", \"\n"
              "        <a href=\"http://x.org/a#b\">web</a>\n"
              "        \", \"\n"
              "        <a href=\"#_doc_fragment_1\">top</a>\n"
              "        \", \"\n"
              "        <a href=\"OEBPS/other.html#z\">out</a>\n"
              "      </p>\n"
              "    </body>\n"
              "  </DocFragment>\n"
              "  <DocFragment id=\"_doc_fragment_1\">\n"
              "    <body>\n"
              "      <p id=\"_doc_fragment_1_sec\">B</p>\n"
              "      <a name=\"_doc_fragment_1_n\"/>\n"
              "    </body>\n"
              "  </DocFragment>\n"
              "</body>\n");
    // The link and its target meet.
    EXPECT_NE(book.document().getNodeById(U16("_doc_fragment_1_sec")), nullptr);
}

// Files at the top of the book. An unknown code base has no prefix, so its hrefs and ids pass
// through unchanged.
TEST(FragmentWriter, ConvertsLinksOfFilesAtTheTopOfTheBook) {
    MergedBook book;
    book.addPrefix("ch1.html", "f0");
    book.addPrefix("ch2.html", "f1");
    // Setting the code base directly, without parsing, is enough for convertHref and convertId.
    book.fragments().setCodeBase(U16("ch1.html"));
    EXPECT_EQ(U8(book.fragments().convertHref(U16("ch2.html#sec"))), "#f1_sec");
    EXPECT_EQ(U8(book.fragments().convertHref(U16("#sec"))), "#f0_sec");
    EXPECT_EQ(U8(book.fragments().convertId(U16("sec"))), "f0_sec");
    book.fragments().setCodeBase(U16("unknown.html"));
    EXPECT_EQ(U8(book.fragments().convertHref(U16("#sec"))), "#sec");
    EXPECT_EQ(U8(book.fragments().convertId(U16("sec"))), "sec");
    // Closes the body the constructor opened.
    book.finish();
}

// Files in other folders: links and pictures name the book's files by their path in the book.
TEST(FragmentWriter, LinksBetweenFoldersAreNormalised) {
    MergedBook book;
    book.addPrefix("OEBPS/Text/ch1.xhtml", "f0");
    book.addPrefix("OEBPS/Text/ch 2.xhtml", "f1");
    book.fragments().setCodeBase(U16("OEBPS/Text/ch1.xhtml"));
    // Worked paths from OEBPS/Text/: "%20" is decoded to match "ch 2.xhtml", and "../../" climbs
    // to the book root, so the last path becomes "Styles/s.css". mailto and data hrefs are kept as
    // they are.
    const char* const cases[][2] = {
        {"../Text/ch%202.xhtml#x", "#f1_x"},
        {"./ch1.xhtml", "#f0"},
        {"../Images/a.jpg", "OEBPS/Images/a.jpg"},
        {"../../Images/../Styles/s.css", "Styles/s.css"},
        {"notes.xhtml#n1", "OEBPS/Text/notes.xhtml#n1"},
        {"mailto:a@b.org", "mailto:a@b.org"},
        {"data:image/png;base64,AAAA", "data:image/png;base64,AAAA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(book.fragments().convertHref(U16(c[0]))), c[1]) << c[0];
    book.finish();
}

// With an empty wrapper name no DocFragment is added and the head is not written, so only the
// body's paragraph reaches the document.
TEST(FragmentWriter, NoWrapperForwardsTheContentOnly) {
    auto doc = MakeTestDocument();
    ldomDocumentWriter writer(doc.get());
    // No enclosing body is opened here, so the paragraph becomes the root's first child.
    writer.OnStart(nullptr);
    ldomDocumentFragmentWriter fragments(&writer, U16("body"), string16(), string16());
    fragments.setCodeBase(U16("a.html"));
    std::string html = "<html><head><title>x</title></head><body><p>text</p></body></html>";
    KsHTMLParser parser(
        CreateMemoryStream(html.data(), html.size(), MemoryCopy::Copy, KS_MODE_READ), &fragments);
    ASSERT_TRUE(parser.CheckFormat());
    parser.Parse();
    writer.OnStop();
    EXPECT_EQ(TreeText(doc->getRootNode()->childAt(0)), "<p>text</p>\n");
}

}  // namespace
