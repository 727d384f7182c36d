// The CHM books of the corpus: the facts the CHM libraries' own tests assert
// (expected/chm/EXPECTED.md), the contents tree of CHM-example.chm against its .hhc file, the
// text of every page against libxml2's reading of the same bytes, and the deliberately malformed
// samples, which must open with what can be read or give an error document, quickly.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/books/ChmBook.h"
#include "engine/books/KsCHMContainer.h"
#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomXRange.h"
#include "engine/load/LoadChmBook.h"
#include "engine/streams/KsFileStream.h"
#include "engine/text/KsHTMLParser.h"
#include "engine/view/KsDocView.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WordDiff.h"

namespace {

// Corpus books are in the chm folder of the corpus directory.
std::string ChmPath(const char* name) {
    return CorpusDir() + "/chm/" + name;
}

// A missing file fails the test through EXPECT but still returns an empty reference, so callers
// ASSERT on the result.
KsRef<KsCHMContainer> OpenBook(const char* name) {
    KsRef<KsStream> file = OpenFileStream(U16(ChmPath(name).c_str()), KS_MODE_READ);
    EXPECT_TRUE(file) << name;
    return file ? KsCHMContainer::Open(file) : KsRef<KsCHMContainer>();
}

// count 0 means up to the end: ReadItem(chm, "/page 1.html", 99) on the 170-byte page gives its
// last 71 bytes. The result is cut to the bytes actually read.
std::string ReadItem(KsCHMContainer& chm, const char* name, ks_pos_t offset = 0,
                     ks_pos_t count = 0) {
    KsRef<KsStream> stream = chm.OpenStream(U16(name), KS_MODE_READ);
    EXPECT_TRUE(stream) << name;
    if (!stream) return "";
    if (count == 0) count = stream->GetSize() - offset;
    std::string bytes(count, '\0');
    EXPECT_EQ(stream->SetPos(offset), offset);
    ks_pos_t got = 0;
    EXPECT_EQ(stream->Read(bytes.data(), count, &got), KS_OK);
    bytes.resize(got);
    return bytes;
}

// Bytes 02 00 00 00 give 2. The top byte is widened to uint32_t before its shift by 24 so the
// shift cannot overflow an int.
uint32_t Le32(const std::string& bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8) |
           (static_cast<uint8_t>(bytes[at + 2]) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24);
}

// The book's page plan, its contents file read as the import reads it.
bool PlanBook(KsCHMContainer& chm, ChmBook& book) {
    // The system files come first because they give the contents file name and the charset that
    // the parse below needs.
    if (!book.ReadSystemFiles(chm)) return false;
    ChmSitemapReader reader;
    // A book without a contents file plans its pages from an empty entry list.
    if (!book.ContentsFile().Empty()) {
        KsHTMLParser parser(chm.OpenStream(book.ContentsFile(), KS_MODE_READ), &reader);
        parser.SetCharset(U16(book.Charset().c_str()).CStr());
        (void)parser.CheckFormat();
        EXPECT_TRUE(parser.Parse());
    }
    // The plan takes both the container and the sitemap entries, as the import does.
    return book.PlanPages(chm, reader.entries());
}

TEST(ChmCorpus, ChmExampleFacts) {
    QUILLET_REQUIRE_CORPUS();
    KsRef<KsCHMContainer> chm = OpenBook("CHM-example.chm");
    ASSERT_TRUE(chm);
    const ChmDirectory& directory = chm->File().Directory();
    EXPECT_EQ(directory.Version(), 3u);
    EXPECT_EQ(directory.Lcid(), 1031u);
    EXPECT_EQ(directory.ChunkBytes(), 4096u);
    EXPECT_EQ(directory.ChunkCount(), 1u);  // one listing chunk, no index
    EXPECT_EQ(chm->CountAllEntries(), 83);
    // The 53 "content" files of the sources count the folders below the top one too; the
    // container lists the 48 files.
    int content = 0;
    // A path counts when it starts with '/' and its second character is neither '#' nor '$'; the
    // size check skips a lone "/".
    chm->File().Enumerate(ChmLibFile::What::All, [&content](const ChmLibFile::Object& object) {
        const std::string& path = object.path;
        if (path.size() > 1 && path[0] == '/' && path[1] != '#' && path[1] != '$') ++content;
    });
    EXPECT_EQ(content, 53);
    EXPECT_EQ(chm->GetObjectCount(), 48);

    // 168 = 0x28 + 16 × 8: a 0x28-byte header followed by 16 block addresses of 8 bytes.
    const std::string resetTable = ReadItem(*chm, kChmResetTablePath);
    ASSERT_EQ(resetTable.size(), 168u);
    EXPECT_EQ(Le32(resetTable, 0), 2u);         // version
    EXPECT_EQ(Le32(resetTable, 4), 16u);        // block addresses
    EXPECT_EQ(Le32(resetTable, 0x20), 32768u);  // block length
    const std::string control = ReadItem(*chm, kChmControlDataPath);
    // At least 0x18 bytes, enough for every field read below, the last of them at 0x10.
    ASSERT_GE(control.size(), 0x18u);
    EXPECT_EQ(control.substr(4, 4), "LZXC");
    EXPECT_EQ(Le32(control, 8), 2u);                  // version
    EXPECT_EQ(Le32(control, 0xC), 2u);                // reset interval
    // The window field counts 0x8000-byte units: 2 × 0x8000 = 65536.
    EXPECT_EQ(Le32(control, 0x10) * 0x8000, 65536u);  // window

    // The decompressed page must equal the expected copy in the corpus, byte for byte.
    EXPECT_EQ(ReadItem(*chm, "/Garden/flowers.htm"),
              ReadFileBytes(CorpusDir() + "/expected/chm/CHM-example_Garden_flowers.htm"));

    ChmBook book;
    ASSERT_TRUE(book.ReadSystemFiles(*chm));
    EXPECT_EQ(U8(book.ContentsFile()), "/CHM-example.hhc");
    // iso-8859-1 in the sources' terms: the same table.
    EXPECT_EQ(book.Charset(), "cp1252");
    EXPECT_EQ(book.Language(), "de");
    EXPECT_EQ(U8(book.Title()), "Online Help");
}

TEST(ChmCorpus, PychmExampleFacts) {
    QUILLET_REQUIRE_CORPUS();
    KsRef<KsCHMContainer> chm = OpenBook("pychm-example.chm");
    ASSERT_TRUE(chm);
    EXPECT_EQ(ReadItem(*chm, "/Documents/Table of Contents.hhc").size(), 566u);
    EXPECT_EQ(ReadItem(*chm, "/page 1.html").size(), 170u);
    EXPECT_EQ(ReadItem(*chm, "/page 2.html").size(), 181u);
    for (const char* page : {"/Documents/Table of Contents.hhc", "/page 1.html", "/page 2.html"})
        EXPECT_EQ(ReadItem(*chm, page).rfind("<!DOCTYPE", 0), 0u) << page;
    const std::string tail = ReadItem(*chm, "/page 1.html", 99);
    EXPECT_EQ(tail.size(), 71u);
    EXPECT_EQ(tail.rfind("head>", 0), 0u);
    // Offset 99 with count 10 gives exactly the first ten of those 71 bytes.
    EXPECT_EQ(ReadItem(*chm, "/page 1.html", 99, 10), "head>\n  <t");
    ChmBook book;
    ASSERT_TRUE(book.ReadSystemFiles(*chm));
    EXPECT_EQ(book.Charset(), "cp1252");  // iso8859_1
    EXPECT_EQ(book.Language(), "nb");     // Norwegian Bokmal
    EXPECT_EQ(U8(book.ContentsFile()), "/Documents/Table of Contents.hhc");
}

// The entries of a sitemap file read with a regular expression: the level is the number of
// open `ul` lists, an entry an `object` with a "Name" (and maybe a "Local").
struct ExpectedEntry {
    // The number of `ul` lists open at the object's start tag, 1 inside the first list.
    int level;
    std::string name;
    std::string local;
};

// A scan of tags, not a real parse: each match is a ul or object start or end tag, or a Name or
// Local param with a double-quoted value.
std::vector<ExpectedEntry> SitemapEntries(const std::string& html) {
    std::vector<ExpectedEntry> entries;
    const std::regex token(
        "<(/?)(ul|object)\\b[^>]*>|<param\\s+name=\"(Name|Local)\"\\s+value=\"([^\"]*)\"",
        std::regex::icase);
    int level = 0;
    ExpectedEntry current;
    bool inObject = false;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), token);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        std::string tag = m[2].str();
        for (char& c : tag)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (tag == "ul") {
            // Group 1 is "/" on an end tag, which closes a level.
            level += m[1].str().empty() ? 1 : -1;
        } else if (tag == "object") {
            if (m[1].str().empty()) {
                // Only objects of type text/sitemap become entries, and each keeps the level at
                // its start tag.
                inObject = m[0].str().find("text/sitemap") != std::string::npos;
                current = {level, "", ""};
            } else if (inObject && !current.name.empty()) {
                entries.push_back(current);
                inObject = false;
            }
        } else if (inObject) {
            (m[3].str() == "Name" ? current.name : current.local) = m[4].str();
        }
    }
    return entries;
}

// Walks up to the nearest DocFragment element, the element whose id the tests match to a page;
// null when there is none.
ldomNode* FragmentOf(ldomNode* node) {
    for (; node; node = node->parent())
        if (node->isElement() && node->isNodeName("DocFragment")) return node;
    return nullptr;
}

TEST(ChmCorpus, ChmExampleContentsTreeIsItsHhcFile) {
    QUILLET_REQUIRE_CORPUS();
    KsRef<KsStream> file = OpenFileStream(U16(ChmPath("CHM-example.chm").c_str()), KS_MODE_READ);
    ASSERT_TRUE(file);
    std::unique_ptr<ldomDocument> doc = MakeTestDocument();
    // The whole book is imported into a test document, and the container is opened again
    // separately for the page plan the import used.
    ASSERT_TRUE(LoadChmBook(file, *doc, nullptr));
    KsRef<KsCHMContainer> chm = OpenBook("CHM-example.chm");
    ASSERT_TRUE(chm);
    ChmBook book;
    ASSERT_TRUE(PlanBook(*chm, book));

    const std::vector<ExpectedEntry> expected =
        SitemapEntries(ReadFileBytes(CorpusDir() + "/expected/chm/CHM-example.hhc"));
    ASSERT_EQ(expected.size(), 20u);
    std::vector<KsContentsEntry*> entries;
    doc->getToc()->flatten(entries);
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const ExpectedEntry& want = expected[i];
        KsContentsEntry* entry = entries[i];
        EXPECT_EQ(U8(entry->getName()), want.name) << i;
        EXPECT_EQ(entry->getLevel(), want.level) << want.name;
        // Entries without a page, and links to other sites, have no position to check.
        if (want.local.empty() || want.local.find("://") != std::string::npos) continue;
        // An entry with a page of the book leads into that page's fragment (at its anchor).
        ldomNode* node = entry->getPosition().getNode();
        ASSERT_NE(node, nullptr) << want.name;
        const std::string local = want.local.substr(0, want.local.find('#'));
        int page = -1;
        // Paths compare without regard to case, with '/' put before the local name:
        // "Garden/flowers.htm" matches "/Garden/flowers.htm". When several match, the last wins.
        for (size_t p = 0; p < book.Pages().size(); ++p) {
            std::string path = U8(book.Pages()[p]);
            std::string lower = path, wanted = "/" + local;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (char& c : wanted)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower == wanted) page = static_cast<int>(p);
        }
        ASSERT_GE(page, 0) << want.local;
        ldomNode* fragment = FragmentOf(node);
        ASSERT_NE(fragment, nullptr) << want.name;
        // The fragment's id is ChmBook::FragmentId of the page's index in the plan.
        EXPECT_EQ(U8(fragment->attrValue("id")), U8(ChmBook::FragmentId(page))) << want.name;
        // An anchor becomes the id FragmentId + "_" + anchor, so the same anchor on two pages
        // gives two ids.
        if (want.local.find('#') != std::string::npos) {
            EXPECT_EQ(U8(node->attrValue("id")), U8(ChmBook::FragmentId(page)) + "_" +
                                                     want.local.substr(want.local.find('#') + 1))
                << want.name;
        }
    }
}

// Every page of the book in the merged document against libxml2's text of the same bytes.
void CheckPageWords(const char* name) {
    // GTEST_SKIP returns from this helper and marks the test skipped when xmllint is not
    // installed.
    if (RunCommand("xmllint --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xmllint";
    KsRef<KsStream> file = OpenFileStream(U16(ChmPath(name).c_str()), KS_MODE_READ);
    ASSERT_TRUE(file);
    std::unique_ptr<ldomDocument> doc = MakeTestDocument();
    ASSERT_TRUE(LoadChmBook(file, *doc, nullptr));
    KsRef<KsCHMContainer> chm = OpenBook(name);
    ASSERT_TRUE(chm);
    ChmBook book;
    ASSERT_TRUE(PlanBook(*chm, book));
    TempDir dir;
    int checked = 0;
    for (size_t p = 0; p < book.Pages().size(); ++p) {
        const std::string path = U8(book.Pages()[p]);
        std::string page = ReadItem(*chm, path.c_str());
        // A line break parts words on the page; libxml2's string() joins the texts on both sides
        // of a <br> without a blank, so give it one.
        page = std::regex_replace(page, std::regex("<br", std::regex::icase), " <br");
        // libxml2 is told the book's charset, as our parser is, unless the page declares one.
        const std::string pageFile = dir.file("page.html");
        // Pages that declare a charset are written as they are; the others get a meta tag with the
        // book's charset, cp1252 written as windows-1252.
        ASSERT_TRUE(WriteFileBytes(
            pageFile,
            page.find("charset=") != std::string::npos
                ? page
                : "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
                      std::string(book.Charset() == "cp1252" ? "windows-1252" : book.Charset()) +
                      "\">" + page));
        std::string reference;
        // string(//body) gives the body's text run together; xmllint's warnings on loose HTML are
        // discarded.
        RunCommand(
            "xmllint --html --xpath 'string(//body)' " + ShellQuote(pageFile) + " 2>/dev/null",
            &reference);
        // Page p's text is found through its fragment id and joined with a blank between nodes.
        ldomNode* fragment = doc->getNodeById(ChmBook::FragmentId(static_cast<int>(p)));
        ASSERT_NE(fragment, nullptr) << path;
        const std::string ours = U8(ldomXRange::ofNode(fragment).getRangeText(' '));
        const std::vector<std::string> expectedWords = SplitWords(reference);
        const double ratio = InOrderWordRatio(expectedWords, SplitWords(ours));
        std::printf("%-24s %-50s %5zu words %7.2f%%\n", name, path.c_str(), expectedWords.size(),
                    100.0 * ratio);
        // Each page needs a ratio of at least 0.99; the line printed above shows the word count
        // and the percentage.
        EXPECT_GE(ratio, 0.99) << name << " " << path;
        ++checked;
    }
    // Keeps a book with an empty plan from passing without a page checked.
    EXPECT_GT(checked, 0);
}

TEST(ChmCorpus, ChmExamplePagesHaveTheirText) {
    QUILLET_REQUIRE_CORPUS();
    CheckPageWords("CHM-example.chm");
}

TEST(ChmCorpus, PychmPagesHaveTheirText) {
    QUILLET_REQUIRE_CORPUS();
    CheckPageWords("pychm-example.chm");
    CheckPageWords("pychm-combined.chm");
}

struct MalformedCase {
    const char* file;
    bool chm;  // starts with the ITSF signature
};

// Through the reader: each opens as a book or ends in an error document, within seconds.
TEST(ChmCorpus, MalformedSamplesOpenOrFailHonestly) {
    QUILLET_REQUIRE_CORPUS();
    const MalformedCase cases[] = {
        {"libmspack-cve-2015-4468-namelen-bounds.chm", true},
        {"libmspack-cve-2017-6419-lzx-negative-spaninfo.chm", false},
        {"libmspack-cve-2018-14680-blank-filenames.chm", true},
        {"libmspack-cve-2018-14682-unicode-u100.chm", true},
        {"libmspack-encints-64bit-both.chm", true},
    };
    for (const MalformedCase& c : cases) {
        // The time includes the whole LoadDocument, detection and the error path included.
        const auto start = std::chrono::steady_clock::now();
        KsRef<KsDocView> view = MakeRef<KsDocView>();
        const bool loaded = view->LoadDocument(U16(ChmPath(c.file).c_str()));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string title = U8(view->getDocProps()->readTextOr("doc.title", ""));
        const std::string format = U8(view->getDocProps()->readTextOr("doc.file.format", ""));
        std::printf("%-52s loaded=%d format=%-16s %.2fs %s\n", c.file, loaded, format.c_str(),
                    seconds, title.c_str());
        EXPECT_LT(seconds, 10.0) << c.file;
        // Even a failed load must leave a document, the error document.
        ASSERT_NE(view->getDocument(), nullptr) << c.file;
        if (!loaded) {
            // A failed load puts its reason in the title, after "ERROR: ".
            EXPECT_EQ(title.rfind("ERROR: ", 0), 0u) << c.file;
        }
        if (c.chm && !loaded) {
            EXPECT_EQ(title, "ERROR: Error reading CHM format") << c.file;
        }
        if (!c.chm) {
            // A file without the signature must not be detected as CHM.
            EXPECT_NE(format, "CHM") << c.file;
        }

        // Whatever the container lists has a name, and sizes as the directory gave them.
        KsRef<KsStream> file = OpenFileStream(U16(ChmPath(c.file).c_str()), KS_MODE_READ);
        ASSERT_TRUE(file);
        ChmFault fault = ChmFault::None;
        // The container is also opened directly, so its own fault can be printed and checked.
        KsRef<KsCHMContainer> chm = KsCHMContainer::Open(file, &fault);
        std::printf("  container: %s\n", chm ? "opens" : ChmFaultText(fault));
        if (!c.chm) {
            EXPECT_EQ(fault, ChmFault::NotChm) << c.file;
        }
        if (!chm) continue;
        // Every object the container lists must have a non-empty name, the blank-filenames sample
        // included.
        for (int i = 0; i < chm->GetObjectCount(); ++i) {
            const KsContainerItemInfo* info = chm->GetObjectInfo(i);
            ASSERT_NE(info->GetName(), nullptr) << c.file;
            EXPECT_GT(string16(info->GetName()).Length(), 0) << c.file;
        }
    }
}

}  // namespace
