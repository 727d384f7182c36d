/*
 * Tests PrepareMobiTextLinks on small PDB books written in memory. It rewrites filepos links into
 * anchors and hrefs, and fills the contents and start link from the NCX index and guide. Each test
 * writes a book, opens it with the text pass run, prepares the links, then checks the rewritten
 * markup as text and again as a parsed DOM. Marks in the sample text give the byte offsets the
 * links must land on, and failures such as a link past the end or a damaged NCX are expected in
 * the log rather than to stop the book.
 */
#include "engine/books/MobiTextLinks.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/books/PDBFile.h"
#include "engine/dom/KsContentsBuilder.h"
#include "engine/dom/KsContentsEntry.h"
#include "engine/dom/ldomXRange.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/MobiIndexWriter.h"
#include "tests/support/books/MobiNavigationSample.h"
#include "tests/support/books/PdbBookWriter.h"

namespace {

struct Prepared {
    KsRef<PDBFile> book;
    BookNavigation navigation;
    KsRef<KsStream> stream;
    std::string text;
    std::unique_ptr<ldomDocument> doc;
};

Prepared Prepare(const PdbBookRecipe& recipe) {
    Prepared p;
    p.book = KsRef<PDBFile>(new PDBFile());
    PdbContentKind kind = PDB_CONTENT_NONE;
    // `kind` receives the detected content kind, though no test here checks it.
    EXPECT_TRUE(
        p.book->Open(MemoryStreamOf(WritePdbBook(recipe)), nullptr, PdbTextPass::Run, &kind));
    p.stream = PrepareMobiTextLinks(p.book, p.navigation);
    p.text = ReadStreamBytes(*p.stream);
    p.doc = ParseMarkupText(p.text, KsPartParser::Html);
    return p;
}

std::string NodeName(ldomDocument& doc, const std::string& link) {
    ldomNode* node = ldomPosition::fromString(&doc, U16(link.c_str())).getNode();
    // "(none)" stands in for a link that resolves to no node, so comparisons can fail with a
    // readable value.
    return node ? U8(node->name()) : "(none)";
}

TEST(MobiTextLinks, EveryFileposLinkBecomesAnInternalLink) {
    const MarkedText marked = MobiNavigationSampleText();
    CapturedLog log;
    Prepared p = Prepare(MobiNavigationSampleRecipe(marked));
    const std::string c1 = "filepos" + std::to_string(marked.marks.at("C1"));
    // The chapter heading carries the anchor of its offset; both links to it point there.
    EXPECT_NE(p.text.find("<h2 id=\"" + c1 + "\">Chapter One"), std::string::npos) << p.text;
    EXPECT_NE(p.text.find("<a href=\"#" + c1 + "\">Back</a>"), std::string::npos);
    EXPECT_EQ(NodeName(*p.doc, "#" + c1), "h2");
    // An offset inside a tag belongs to the tag.
    EXPECT_EQ(NodeName(*p.doc, "#filepos" + std::to_string(marked.marks.at("PA") - 2)), "h3");
    // An offset inside text gets an empty anchor there.
    const std::string word = "filepos" + std::to_string(marked.marks.at("WORD"));
    // Where no element starts at the offset, an empty <a id> is inserted in the text at that byte.
    EXPECT_NE(p.text.find("and <a id=\"" + word + "\"></a>more."), std::string::npos);
    // A target in a paragraph with an id of its own.
    EXPECT_NE(p.text.find("<a href=\"#notes\">1</a>"), std::string::npos);

    // Every link of the parsed book leads to an element.
    const std::regex href("href=\"(#[^\"]+)\"");
    int links = 0;
    for (auto it = std::sregex_iterator(p.text.begin(), p.text.end(), href);
         it != std::sregex_iterator(); ++it, ++links)
        EXPECT_NE(NodeName(*p.doc, (*it)[1]), "(none)") << (*it)[1];
    // Eight hrefs come from the sample; the past-the-end link is not counted because it keeps its
    // filepos attribute.
    EXPECT_EQ(links, 8);
    // The link past the end stays as it was, and says so in the log.
    EXPECT_NE(p.text.find("<a filepos=0000999999>Past the end</a>"), std::string::npos);
    // The unresolved link is written as it was in the source and only reported.
    EXPECT_TRUE(log.count("past the end of the text") > 0);
}

TEST(MobiTextLinks, TheNcxIndexBecomesTheContentsAndTheGuideTheStart) {
    const MarkedText marked = MobiNavigationSampleText();
    Prepared p = Prepare(MobiNavigationSampleRecipe(marked));
    ASSERT_EQ(p.navigation.contents.size(), 3u);
    KsContentsBuilder builder(*p.doc);
    for (const BookContentsLink& link : p.navigation.contents)
        builder.add(link.level, link.title, link.target);
    KsContentsEntry* toc = p.doc->getToc();
    ASSERT_EQ(toc->getChildCount(), 2);
    EXPECT_EQ(U8(toc->getChild(0)->getName()), "Chapter One");
    ASSERT_EQ(toc->getChild(0)->getChildCount(), 1);
    EXPECT_EQ(U8(toc->getChild(0)->getChild(0)->getName()), "Part A");
    EXPECT_EQ(U8(toc->getChild(1)->getName()), "Chapter Two");
    for (KsContentsEntry* entry :
         {toc->getChild(0), toc->getChild(0)->getChild(0), toc->getChild(1)})
        EXPECT_FALSE(entry->getPosition().isNull()) << U8(entry->getName());
    EXPECT_EQ(U8(ldomXRange::ofNode(toc->getChild(1)->getPosition().getNode()).getRangeText()),
              "Chapter Two");
    // The guide's start reference becomes a link to the START mark.
    EXPECT_EQ(U8(p.navigation.startLink), "#filepos" + std::to_string(marked.marks.at("START")));
    EXPECT_EQ(NodeName(*p.doc, U8(p.navigation.startLink)), "h2");
}

TEST(MobiTextLinks, ABookWithoutLinksIsReadAsItIs) {
    PdbBookRecipe recipe;
    recipe.text = "<html><body><p>Nothing points anywhere.</p></body></html>";
    KsRef<PDBFile> book(new PDBFile());
    ASSERT_TRUE(
        book->Open(MemoryStreamOf(WritePdbBook(recipe)), nullptr, PdbTextPass::Run, nullptr));
    BookNavigation navigation;
    KsRef<KsStream> text = PrepareMobiTextLinks(book, navigation);
    // With nothing to rewrite, the same stream object is returned instead of a copy of the text.
    EXPECT_EQ(text.Get(), static_cast<KsStream*>(book.Get()));
    EXPECT_TRUE(navigation.contents.empty());
    EXPECT_TRUE(navigation.startLink.Empty());
}

TEST(MobiTextLinks, WindowsBooksAndUncompressedText) {
    PdbBookRecipe recipe;
    recipe.textEncoding = 1252;
    recipe.compression = kWriteUncompressed;
    const MarkedText marked = ResolveMarks(
        "<html><body><p>Caf\xe9 \xe9t\xe9 @T@\xa9</p><p><a filepos=#T>x</a></p></body></html>");
    recipe.text = marked.text;
    Prepared p = Prepare(recipe);
    const std::string id = "filepos" + std::to_string(marked.marks.at("T"));
    // The Windows-1252 bytes stay single bytes, so offsets keep matching the source text.
    EXPECT_NE(p.text.find("\xe9 <a id=\"" + id + "\"></a>\xa9"), std::string::npos);
    EXPECT_EQ(NodeName(*p.doc, "#" + id), "a");
}

TEST(MobiTextLinks, ADamagedNcxIndexLeavesTheContentsEmpty) {
    const MarkedText marked = MobiNavigationSampleText();
    PdbBookRecipe recipe = MobiNavigationSampleRecipe(marked);
    // Changing the first byte of the first NCX record breaks the INDX header so the index is
    // refused.
    recipe.ncxRecords[0][0] = 'X';  // no INDX header
    CapturedLog log;
    Prepared p = Prepare(recipe);
    EXPECT_TRUE(p.navigation.contents.empty());
    EXPECT_TRUE(log.count("NCX index") > 0);
    // The links still work.
    EXPECT_EQ(NodeName(*p.doc, "#filepos" + std::to_string(marked.marks.at("C1"))), "h2");
}

}  // namespace
