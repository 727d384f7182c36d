// Cost of MOBI navigation at load time: anchoring the filepos links and NCX targets of a MOBI 6
// book (two scans of the decoded text, then reading the anchored stream as the parser does),
// beside reading the plain text; and opening a KF8 part (decoding, reassembly, links). Uses the
// corpus books when they are there.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/books/Kf8Book.h"
#include "engine/books/KsPDBContainer.h"
#include "engine/books/MobiTextLinks.h"
#include "engine/books/PDBFile.h"
#include "engine/streams/KsMemoryStream.h"
#include "tests/support/books/Kf8SampleBook.h"

namespace {

std::string CorpusBytes(const char* name) {
    const char* env = std::getenv("QUILLET_CORPUS");
    std::string dir = env && *env ? env : QUILLET_CORPUS_DIR;
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

KsRef<KsStream> Wrap(const std::string& bytes) {
    return CreateMemoryStream(bytes.data(), static_cast<ks_pos_t>(bytes.size()), MemoryCopy::Wrap);
}

int64_t ReadWhole(KsStream& stream) {
    std::vector<char> block(16384);
    int64_t total = 0;
    (void)stream.SetPos(0);
    ks_pos_t got = 0;
    while (stream.Read(block.data(), static_cast<ks_pos_t>(block.size()), &got) == KS_OK && got > 0)
        total += got;
    return total;
}

// The 5 MB calibre MOBI: its text read as it is, and anchored.
void BM_MobiReadPlainText(benchmark::State& state) {
    const std::string bytes = CorpusBytes("perf/calibre-big-alice.mobi");
    int64_t total = 0;
    for (auto _ : state) {
        KsRef<PDBFile> book(new PDBFile());
        if (bytes.empty() || !book->Open(Wrap(bytes), nullptr, PdbTextPass::Run, nullptr)) {
            state.SkipWithError("no corpus book");
            return;
        }
        total += ReadWhole(*book);
    }
    state.SetBytesProcessed(total);
}
BENCHMARK(BM_MobiReadPlainText)->Unit(benchmark::kMillisecond);

void BM_MobiReadAnchoredText(benchmark::State& state) {
    const std::string bytes = CorpusBytes("perf/calibre-big-alice.mobi");
    int64_t total = 0;
    for (auto _ : state) {
        KsRef<PDBFile> book(new PDBFile());
        if (bytes.empty() || !book->Open(Wrap(bytes), nullptr, PdbTextPass::Run, nullptr)) {
            state.SkipWithError("no corpus book");
            return;
        }
        BookNavigation navigation;
        KsRef<KsStream> text = PrepareMobiTextLinks(book, navigation);
        total += ReadWhole(*text);
        state.counters["contents"] = double(navigation.contents.size());
    }
    state.SetBytesProcessed(total);
}
BENCHMARK(BM_MobiReadAnchoredText)->Unit(benchmark::kMillisecond);

void Kf8Open(benchmark::State& state, const std::string& bytes) {
    int64_t total = 0;
    for (auto _ : state) {
        KsRef<KsStream> stream = Wrap(bytes);
        KsRef<PDBFile> file(new PDBFile());
        KsRef<KsPDBContainer> resources(new KsPDBContainer());
        uint32_t part = 0;
        Kf8Book book;
        if (!file->Open(stream, resources.Get(), PdbTextPass::Skip, nullptr) ||
            !Kf8Book::FindPart(*file, part) || !book.Open(stream, *file, part, resources)) {
            state.SkipWithError("the book does not open as KF8");
            return;
        }
        for (size_t p = 0; p < book.PartCount(); ++p)
            total += ReadWhole(*book.PartStream(p));
    }
    state.SetBytesProcessed(total);
}

void BM_Kf8OpenAliceJoint(benchmark::State& state) {
    const std::string bytes = CorpusBytes("mobi/calibre-alice-joint.mobi");
    Kf8Open(state, bytes.empty() ? WriteKf8Book(Kf8SampleRecipe()) : bytes);
}
BENCHMARK(BM_Kf8OpenAliceJoint)->Unit(benchmark::kMillisecond);

}  // namespace
