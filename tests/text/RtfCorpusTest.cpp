// The RTF reader on the corpus: every file keeps the words another tool extracts from it, in
// order; the code-page samples decode to their letters; every picture of the converter-made
// books is a blob that decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/StringConvert.h"
#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomDocumentWriter.h"
#include "engine/streams/KsFileStream.h"
#include "engine/text/KsRtfParser.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WordDiff.h"

namespace {

// The share of reference words that must appear, in order, in the imported body; with 1000
// reference words, at most 10 may be missing.
constexpr double kMinWordRatio = 0.99;

// Collects img elements depth-first, in document order; text nodes have no children and are
// skipped.
void CollectImages(ldomNode* node, std::vector<ldomNode*>& out) {
    if (node->isText()) return;
    if (node->isNodeName("img")) out.push_back(node);
    for (int i = 0; i < node->childCount(); ++i)
        CollectImages(node->childAt(i), out);
}

// Returns the first element of that name in pre-order, or null; a matching node is returned before
// its children are searched.
ldomNode* FindElement(ldomNode* node, const char* name) {
    if (node->isText()) return nullptr;
    if (node->isNodeName(name)) return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (ldomNode* found = FindElement(node->childAt(i), name)) return found;
    return nullptr;
}

// parsed stays false when the file does not open or Parse fails; bodyText stays empty when the
// tree has no body element.
struct ImportedRtf {
    std::unique_ptr<ldomDocument> document;
    std::string bodyText;
    bool parsed = false;
};

ImportedRtf Import(const std::string& path) {
    ImportedRtf book;
    // The built-in name tables are loaded into the new document before any writer fills it.
    book.document = std::make_unique<ldomDocument>();
    loadBuiltinNameTables(*book.document);
    KsRef<KsStream> stream = OpenFileStream(Utf8ToString16(path.c_str()), KS_MODE_READ);
    EXPECT_TRUE(stream) << path;
    // A file that does not open has already failed the expectation above; it yields the empty
    // book, so the caller's checks report it instead of dereferencing a null stream.
    if (!stream) return book;
    {
        // The block ends the parser and writer, after finish(), before the body is looked up in
        // the tree.
        ldomDocumentWriter writer(book.document.get());
        KsRtfParser parser(stream, &writer);
        EXPECT_TRUE(parser.CheckFormat()) << path;
        book.parsed = parser.Parse();
        writer.finish();
    }
    if (ldomNode* body = FindElement(book.document->getRootNode(), "body"))
        book.bodyText += BlockSeparatedText(body);
    return book;
}

// The reference text of an RTF file: the RTF library's extraction where there is one, else the
// converter's. The library writes table cells separated by '|' without spaces.
std::string ReferenceText(const std::string& name) {
    // The first path is named after the file's stem, without its extension. Only when that reads
    // as empty is the second tried, which keeps the full file name after "rtf__".
    std::string text = ReadFileBytes(CorpusDir() + "/expected/striprtf-text/" +
                                     std::filesystem::path(name).stem().string() + ".txt");
    if (text.empty()) text = ReadFileBytes(CorpusDir() + "/expected/text/rtf__" + name + ".txt");
    // Cell separators become spaces, so "a|b" splits into the two words "a" and "b".
    std::replace(text.begin(), text.end(), '|', ' ');
    return text;
}

std::vector<std::string> RtfFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error_code overload, a missing corpus directory gives an empty list instead of an
    // exception. Sorting makes the order of files, and of the printed report, the same on every
    // file system.
    for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/rtf", ec))
        if (entry.path().extension() == ".rtf") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(RtfCorpus, EveryFileKeepsTheWordsInOrder) {
    QUILLET_REQUIRE_CORPUS();
    // compared must reach 14, so a corpus that is empty or has shrunk cannot pass by checking
    // nothing.
    int compared = 0;
    for (const std::string& path : RtfFiles()) {
        const std::string name = std::filesystem::path(path).filename().string();
        const std::string reference = ReferenceText(name);
        ASSERT_FALSE(reference.empty()) << "no reference text for " << name;
        ImportedRtf book = Import(path);
        EXPECT_TRUE(book.parsed) << name;
        std::string ours = book.bodyText;
        // Our text gets the same '|' replacement as the reference, so both split alike.
        std::replace(ours.begin(), ours.end(), '|', ' ');
        const std::vector<std::string> expected = SplitWords(reference);
        const double ratio = InOrderWordRatio(expected, SplitWords(ours));
        std::printf("  %-36s %6.2f %% of %zu words\n", name.c_str(), ratio * 100, expected.size());
        EXPECT_GE(ratio, kMinWordRatio) << name;
        ++compared;
    }
    EXPECT_GE(compared, 14);
}

// Words of the code-page samples that only decode right in the code page the file names (its
// \ansicpg or the character set of its fonts), each with what it shows.
struct CodePageWord {
    const char* file;
    const char* word;
    const char* shows;
};

const CodePageWord kCodePageWords[] = {
    {"ansicpg1250.rtf", "poniższą", "windows-1250 by \\ansicpg1250"},
    {"bytes.rtf", "УХВАЛА", "windows-1251 by \\ansicpg1251"},
    {"issue_11.rtf", "测试", "GBK by \\ansicpg936, though the text says \\lang1033"},
    {"french.rtf", "‘", "windows-1252: \\'91"},
    {"unicode.rtf", "柔道", "\\u of CJK characters"},
    {"pandoc-onegin.rtf", "Онегин", "\\u of Cyrillic"},
    {"encoding.rtf", "bro\u0302nquios", "\\u of a combining mark"},
};

TEST(RtfCorpus, CodePageSamplesDecodeRight) {
    QUILLET_REQUIRE_CORPUS();
    for (const CodePageWord& c : kCodePageWords) {
        const std::string reference = ReferenceText(c.file);
        ImportedRtf book = Import(CorpusDir() + "/rtf/" + c.file);
        std::printf("  %-22s %s\n", c.file, c.shows);
        // The word is in the reference, so a miss here is ours.
        ASSERT_NE(reference.find(c.word), std::string::npos) << c.file << " " << c.word;
        EXPECT_NE(book.bodyText.find(c.word), std::string::npos)
            << c.file << ": " << c.word << " (" << c.shows << ")";
    }
}

TEST(RtfCorpus, PicturesAreBlobsThatDecode) {
    QUILLET_REQUIRE_CORPUS();
    int pictures = 0;
    for (const std::string& path : RtfFiles()) {
        const std::string bytes = ReadFileBytes(path);
        int blips = 0;
        // Counts every \pngblip and \jpegblip in the raw bytes, searching on from at + 1. The
        // count must equal the number of img elements, so each such picture gives exactly one img
        // and no other img appears.
        for (const char* kind : {"\\pngblip", "\\jpegblip"})
            for (size_t at = bytes.find(kind); at != std::string::npos;
                 at = bytes.find(kind, at + 1))
                ++blips;
        ImportedRtf book = Import(path);
        std::vector<ldomNode*> images;
        CollectImages(book.document->getRootNode(), images);
        const std::string name = std::filesystem::path(path).filename().string();
        EXPECT_EQ(static_cast<int>(images.size()), blips) << name;
        for (ldomNode* image : images) {
            const string16 source = book.document->getObjectImageName(image);
            KsImageSourceRef decoder = book.document->getObjectImageSource(source, image);
            ASSERT_TRUE(decoder) << name << " " << U8(source);
            CollectingCallback decoded;
            EXPECT_TRUE(decoder->Decode(&decoded)) << name << " " << U8(source);
            EXPECT_EQ(decoded.outcome, KsDecodeOutcome::Finished) << name << " " << U8(source);
            // A width above 1 rules out a decoded image of one pixel or none.
            EXPECT_GT(decoded.image.width, 1) << name << " " << U8(source);
            ++pictures;
        }
    }
    std::printf("  %d pictures decoded\n", pictures);
    // At least 28 pictures must decode across the whole corpus.
    EXPECT_GE(pictures, 28);
}

}  // namespace
