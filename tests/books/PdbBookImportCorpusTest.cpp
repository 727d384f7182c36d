// The MOBI, PalmDOC and eReader books of the corpus imported as documents: the text of the tree
// keeps the words a well-known converter extracts (expected/text/), in order, and every image
// record of the books decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/books/KsPDBContainer.h"
#include "engine/books/PDBFile.h"
#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsImageSource.h"
#include "engine/load/LoadPdbBook.h"
#include "engine/streams/KsFileStream.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WordDiff.h"

namespace {

// Every file of the PDB book folders, "folder/name".
std::vector<std::string> PdbBooks() {
    // A folder that is missing only sets ec, and the iterator then yields no entries instead of
    // throwing, so the list just lacks that folder's books.
    std::vector<std::string> files;
    for (const char* folder : {"mobi", "pdb", "ereader", "perf"}) {
        std::error_code ec;
        for (const auto& item :
             std::filesystem::directory_iterator(std::filesystem::path(CorpusDir()) / folder, ec))
            if (item.is_regular_file())
                files.push_back(std::string(folder) + "/" + item.path().filename().string());
    }
    // Directory order is unspecified, so sorting fixes the order of the printed table and of the
    // failures.
    std::sort(files.begin(), files.end());
    return files;
}

KsRef<KsStream> OpenBook(const std::string& file) {
    // Each call opens a fresh stream, so Refusal and the import below never share a read position.
    return OpenFileStream(U16((CorpusDir() + "/" + file).c_str()), KS_MODE_READ);
}

// Why the book is not read, or PdbOpenError::None when it is.
PdbOpenError Refusal(const std::string& file) {
    // Open is run with the text pass only to learn whether the book is accepted; the image
    // container and the kind are passed along and dropped on return.
    KsRef<PDBFile> book(new PDBFile());
    KsRef<KsPDBContainer> images(new KsPDBContainer());
    PdbContentKind kind = PDB_CONTENT_NONE;
    return book->Open(OpenBook(file), images.Get(), PdbTextPass::Run, &kind) ? PdbOpenError::None
                                                                             : book->OpenError();
}

// The folder is folded into the name: "mobi/a.mobi" gives
// CorpusDir()/expected/text/mobi__a.mobi.txt.
std::string ExpectedTextPath(const std::string& file) {
    return CorpusDir() + "/expected/text/" + file.substr(0, file.find('/')) + "__" +
           file.substr(file.find('/') + 1) + ".txt";
}

enum class BookText { Html, PlainOrPml };

// Imports every book that is not refused and keeps those whose content kind matches which; for
// each kept book it compares the words with the expected text, checks the CLI tree command and
// counts the book.
void CheckWords(BookText which) {
    int checked = 0;
    std::printf("%-45s %-5s %8s %8s %8s\n", "book", "kind", "expected", "ours", "in order");
    for (const std::string& file : PdbBooks()) {
        // An unexpected refusal fails the EXPECT below but still goes on to the import, so the
        // same book can report both problems.
        const PdbOpenError refusal = Refusal(file);
        // Encrypted and deliberately broken books are refused (PdbCorpus checks how).
        if (refusal == PdbOpenError::Encrypted || file.ends_with(".fail")) continue;
        EXPECT_EQ(refusal, PdbOpenError::None) << file;
        auto doc = MakeTestDocument();
        KsRef<KsStream> stream = OpenBook(file);
        PdbContentKind kind = PDB_CONTENT_NONE;
        const bool loaded = LoadPdbBook(stream, *doc, nullptr, &kind);
        // The kind is known only after the import, so each test imports every book and keeps only
        // its own: HTML content for Html, any other kind for PlainOrPml.
        if ((kind == PDB_CONTENT_HTML) != (which == BookText::Html)) continue;
        EXPECT_TRUE(loaded) << file;
        EXPECT_EQ(doc->checkInvariants(), "") << file;
        const std::string expectedPath = ExpectedTextPath(file);
        ASSERT_TRUE(std::filesystem::exists(expectedPath)) << expectedPath;
        // Both sides go through StraightQuotes before the split, so curly and straight quotes
        // count as the same word.
        const std::vector<std::string> expected =
            SplitWords(StraightQuotes(ReadFileBytes(expectedPath)));
        const std::vector<std::string> ours = SplitWords(StraightQuotes(DocumentBlockText(*doc)));
        // The ratio is printed as a percent: 0.995 shows as 99.50%.
        const double ratio = InOrderWordRatio(expected, ours);
        std::printf("%-45s %-5s %8zu %8zu %7.2f%%\n", file.c_str(), PdbContentKindName(kind),
                    expected.size(), ours.size(), 100.0 * ratio);
        // An empty expected file is reported separately from the ratio check.
        EXPECT_FALSE(expected.empty()) << expectedPath;
        EXPECT_GE(ratio, 0.99) << file;
        // The command line builds the same tree.
        EXPECT_EQ(RunCommand(ShellQuote(CliPath()) + " tree " +
                             ShellQuote(CorpusDir() + "/" + file) + " >/dev/null"),
                  0)
            << file;
        ++checked;
    }
    // The floor is 10 HTML books or 5 plain or PML ones, so the test fails if most books are
    // skipped.
    EXPECT_GE(checked, which == BookText::Html ? 10 : 5);
}

TEST(PdbBookImportCorpus, MobiTreesKeepTheWords) {
    QUILLET_REQUIRE_CORPUS();
    CheckWords(BookText::Html);
}

TEST(PdbBookImportCorpus, PalmDocAndEReaderTreesKeepTheWords) {
    QUILLET_REQUIRE_CORPUS();
    CheckWords(BookText::PlainOrPml);
}

// Opens each book with the text pass skipped, then reads every object of its image container and
// decodes those whose first bytes are a JPEG, PNG or GIF signature.
TEST(PdbBookImportCorpus, EveryImageRecordDecodes) {
    QUILLET_REQUIRE_CORPUS();
    int decoded = 0;
    for (const std::string& file : PdbBooks()) {
        KsRef<PDBFile> book(new PDBFile());
        KsRef<KsPDBContainer> images(new KsPDBContainer());
        PdbContentKind kind = PDB_CONTENT_NONE;
        // A book that does not open (encrypted or damaged) is skipped without a failure.
        if (!book->Open(OpenBook(file), images.Get(), PdbTextPass::Skip, &kind)) continue;
        // The container gets the opened book before any of its streams are opened.
        images->SetPdbFile(book);
        for (int i = 0; i < images->GetObjectCount(); ++i) {
            const string16 name(images->GetObjectInfo(i)->GetName());
            KsRef<KsStream> stream = images->OpenStream(name, KS_MODE_READ);
            ASSERT_TRUE(stream) << file << " " << U8(name);
            uint8_t head[4] = {};
            ks_pos_t got = 0;
            ASSERT_EQ(stream->Read(head, 4, &got), KS_OK);
            // The first four bytes were only a peek; rewinding lets the decoder read the image
            // from its start.
            ASSERT_EQ(stream->SetPos(0), KS_OK);
            const bool isImage = (head[0] == 0xFF && head[1] == 0xD8) ||
                                 (head[0] == 0x89 && head[1] == 'P') ||
                                 (head[0] == 'G' && head[1] == 'I' && head[2] == 'F');
            // Records with none of the three signatures are skipped and are not counted.
            if (!isImage) continue;
            KsImageSourceRef source = CreateStreamImageSource(nullptr, stream);
            ASSERT_TRUE(source) << file << " " << U8(name);
            CollectingCallback callback;
            EXPECT_TRUE(source->Decode(&callback)) << file << " " << U8(name);
            EXPECT_EQ(callback.image.height, source->GetHeight()) << file << " " << U8(name);
            // One decode gives exactly one start and one end callback.
            EXPECT_EQ(callback.starts, 1);
            EXPECT_EQ(callback.ends, 1);
            ++decoded;
        }
    }
    std::printf("%d images decoded\n", decoded);
    // At least 20 images must decode across the whole corpus.
    EXPECT_GE(decoded, 20);
}

}  // namespace
