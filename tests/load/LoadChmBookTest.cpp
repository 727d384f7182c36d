/*
 * Tests LoadChmBook and IsChmBook against CHM files built in memory by ChmWriter. Book packs a
 * #SYSTEM object and named files, Load runs the importer into a fresh test document, and Text and
 * Contents flatten that document into strings for comparison. The cases cover page order taken
 * from a contents file, from the #TOPICS table or from file names. They also cover a contents file
 * chosen by size or by a binary #URLTBL entry, the charset taken from the default font, id
 * rewriting across merged pages, and inputs that must make the import return false.
 */
#include "engine/load/LoadChmBook.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/books/ChmBook.h"
#include "engine/books/KsCHMContainer.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomXRange.h"
#include "tests/support/ChmWriter.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// The head title "t" never appears in any expected text, so only body words are compared.
std::string Page(const std::string& body) {
    return "<html><head><title>t</title></head><body>" + body + "</body></html>";
}

// The site-properties object comes before the lists and never shows up as a contents entry.
std::string Sitemap(const std::string& lists) {
    return "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\"><HTML><HEAD></HEAD><BODY>"
           "<OBJECT type=\"text/site properties\"><param name=\"Window Styles\" value=\"1\">"
           "</OBJECT>" +
           lists + "</BODY></HTML>";
}

// <LI> <OBJECT type="text/sitemap"> with a Name and (when given) a Local.
std::string Item(const std::string& name, const std::string& local) {
    // An empty local leaves the entry without a target, as for "Part" in the first test.
    std::string item =
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + name + "\">";
    if (!local.empty()) item += "<param name=\"Local\" value=\"" + local + "\">";
    return item + "</OBJECT>\n";
}

std::string Book(const std::vector<ChmSystemRecord>& system, const Files& files) {
    ChmWriter writer;
    // #SYSTEM is added even when no records are given, because a book without it is one of the
    // failure cases below.
    writer.Add("/#SYSTEM", ChmSystemObject(3, system));
    for (const auto& [name, bytes] : files)
        writer.Add(name, bytes);
    return writer.Build();
}

// Pairs the target document with LoadChmBook's return value. Each Load makes a new document, so
// tests never share state.
struct Loaded {
    std::unique_ptr<ldomDocument> doc = MakeTestDocument();
    bool ok = false;
};

Loaded Load(const std::string& bytes) {
    Loaded loaded;
    // The third argument is nullptr in every call in this file.
    loaded.ok = LoadChmBook(MemoryStreamOf(bytes), *loaded.doc, nullptr);
    return loaded;
}

// Takes the whole document's text with a space between nodes, then drops spaces at the start,
// inside runs and at the end. For example, " start  one " becomes "start one".
std::string Text(ldomDocument& doc) {
    std::string text = U8(ldomXRange::ofNode(doc.getRootNode()).getRangeText(' '));
    std::string collapsed;
    for (char c : text)
        if (!(c == ' ' && (collapsed.empty() || collapsed.back() == ' '))) collapsed += c;
    while (!collapsed.empty() && collapsed.back() == ' ')
        collapsed.pop_back();
    return collapsed;
}

// One line per entry: indentation by level, the title, and the id of the element it leads to.
std::string Contents(ldomDocument& doc) {
    std::vector<KsContentsEntry*> entries;
    doc.getToc()->flatten(entries);
    std::string out;
    for (KsContentsEntry* entry : entries) {
        out +=
            std::string(static_cast<size_t>(entry->getLevel() - 1) * 2, ' ') + U8(entry->getName());
        ldomNode* node = entry->getPosition().getNode();
        // An entry whose position has no node, such as one leading outside the book, prints "-".
        out += " -> " + (node ? U8(node->attrValue("id")) : std::string("-"));
        out += "\n";
    }
    return out;
}

TEST(LoadChmBook, MergesThePagesInContentsOrderWithTheirContents) {
    // Part has no Local, Chapter 1 again names ch1.htm in capitals, Chapter 2 uses a backslash and
    // a subfolder, and Elsewhere leads outside the book.
    const std::string hhc =
        Sitemap("<UL>" + Item("Start", "index.htm") + Item("Part", "") + "<UL>" +
                Item("Chapter 1", "ch1.htm#s2") + Item("Chapter 1 again", "CH1.HTM") +
                Item("Chapter 2", "sub\\ch2.htm") + "</UL>" +
                Item("Elsewhere", "http://example.com/x.htm") + "</UL>");
    // The files are added in an order unlike the contents, and extra.htm is listed nowhere, so the
    // expected text checks both the ordering and the exclusion.
    Loaded loaded = Load(
        Book({ChmTextRecord(0, "toc.hhc"), ChmTextRecord(2, "index.htm"),
              ChmTextRecord(3, "The Book"), ChmLcidRecord(1033)},
             {{"/toc.hhc", hhc},
              {"/sub/ch2.htm", Page("<p>two <a id=\"back\" href=\"../CH1.htm#s2\">back</a></p>")},
              {"/ch1.htm", Page("<p>one</p><h2 id=\"s2\">Section</h2>")},
              {"/index.htm", Page("<p>start</p>")},
              {"/extra.htm", Page("<p>not in the contents</p>")}}));
    ASSERT_TRUE(loaded.ok);
    ldomDocument& doc = *loaded.doc;
    // Default topic, then the pages as the contents list them (each once).
    EXPECT_EQ(Text(doc), "start one Section two back");
    // doc.title takes the text of #SYSTEM record 3, and doc.language "en" follows from LCID record
    // 1033.
    EXPECT_EQ(U8(doc.getProps()->readTextOr("doc.title", "")), "The Book");
    EXPECT_EQ(U8(doc.getProps()->readTextOr("doc.language", "")), "en");
    // Fragments are numbered by merge order: index.htm 0, ch1.htm 1, sub/ch2.htm 2. An anchor adds
    // its id after an underscore, so ch1.htm#s2 becomes _doc_fragment_1_s2. Part, having no Local,
    // takes its first child's target. CH1.HTM resolves to fragment 1 despite its case, and the
    // backslash path still finds sub/ch2.htm.
    EXPECT_EQ(Contents(doc),
              "Start -> _doc_fragment_0\n"
              "Part -> _doc_fragment_1_s2\n"
              "  Chapter 1 -> _doc_fragment_1_s2\n"
              "  Chapter 1 again -> _doc_fragment_1\n"
              "  Chapter 2 -> _doc_fragment_2\n"
              "Elsewhere -> -\n");
    // A link into another page leads inside the merged document.
    ldomNode* target = doc.getNodeById(string16("_doc_fragment_1_s2"));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(U8(target->text()), "Section");
    // Both the anchor's own id and its relative href ../CH1.htm#s2 are rewritten into merged ids,
    // so the link stays inside the one document.
    ldomNode* link = doc.getNodeById(string16("_doc_fragment_2_back"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(U8(link->attrValue("href")), "#_doc_fragment_1_s2");
}

TEST(LoadChmBook, EntryWhoseParentLevelIsMissingJoinsItsNearestAncestor) {
    // The first entry sits two lists deep with nothing at level 1; "Deeper" skips level 3.
    const std::string hhc =
        Sitemap("<UL><UL>" + Item("Orphan", "a.htm") + "</UL>" + Item("Top", "b.htm") + "<UL><UL>" +
                Item("Deeper", "c.htm") + "</UL>" + Item("Child", "a.htm") + "</UL></UL>");
    Loaded loaded = Load(Book({ChmTextRecord(0, "toc.hhc")}, {{"/toc.hhc", hhc},
                                                              {"/a.htm", Page("<p>a</p>")},
                                                              {"/b.htm", Page("<p>b</p>")},
                                                              {"/c.htm", Page("<p>c</p>")}}));
    ASSERT_TRUE(loaded.ok);
    // Orphan stays at top level rather than being dropped, and Deeper lands one level under Top.
    // Child reuses a.htm and gets fragment 0 again, since each page is merged only once.
    EXPECT_EQ(Contents(*loaded.doc),
              "Orphan -> _doc_fragment_0\n"
              "Top -> _doc_fragment_1\n"
              "  Deeper -> _doc_fragment_2\n"
              "  Child -> _doc_fragment_0\n");
}

TEST(LoadChmBook, WithoutContentsPagesFollowTheirNames) {
    Loaded loaded = Load(
        Book({ChmTextRecord(3, "No contents")}, {{"/zeta.htm", Page("<p>zeta</p>")},
                                                 {"/10.htm", Page("<p>ten</p>")},
                                                 {"/2.html", Page("<p>two</p>")},
                                                 {"/header.htm", Page("<p>header</p>")},
                                                 {"/1.htm", Page("<p>one</p>")},
                                                 {"/index.htm", Page("<p>index</p>")},
                                                 {"/alpha.htm", Page("<p>alpha</p>")},
                                                 {"/bookindex.htm", Page("<p>book index</p>")},
                                                 {"/headerindex.htm", Page("<p>header index</p>")},
                                                 {"/style.css", "p { color: red }"}}));
    ASSERT_TRUE(loaded.ok);
    // Reading order is index first, then header, then numeric names by value (1, 2, 10, not 1, 10,
    // 2), then the rest alphabetically. bookindex.htm, headerindex.htm and style.css add no text.
    EXPECT_EQ(Text(*loaded.doc), "index header one two ten alpha zeta");
    // With no contents, each page gets a top-level entry titled by its file name without the
    // extension, so 2.html becomes "2".
    EXPECT_EQ(Contents(*loaded.doc),
              "index -> _doc_fragment_0\nheader -> _doc_fragment_1\n1 -> _doc_fragment_2\n"
              "2 -> _doc_fragment_3\n10 -> _doc_fragment_4\nalpha -> _doc_fragment_5\n"
              "zeta -> _doc_fragment_6\n");
}

TEST(LoadChmBook, LargerOfTwoContentsFilesIsUsed) {
    const std::string small = Sitemap("<UL>" + Item("Small", "a.htm") + "</UL>");
    const std::string large =
        Sitemap("<UL>" + Item("Large", "b.htm") + Item("Large too", "a.htm") + "</UL>");
    // No record names either .hhc file. The larger one wins, so Large's two entries appear and
    // Small's does not.
    Loaded loaded = Load(Book({}, {{"/small.hhc", small},
                                   {"/large.hhc", large},
                                   {"/a.htm", Page("<p>a</p>")},
                                   {"/b.htm", Page("<p>b</p>")}}));
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(Contents(*loaded.doc), "Large -> _doc_fragment_0\nLarge too -> _doc_fragment_1\n");
}

TEST(LoadChmBook, BinaryContentsEntryNamesTheContentsFile) {
    // #URLTBL entry 0x77 leads to #URLSTR offset 1: "right.hhc".
    const std::string urlstr = std::string(1, '\0') + ChmLe32(0) + ChmLe32(0) + "right.hhc" + '\0';
    const std::string urltbl = ChmLe32(0x77) + ChmLe32(0) + ChmLe32(1);
    // Record 0 names wrong.hhc, but record 11 points to the #URLTBL entry, and that route decides
    // which contents file is used.
    Loaded loaded = Load(Book({ChmTextRecord(0, "wrong.hhc"), {11, ChmLe32(0x77)}},
                              {{"/#URLSTR", urlstr},
                               {"/#URLTBL", urltbl},
                               {"/wrong.hhc", Sitemap("<UL>" + Item("Wrong", "a.htm") + "</UL>")},
                               {"/right.hhc", Sitemap("<UL>" + Item("Right", "a.htm") + "</UL>")},
                               {"/a.htm", Page("<p>a</p>")}}));
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(Contents(*loaded.doc), "Right -> _doc_fragment_0\n");
}

TEST(LoadChmBook, PagesAndTitleReadInTheCharsetOfTheDefaultFont) {
    // No LCID: the font's charset 204 makes the book windows-1251.
    Loaded loaded =
        Load(Book({ChmTextRecord(16, "Tahoma,8,204"), ChmTextRecord(3, "\xCA\xED\xE8\xE3\xE0")},
                  {{"/index.htm", Page("<p>\xEC\xE8\xF0</p>")}}));
    ASSERT_TRUE(loaded.ok);
    // The expected values are UTF-8, so the test passes only if both the page body and the #SYSTEM
    // title were converted from the font's charset.
    EXPECT_EQ(Text(*loaded.doc), "\xD0\xBC\xD0\xB8\xD1\x80");
    EXPECT_EQ(U8(loaded.doc->getProps()->readTextOr("doc.title", "")),
              "\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0");
}

// There is no contents file and there are no #SYSTEM records, so #TOPICS alone sets order and
// titles: b.htm first as "Bee", then a.htm as "Ay". This reverses both name order and the order in
// which the files were added.
TEST(LoadChmBook, TopicsGiveTheOrderAndTheTitlesWithoutContents) {
    const std::string urlstr = std::string(1, '\0') + ChmLe32(0) + ChmLe32(0) + "b.htm" + '\0' +
                               ChmLe32(0) + ChmLe32(0) + "a.htm" + '\0';
    const std::string urltbl =
        ChmLe32(1) + ChmLe32(0) + ChmLe32(1) + ChmLe32(2) + ChmLe32(1) + ChmLe32(15);
    const std::string strings = std::string(1, '\0') + "Bee" + '\0' + "Ay" + '\0';
    const std::string topics = ChmLe32(0) + ChmLe32(1) + ChmLe32(0) + ChmLe32(6) + ChmLe32(0) +
                               ChmLe32(5) + ChmLe32(12) + ChmLe32(6);
    Loaded loaded = Load(Book({}, {{"/#URLSTR", urlstr},
                                   {"/#URLTBL", urltbl},
                                   {"/#STRINGS", strings},
                                   {"/#TOPICS", topics},
                                   {"/a.htm", Page("<p>a</p>")},
                                   {"/b.htm", Page("<p>b</p>")}}));
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(Text(*loaded.doc), "b a");
    EXPECT_EQ(Contents(*loaded.doc), "Bee -> _doc_fragment_0\nAy -> _doc_fragment_1\n");
}

struct FailureCase {
    const char* what;
    std::string bytes;
};

class LoadChmBookFailure : public testing::TestWithParam<FailureCase> {};

// Each case is a whole file as bytes, and only a false return is required.
TEST_P(LoadChmBookFailure, EndsTheImport) {
    Loaded loaded = Load(GetParam().bytes);
    EXPECT_FALSE(loaded.ok);
}

std::string WithoutSystem() {
    ChmWriter writer;
    writer.Add("/index.htm", Page("<p>a</p>"));
    return writer.Build();
}

// A #SYSTEM object cut short after a few fields, which must end the import rather than yield a
// book.
std::string DamagedSystem() {
    ChmWriter writer;
    writer.Add("/#SYSTEM", ChmLe32(3) + ChmLe16(3) + ChmLe16(50) + "cut");
    writer.Add("/index.htm", Page("<p>a</p>"));
    return writer.Build();
}

// "no pages" holds only a .txt file, and "not CHM" is a bare HTML page given to the importer
// directly. Cases are named from their what text.
INSTANTIATE_TEST_SUITE_P(Cases, LoadChmBookFailure,
                         testing::Values(FailureCase{"no #SYSTEM", WithoutSystem()},
                                         FailureCase{"damaged #SYSTEM", DamagedSystem()},
                                         FailureCase{"no pages", Book({ChmTextRecord(3, "T")},
                                                                      {{"/a.txt", "text"}})},
                                         FailureCase{"not CHM", Page("<p>a</p>")}),
                         [](const auto& p) { return TestCaseName(p.param.what); });

// Detection looks only at the signature. "ITSF" with nothing valid after it passes, and so does a
// book lacking #SYSTEM. Three bytes are too short, and a null stream gives false.
TEST(LoadChmBook, DetectsTheSignatureEvenOfADamagedBook) {
    EXPECT_TRUE(IsChmBook(MemoryStreamOf("ITSF and nothing more")));
    EXPECT_TRUE(IsChmBook(MemoryStreamOf(WithoutSystem())));
    EXPECT_FALSE(IsChmBook(MemoryStreamOf("ITS")));
    EXPECT_FALSE(IsChmBook(MemoryStreamOf("<html></html>")));
    EXPECT_FALSE(IsChmBook(nullptr));
}

}  // namespace
