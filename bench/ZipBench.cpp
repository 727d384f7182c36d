// Reading ZIP entries: a 5 MB deflated entry inflated while it is read, in MB/s of unpacked
// bytes, in large reads and in the 4 KB reads the parsers make; and listing an archive of 2000
// entries.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/BookMarkup.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/streams/KsZipArc.h"
#include "tests/support/books/ZipWriter.h"

namespace {

const std::string& BigArchive() {
    // Built on first use and kept, so both read benchmarks share one archive and its creation
    // stays outside their timing.
    static const std::string archive = MakeZip({{"book.html", BigBookMarkup()}});
    return archive;
}

void ReadEntry(benchmark::State& state, ks_pos_t block) {
    const std::string& bytes = BigArchive();
    KsRef<KsStream> base =
        CreateMemoryStream(bytes.data(), ks_pos_t(bytes.size()), MemoryCopy::Wrap);
    // One buffer of `block` bytes, allocated once outside the timed loop.
    std::string buffer(block, '\0');
    int64_t unpacked = 0;
    // Each iteration opens the archive and the entry anew, then reads until a read fails or
    // returns nothing; `unpacked` sums over every iteration, so the byte count matches all the
    // reads.
    for (auto _ : state) {
        KsRef<KsZipArc> archive = OpenArchive(base);
        KsRef<KsStream> entry = archive->OpenStream(u"book.html", KS_MODE_READ);
        for (;;) {
            ks_pos_t got = 0;
            if (entry->Read(buffer.data(), block, &got) != KS_OK || got == 0) break;
            unpacked += got;
        }
    }
    state.SetBytesProcessed(unpacked);
}

void BM_ZipInflateLargeReads(benchmark::State& state) {
    ReadEntry(state, 1 << 20);
}
void BM_ZipInflate4KReads(benchmark::State& state) {
    ReadEntry(state, 4096);
}

void BM_ZipListManyEntries(benchmark::State& state) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 2000; ++i)
        files.emplace_back("OEBPS/Text/chapter" + std::to_string(i) + ".xhtml", "<p>x</p>");
    const std::string bytes = MakeZip(files);
    KsRef<KsStream> base =
        CreateMemoryStream(bytes.data(), ks_pos_t(bytes.size()), MemoryCopy::Wrap);
    for (auto _ : state) {
        KsRef<KsZipArc> archive = OpenArchive(base);
        // Each iteration opens the archive anew and looks up the last of the 2000 names.
        benchmark::DoNotOptimize(archive->GetObjectInfo(string16("OEBPS/Text/chapter1999.xhtml")));
    }
    // Counted as 2000 items per opening, the entries the archive lists.
    state.SetItemsProcessed(int64_t(state.iterations()) * 2000);
}

BENCHMARK(BM_ZipInflateLargeReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipInflate4KReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipListManyEntries)->Unit(benchmark::kMicrosecond);

}  // namespace
