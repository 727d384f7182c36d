// The EPUB books of the corpus, and the ZIP archives that hold a book, through the reader's view:
// metadata as an EPUB library's test suite records it (expected/versone), the text a well-known
// converter extracts (expected/text), tables of contents as Python's own ZIP and XML readers see
// them (data/EpubCorpusToc.txt, made by data/epub_toc.py), obfuscated fonts that FreeType loads,
// malformed books that open with what can be read or end in an error document.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/dom/ldomDocument.h"
#include "engine/view/KsDocView.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/Json.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WordDiff.h"

namespace {

std::vector<std::string> EpubBooks() {
    std::vector<std::string> books;
    std::error_code ec;
    for (const auto& item :
         std::filesystem::directory_iterator(std::filesystem::path(CorpusDir()) / "epub", ec))
        if (item.path().extension() == ".epub") books.push_back(item.path().filename().string());
    std::sort(books.begin(), books.end());
    return books;
}

bool Malformed(const std::string& book) {
    return book.find("versone-malformed") == 0 || book.find("versone-workarounds") == 0;
}

KsRef<KsDocView> Load(const std::string& file, bool* loaded = nullptr) {
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    const bool ok = view->LoadDocument(U16((CorpusDir() + "/" + file).c_str()));
    if (loaded) *loaded = ok;
    return view;
}

std::string Prop(KsDocView& view, const char* key) {
    return U8(view.getDocProps()->readTextOr(key, string16()));
}

// "level<TAB>title" per entry of the document's table of contents.
std::vector<std::string> TocLines(ldomDocument& document) {
    std::vector<KsContentsEntry*> entries;
    document.getToc()->flatten(entries);
    std::vector<std::string> lines;
    for (KsContentsEntry* entry : entries)
        lines.push_back(std::to_string(entry->getLevel()) + "\t" + U8(entry->getName()));
    return lines;
}

// The expected tables of data/EpubCorpusToc.txt by book.
std::map<std::string, std::vector<std::string>> ExpectedTocs() {
    std::map<std::string, std::vector<std::string>> tocs;
    std::ifstream in(SourceDir() + "/tests/books/data/EpubCorpusToc.txt");
    std::string line, book;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            book = line.substr(3);
            tocs[book];
        } else if (!line.empty() && line[0] != '#') {
            tocs[book].push_back(line);
        }
    }
    return tocs;
}

void NavMapLines(const JsonValue& items, int level, std::vector<std::string>& lines) {
    for (const JsonValue& item : items.items) {
        lines.push_back(std::to_string(level) + "\t" +
                        item["NavigationLabels"].items[0]["Text"].text);
        NavMapLines(item["ChildNavigationPoints"], level + 1, lines);
    }
}

void NavigationLines(const JsonValue& items, int level, std::vector<std::string>& lines) {
    for (const JsonValue& item : items.items) {
        lines.push_back(std::to_string(level) + "\t" + item["Title"].text);
        NavigationLines(item["NestedItems"], level + 1, lines);
    }
}

// The last test case of a versone record (the one read with the library's lenient options).
bool VersoneExpectation(const std::string& book, JsonValue& expected) {
    const std::string stem = book.substr(0, book.size() - 5);
    const std::string path = CorpusDir() + "/expected/versone/" + stem + ".testcases.json";
    if (!std::filesystem::exists(path)) return false;
    JsonValue cases;
    std::string error;
    EXPECT_TRUE(ParseJson(ReadFileBytes(path), cases, &error)) << path << ": " << error;
    if (cases.items.empty()) return false;
    expected = cases.items.back()["ExpectedResult"];
    return !expected["Title"].isNull();
}

TEST(EpubCorpus, BooksOpenWithTheirMetadataTextAndContents) {
    QUILLET_REQUIRE_CORPUS();
    // With fonts the books get their computed styles, so what their stylesheets hide (notes,
    // the stylesheets' own text) is left out of the text as the converter leaves it out.
    ScopedFontManager fonts(AllShippedFonts());
    const std::vector<std::string> books = EpubBooks();
    ASSERT_GE(books.size(), 18u);
    const auto tocs = ExpectedTocs();
    std::printf("%-58s %-6s %6s %8s %5s %s\n", "book", "loaded", "words", "in order", "toc",
                "doc.title");
    int versoneChecked = 0;
    for (const std::string& book : books) {
        bool loaded = false;
        KsRef<KsDocView> view = Load("epub/" + book, &loaded);
        ldomDocument* document = view->getDocument();
        ASSERT_TRUE(document) << book;
        const std::string title = Prop(*view, "doc.title");
        if (!loaded) {
            // Only the malformed books may fail, and then honestly.
            EXPECT_TRUE(Malformed(book)) << book << ": " << title;
            EXPECT_EQ(title.rfind("ERROR: ", 0), 0u) << book;
            std::printf("%-58s %-6s %6s %8s %5s %s\n", book.c_str(), "no", "-", "-", "-",
                        title.c_str());
            continue;
        }
        EXPECT_EQ(Prop(*view, "doc.file.format"), "EPUB") << book;
        EXPECT_EQ(document->checkInvariants(), "") << book;

        JsonValue expected;
        if (VersoneExpectation(book, expected)) {
            EXPECT_EQ(title, expected["Title"].text) << book;
            std::string authors;
            for (const JsonValue& author : expected["AuthorList"].items)
                authors += (authors.empty() ? "" : ", ") + author.text;
            EXPECT_EQ(Prop(*view, "doc.authors"), authors) << book;
            std::vector<std::string> toc;
            const JsonValue& ncx = expected["Schema"]["Epub2Ncx"];
            if (!ncx.isNull())
                NavMapLines(ncx["NavMap"]["Items"], 1, toc);
            else
                NavigationLines(expected["Navigation"], 1, toc);
            EXPECT_EQ(TocLines(*document), toc) << book;
            ++versoneChecked;
        }
        auto expectedToc = tocs.find(book);
        ASSERT_NE(expectedToc, tocs.end()) << book;
        EXPECT_EQ(TocLines(*document), expectedToc->second) << book;

        std::string ratioText = "-";
        size_t words = 0;
        const std::string textPath = CorpusDir() + "/expected/text/epub__" + book + ".txt";
        if (std::filesystem::exists(textPath)) {
            const auto reference = SplitWords(StraightQuotes(ReadFileBytes(textPath)));
            // The reference texts hold what a book marks hidden (an EPUB 3 page list), which the
            // reader does not show; everything else the book hides is left out.
            const std::string ourText = DocumentBlockText(*document, HiddenText::SkipStyled);
            const auto ours = SplitWords(StraightQuotes(ourText));
            const double ratio = InOrderWordRatio(reference, ours);
            words = reference.size();
            char text[32];
            std::snprintf(text, sizeof text, "%.2f%%", 100.0 * ratio);
            ratioText = text;
            if (ratio < 0.99) {
                const std::string actual = "/tmp/quillet-epub-text-" + book + ".txt";
                WriteFileBytes(actual, ourText);
                ADD_FAILURE() << book << ": " << ratioText << " of the words in order; our text is "
                              << actual;
            }
        }
        std::printf("%-58s %-6s %6zu %8s %5zu %s\n", book.c_str(), "yes", words, ratioText.c_str(),
                    TocLines(*document).size(), title.c_str());
    }
    EXPECT_GE(versoneChecked, 4);
}

// The two books whose fonts are obfuscated (one IDPF OpenType, one IDPF WOFF) bring fonts that
// FreeType loads once the reader has de-obfuscated them.
TEST(EpubCorpus, ObfuscatedFontsLoadInFreeType) {
    QUILLET_REQUIRE_CORPUS();
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const char* book : {"idpf-wasteland-otf-obf.epub", "idpf-wasteland-woff-obf.epub"}) {
        KsRef<KsDocView> view = Load(std::string("epub/") + book);
        ldomDocument* document = view->getDocument();
        ASSERT_TRUE(document) << book;
        KsEmbeddedFontList& fonts = document->getEmbeddedFontList();
        EXPECT_EQ(fonts.length(), 3) << book;
        for (const KsEmbeddedFont& font : fonts) {
            KsRef<KsStream> stream = document->getContainer()->OpenStream(font.url, KS_MODE_READ);
            ASSERT_TRUE(stream) << book << " " << U8(font.url);
            std::string bytes(stream->GetSize(), '\0');
            ASSERT_TRUE(stream->ReadExact(bytes.data(), ks_pos_t(bytes.size()))) << U8(font.url);
            EXPECT_TRUE(bytes.rfind("OTTO", 0) == 0 || bytes.rfind("wOFF", 0) == 0) << U8(font.url);
            FT_Face face = nullptr;
            EXPECT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                         FT_Long(bytes.size()), 0, &face),
                      0)
                << book << " " << U8(font.url);
            if (face) {
                EXPECT_GT(face->num_glyphs, 100) << U8(font.url);
                EXPECT_FALSE(font.face.Empty()) << U8(font.url);
                FT_Done_Face(face);
            }
        }
    }
    FT_Done_FreeType(library);
}

// ZIP archives that hold one book open as that book.
TEST(EpubCorpus, ZippedBooksOpenAsTheirBook) {
    QUILLET_REQUIRE_CORPUS();
    ScopedFontManager fonts(AllShippedFonts());
    struct Zipped {
        const char* file;
        const char* format;
        const char* reference;  // expected/text file, or null
    };
    const Zipped books[] = {
        {"fb2/calibre-onegin.fb2.zip", "FictionBook (FB2)", "fb2__calibre-onegin.fb2.txt"},
        {"fb2/calibre-wasteland.fb2.zip", "FictionBook (FB2)", "fb2__calibre-wasteland.fb2.txt"},
        {"html/calibre-alice.htmlz", "HTML", "html__calibre-alice.htmlz.txt"},
        {"pml/calibre-alice.pmlz", "Plain text (TXT)", "pml__calibre-alice.pmlz.txt"},
    };
    for (const Zipped& zipped : books) {
        bool loaded = false;
        KsRef<KsDocView> view = Load(zipped.file, &loaded);
        ASSERT_TRUE(loaded) << zipped.file;
        EXPECT_EQ(Prop(*view, "doc.file.format"), zipped.format) << zipped.file;
        EXPECT_FALSE(Prop(*view, "doc.title").empty()) << zipped.file;
        EXPECT_FALSE(Prop(*view, "doc.archive.name").empty()) << zipped.file;
        const auto reference = SplitWords(
            StraightQuotes(ReadFileBytes(CorpusDir() + "/expected/text/" + zipped.reference)));
        const auto ours =
            SplitWords(StraightQuotes(DocumentBlockText(*view->getDocument(), HiddenText::Skip)));
        const double ratio = InOrderWordRatio(reference, ours);
        std::printf("%-40s %-20s %6zu words %.2f%%\n", zipped.file,
                    Prop(*view, "doc.file.name").c_str(), reference.size(), 100.0 * ratio);
        EXPECT_GE(ratio, 0.99) << zipped.file;
    }
}

// An item of an EPUB book by its archive path, through the command line.
TEST(EpubCorpus, CatAndCrcOfArchiveItems) {
    QUILLET_REQUIRE_CORPUS();
    const std::string book =
        ShellQuote(CorpusDir() + "/epub/idpf-wasteland.epub@/EPUB/wasteland.opf");
    std::string output;
    EXPECT_EQ(RunCommand(ShellQuote(CliPath()) + " cat " + book, &output), 0);
    EXPECT_EQ(output.rfind("<?xml", 0), 0u);
    EXPECT_NE(output.find("<dc:title"), std::string::npos);
    std::string crc;
    EXPECT_EQ(RunCommand(ShellQuote(CliPath()) + " crc " + book, &crc), 0);
    EXPECT_EQ(crc.size(), 9u);
}

}  // namespace
