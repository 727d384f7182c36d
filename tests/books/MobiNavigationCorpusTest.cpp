// MOBI 6 and KF8 navigation on the corpus books: the NCX index against expected/mobi-ncx/ and
// expected/kf8/ (recorded from the MOBI library's EPUB export and an independent KF8
// reassembly), filepos links that all lead somewhere, KF8 parts byte for byte, KF8 resources.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/books/Kf8Book.h"
#include "engine/books/Kf8Text.h"
#include "engine/books/KsPDBContainer.h"
#include "engine/books/MobiTextLinks.h"
#include "engine/books/PDBFile.h"
#include "engine/dom/ldomXRange.h"
#include "engine/graphics/KsImageSource.h"
#include "engine/streams/KsFileStream.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The first line is skipped as a header. Each remaining line becomes its fields split on tabs; a
// trailing empty field is not kept, because getline stops at the last tab. A missing file gives no
// rows.
std::vector<std::vector<std::string>> ReadTsv(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

// Hashes through the md5sum tool on a temporary file. The first 32 characters of its output are
// the hex digest.
std::string Md5(const std::string& bytes) {
    TempDir dir;
    const std::string file = dir.file("bytes");
    WriteFileBytes(file, bytes);
    std::string out;
    RunCommand("md5sum < " + ShellQuote(file), &out);
    return out.substr(0, 32);
}

KsRef<KsStream> OpenCorpusFile(const std::string& relative) {
    // Paths are taken relative to the corpus directory and opened read-only.
    return OpenFileStream(U16((CorpusDir() + "/" + relative).c_str()), KS_MODE_READ);
}

// "mobi/x.mobi" from "mobi__x.mobi.toc.tsv".
std::string BookOf(const std::string& expectedName, const std::string& suffix) {
    // Strips the suffix, then turns the first "__" into a directory separator. A name without "__"
    // makes find return npos, and replace then throws std::out_of_range.
    std::string book = expectedName.substr(0, expectedName.size() - suffix.size());
    return book.replace(book.find("__"), 2, "/");
}

std::vector<std::string> ExpectedFiles(const std::string& folder, const std::string& suffix) {
    std::string list;
    // Lists the folder through the shell and keeps only names strictly longer than the suffix that
    // end with it. A missing folder yields an empty list.
    RunCommand("ls " + ShellQuote(CorpusDir() + "/expected/" + folder), &list);
    std::vector<std::string> files;
    std::stringstream lines(list);
    for (std::string name; std::getline(lines, name);)
        if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
            files.push_back(name);
    return files;
}

// Keeps the book alive next to the text and document made from it. PrepareMobiTextLinks may return
// the book itself as the stream.
struct Mobi6 {
    KsRef<PDBFile> book;
    BookNavigation navigation;
    std::string text;
    std::unique_ptr<ldomDocument> doc;
};

Mobi6 PrepareMobi6(const std::string& relative) {
    Mobi6 m;
    m.book = KsRef<PDBFile>(new PDBFile());
    // PdbTextPass::Run decodes the text now, which PrepareMobiTextLinks needs in order to rewrite
    // the filepos links and read the NCX.
    EXPECT_TRUE(m.book->Open(OpenCorpusFile(relative), nullptr, PdbTextPass::Run, nullptr));
    KsRef<KsStream> stream = PrepareMobiTextLinks(m.book, m.navigation);
    m.text = ReadStreamBytes(*stream);
    // The rewritten text is parsed as HTML so that link targets can be resolved as DOM positions.
    m.doc = ParseMarkupText(m.text, KsPartParser::Html);
    return m;
}

TEST(MobiNavigationCorpus, NcxContentsHaveTheRecordedLabelsAndLevels) {
    QUILLET_REQUIRE_CORPUS();
    const std::vector<std::string> files = ExpectedFiles("mobi-ncx", ".toc.tsv");
    // The exact count fails the test if expected files are added or lost, instead of silently
    // checking fewer books.
    ASSERT_EQ(files.size(), 3u);
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        const Mobi6 m = PrepareMobi6(BookOf(name, ".toc.tsv"));
        const auto rows = ReadTsv(CorpusDir() + "/expected/mobi-ncx/" + name);
        ASSERT_EQ(m.navigation.contents.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            // Levels are compared as decimal text against column 0 and titles as UTF-8 against
            // column 1.
            EXPECT_EQ(std::to_string(m.navigation.contents[i].level), rows[i][0]);
            EXPECT_EQ(U8(m.navigation.contents[i].title), rows[i][1]);
            EXPECT_FALSE(m.navigation.contents[i].target.Empty()) << rows[i][1];
        }
    }
}

TEST(MobiNavigationCorpus, EveryFileposLinkLeadsIntoTheBook) {
    QUILLET_REQUIRE_CORPUS();
    for (const char* book :
         {"mobi/calibre-alice-old.mobi", "mobi/calibre-alice-notes-tables.mobi"}) {
        SCOPED_TRACE(book);
        const Mobi6 m = PrepareMobi6(book);
        // Any remaining "filepos=" attribute is a link PrepareMobiTextLinks did not turn into an
        // href.
        EXPECT_EQ(m.text.find("filepos="), std::string::npos) << "a link is left dead";
        const std::regex href("href=\"(#filepos[0-9]+)\"");
        int links = 0;
        // Each href must name an anchor the parsed document can resolve to a position.
        for (auto it = std::sregex_iterator(m.text.begin(), m.text.end(), href);
             it != std::sregex_iterator(); ++it, ++links)
            EXPECT_FALSE(
                ldomPosition::fromString(m.doc.get(), U16((*it)[1].str().c_str())).isNull())
                << (*it)[1];
        // Guards against a book whose links all vanished, which would pass the loop without
        // checking anything.
        EXPECT_GT(links, 4);
    }
}

TEST(MobiNavigationCorpus, ContentsEntriesLeadToTheirChapters) {
    QUILLET_REQUIRE_CORPUS();
    const Mobi6 m = PrepareMobi6("mobi/calibre-alice-old.mobi");
    ASSERT_EQ(m.navigation.contents.size(), 11u);
    // The chapters (all but the title page) start with their title.
    for (size_t i = 1; i < m.navigation.contents.size(); ++i) {
        const BookContentsLink& link = m.navigation.contents[i];
        ldomNode* node = ldomPosition::fromString(m.doc.get(), link.target).getNode();
        ASSERT_NE(node, nullptr) << U8(link.title);
        ldomNode* root = m.doc->getRootNode();
        // The range runs from the target node to the end of the root, so its text starts at the
        // chapter. Only the start of that text, up to the 200 given to getRangeText, is searched
        // for the title.
        const ldomXRange rest(ldomPosition(node, 0), ldomPosition(root, root->childCount()));
        const std::string following = U8(rest.getRangeText(' ', 200));
        EXPECT_NE(following.find(U8(link.title)), std::string::npos)
            << U8(link.title) << " -> " << following;
    }
}

TEST(MobiNavigationCorpus, Kf8PartsAreReassembledByteForByte) {
    QUILLET_REQUIRE_CORPUS();
    const std::vector<std::string> files = ExpectedFiles("kf8", ".parts.tsv");
    ASSERT_EQ(files.size(), 4u);
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        KsRef<KsStream> stream = OpenCorpusFile(BookOf(name, ".parts.tsv"));
        KsRef<PDBFile> file(new PDBFile());
        // PdbTextPass::Skip leaves the MOBI 6 text undecoded; only the record list is needed to
        // find where the KF8 part starts.
        ASSERT_TRUE(file->Open(stream, nullptr, PdbTextPass::Skip, nullptr));
        uint32_t partRecord = 0;
        ASSERT_TRUE(Kf8Book::FindPart(*file, partRecord));
        Kf8Text kf8;
        // Kf8Text reads from the same stream, starting at the record FindPart returned.
        ASSERT_TRUE(kf8.Open(stream, partRecord)) << kf8.Error();
        const auto rows = ReadTsv(CorpusDir() + "/expected/kf8/" + name);
        ASSERT_EQ(kf8.Parts().Count(), rows.size());
        for (size_t p = 0; p < rows.size(); ++p) {
            // Column 1 holds each part's byte size and column 2 its MD5; column 0 is not compared.
            EXPECT_EQ(std::to_string(kf8.Parts().Bytes(p).size()), rows[p][1]) << "part " << p;
            EXPECT_EQ(Md5(kf8.Parts().Bytes(p)), rows[p][2]) << "part " << p;
        }
    }
}

// Counts the rows a decode delivers.
struct RowCounter final : KsImageDecoderCallback {
    int rows = 0;
    void OnStartDecode(KsImageSource*) override {}
    bool OnLineDecoded(KsImageSource*, int, const uint32_t*) override {
        ++rows;
        // Returning true lets the decode continue to the next row.
        return true;
    }
    void OnEndDecode(KsImageSource*, KsDecodeOutcome) override {}
};

// The file and resource container are held beside the book so they live as long as the book that
// was opened from them.
struct Kf8Opened {
    KsRef<PDBFile> file;
    KsRef<KsPDBContainer> resources;
    Kf8Book book;
};

void OpenKf8(const std::string& relative, Kf8Opened& o) {
    KsRef<KsStream> stream = OpenCorpusFile(relative);
    o.file = KsRef<PDBFile>(new PDBFile());
    o.resources = KsRef<KsPDBContainer>(new KsPDBContainer());
    // Passing the container makes the file's resources, such as images and fonts, available under
    // names in it.
    ASSERT_TRUE(o.file->Open(stream, o.resources.Get(), PdbTextPass::Skip, nullptr));
    uint32_t partRecord = 0;
    ASSERT_TRUE(Kf8Book::FindPart(*o.file, partRecord));
    ASSERT_TRUE(o.book.Open(stream, *o.file, partRecord, o.resources)) << o.book.Error();
}

TEST(MobiNavigationCorpus, Kf8ContentsHaveTheRecordedLabelsLevelsAndTargets) {
    QUILLET_REQUIRE_CORPUS();
    for (const std::string& name : ExpectedFiles("kf8", ".toc.tsv")) {
        SCOPED_TRACE(name);
        Kf8Opened o;
        OpenKf8(BookOf(name, ".toc.tsv"), o);
        const auto rows = ReadTsv(CorpusDir() + "/expected/kf8/" + name);
        const std::vector<BookContentsLink>& contents = o.book.Navigation().contents;
        ASSERT_EQ(contents.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(std::to_string(contents[i].level), rows[i][0]);
            EXPECT_EQ(U8(contents[i].title), rows[i][1]);
            // Column 2 has the form "part:offset". The part number becomes a file name, for
            // example "3" → "part0003.xhtml".
            const std::string part = rows[i][2].substr(0, rows[i][2].find(':'));
            const std::string offset = rows[i][2].substr(rows[i][2].find(':') + 1);
            char partName[32];
            std::snprintf(partName, sizeof partName, "part%04d.xhtml", std::stoi(part));
            const std::string target = U8(contents[i].target);
            // The element's own id where it has one, else an anchor at the offset.
            const std::string anchor = rows[i][3] != "-" ? rows[i][3] : "kindle_pos_" + offset;
            EXPECT_EQ(target, std::string(partName) + "#" + anchor) << rows[i][1];
        }
    }
}

// Decodes the image the container holds under that name; false when it does not.
bool DecodesAsImage(KsPDBContainer& container, const std::string& name) {
    KsRef<KsStream> stream = container.OpenStream(U16(name.c_str()), KS_MODE_READ);
    KsImageSourceRef source = stream ? CreateStreamImageSource(nullptr, stream) : nullptr;
    // A missing stream, an unrecognised image or a width of zero or less counts as not an image.
    if (!source || source->GetWidth() <= 0) return false;
    RowCounter rows;
    // The decode must succeed and deliver exactly one row per line of the image's height.
    return source->Decode(&rows) && rows.rows == source->GetHeight();
}

TEST(MobiNavigationCorpus, Kf8ImagesAndFontsDecode) {
    QUILLET_REQUIRE_CORPUS();
    // The waste land's two images are its cover and thumbnail; no part names them.
    Kf8Opened wasteland;
    OpenKf8("mobi/calibre-wasteland-kf8.azw3", wasteland);
    EXPECT_TRUE(DecodesAsImage(*wasteland.resources, "mobi_image_0"));
    EXPECT_TRUE(DecodesAsImage(*wasteland.resources, "mobi_image_1"));
    // The cover is recorded by its resource name in the book's properties.
    EXPECT_EQ(U8(wasteland.book.Properties()->readTextOr("doc.cover.file", "")), "mobi_image_0");
    // Alice's KF8 part names its images; all of them decode, and no kindle: URI is left.
    Kf8Opened alice;
    OpenKf8("mobi/calibre-alice-joint.mobi", alice);
    const std::regex image("<img[^>]* src=\"([^\"]+)\"");
    std::set<std::string> images;
    for (size_t p = 0; p < alice.book.PartCount(); ++p) {
        const std::string part = ReadStreamBytes(*alice.book.PartStream(p));
        // Every kindle: reference must have been rewritten to a resource name.
        EXPECT_EQ(part.find("kindle:"), std::string::npos) << "part " << p;
        for (auto it = std::sregex_iterator(part.begin(), part.end(), image);
             it != std::sregex_iterator(); ++it)
            images.insert((*it)[1]);
    }
    // The set removes repeats, so 27 is the number of distinct image names across all parts.
    EXPECT_EQ(images.size(), 27u);
    for (const std::string& name : images)
        EXPECT_TRUE(DecodesAsImage(*alice.resources, name)) << name;

    Kf8Opened fonts;
    OpenKf8("mobi/sample-obfuscated-fonts.mobi", fonts);
    KsRef<KsStream> font = fonts.resources->OpenStream(U16("mobi_font_0"), KS_MODE_READ);
    ASSERT_TRUE(font);
    const std::string bytes = ReadStreamBytes(*font);
    // Size, the "OTTO" OpenType tag and the MD5 together check that the font comes out in its
    // decoded form.
    EXPECT_EQ(bytes.size(), 140948u);
    EXPECT_EQ(bytes.substr(0, 4), "OTTO");
    EXPECT_EQ(Md5(bytes), "01ede3cdbd26439b7f30fdc2f7b525cb");
    KsRef<KsStream> css = fonts.resources->OpenStream(U16("kindle_flow_1.css"), KS_MODE_READ);
    ASSERT_TRUE(css);
    // The stylesheet must refer to the font by the same resource name the container uses.
    EXPECT_NE(ReadStreamBytes(*css).find("url(mobi_font_0)"), std::string::npos);
}

}  // namespace
