// RTF import: MB/s of a 20 MB book written the way word processors write RTF (a group per run,
// escaped 8-bit characters, \u characters with fallbacks) to a finished tree and through the
// parser alone; the converter-made book of the corpus with its 28 pictures; and input-safety
// cases (100 MB of opening braces, of one picture, of unknown control words) through the parser.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/StringConvert.h"
#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomDocumentWriter.h"
#include "engine/streams/KsFileStream.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/text/KsRtfParser.h"
#include "engine/text/KsXMLParserCallback.h"
#include "tests/support/GeneratedStream.h"

namespace {

// 20 × 1024 × 1024 = 20,971,520 bytes. It is a threshold rather than an exact size.
constexpr size_t kBookBytes = 20u * 1024 * 1024;

std::string MakeBook() {
    std::string book =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\froman\\fcharset0 Times New "
        "Roman;}{\\f1\\fswiss\\fcharset204 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
        "{\\info{\\title A Long Book}{\\author Some Writer}}\n";
    book.reserve(kBookBytes + 4096);
    int chapter = 0;
    // The size is checked only before each chapter, so the book can overshoot kBookBytes by up to
    // one chapter of 40 paragraphs of 6 runs.
    while (book.size() < kBookBytes) {
        book += "\\pard\\plain\\qc\\b\\f0\\fs32 Chapter " + std::to_string(++chapter) + "\\par\n";
        for (int paragraph = 0; paragraph < 40; ++paragraph) {
            book += "\\pard\\plain\\qj\\f0\\fs24 ";
            for (int run = 0; run < 6; ++run) {
                book +=
                    "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1234 It was a bright cold day in "
                    "April, and the clocks were striking thirteen; caf\\'e9 and na\\'efve, ";
                book += run % 3 == 0 ? "{\\b\\i emphasis} " : "\\u8220?quoted\\u8221? ";
                // A group in font f1, which the font table gives a different charset from f0,
                // holding escaped 8-bit characters.
                book += "{\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2} words.}\n";
            }
            book += "\\par\n";
        }
    }
    // Closes the {\rtf1 group opened at the start.
    book += "}";
    return book;
}

// Built on first use and shared by both benchmarks that use it, so the 20 MB build is never timed.
const std::string& Book() {
    static const std::string book = MakeBook();
    return book;
}

void BM_RtfImportToTree(benchmark::State& state) {
    const std::string& book = Book();
    for (auto _ : state) {
        ldomDocument document;
        loadBuiltinNameTables(document);
        {
            ldomDocumentWriter writer(&document);
            KsRtfParser parser(CreateMemoryStream(book.data(), static_cast<ks_pos_t>(book.size()),
                                                  MemoryCopy::Wrap, KS_MODE_READ),
                               &writer);
            if (!parser.CheckFormat() || !parser.Parse()) state.SkipWithError("not parsed");
            writer.finish();
        }
        benchmark::DoNotOptimize(document.getRootNode());
        // Overwritten on every iteration, so the counters report the last iteration's document.
        state.counters["nodes"] = document.itemCount();
        state.counters["tree_MB"] = static_cast<double>(document.memoryUsage().total()) / 1e6;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(book.size()));
}
BENCHMARK(BM_RtfImportToTree)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Counts the events only.
class NoTree final : public KsXMLParserCallback {
public:
    void OnStop() override {}
    // Each opened tag counts as one element; null is returned because no node is built.
    ldomNode* OnTagOpen(const unit16*, const unit16*) override {
        ++elements;
        return nullptr;
    }
    void OnTagBody() override {}
    void OnTagClose(const unit16*, const unit16*) override {}
    void OnAttribute(const unit16*, const unit16*, const unit16*) override {}
    // length counts UTF-16 units of text, not bytes of input.
    void OnText(const unit16*, int length, int) override { units += length; }
    // Sums the payload size of each picture delivered by the parser.
    bool OnBinaryData(const string16&, const uint8_t*, int size) override {
        pictureBytes += size;
        return true;
    }
    int64_t elements = 0, units = 0, pictureBytes = 0;
};

// Times the parser alone: events are only counted, so the cost of building a tree is left out.
void BM_RtfParseOnly(benchmark::State& state) {
    const std::string& book = Book();
    for (auto _ : state) {
        NoTree events;
        KsRtfParser parser(CreateMemoryStream(book.data(), static_cast<ks_pos_t>(book.size()),
                                              MemoryCopy::Wrap, KS_MODE_READ),
                           &events);
        (void)parser.Parse();
        state.counters["elements"] = static_cast<double>(events.elements);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(book.size()));
}
BENCHMARK(BM_RtfParseOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RtfImportCorpusBook(benchmark::State& state) {
    // Unlike the other corpus lookups, this path ignores the QUILLET_CORPUS variable.
    const std::string path = std::string(QUILLET_CORPUS_DIR) + "/rtf/calibre-alice.rtf";
    // This stream only proves the file exists and gives its size; each iteration opens its own
    // stream, because parsing consumes it.
    KsRef<KsStream> probe = OpenFileStream(Utf8ToString16(path.c_str()), KS_MODE_READ);
    if (!probe) {
        state.SkipWithError("no corpus");
        return;
    }
    const int64_t size = static_cast<int64_t>(probe->GetSize());
    for (auto _ : state) {
        ldomDocument document;
        loadBuiltinNameTables(document);
        {
            ldomDocumentWriter writer(&document);
            KsRtfParser parser(OpenFileStream(Utf8ToString16(path.c_str()), KS_MODE_READ), &writer);
            if (!parser.Parse()) state.SkipWithError("not parsed");
            writer.finish();
        }
        // The document's blob cache count is reported as the number of pictures.
        state.counters["pictures"] = document.getBlobCache().count();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_RtfImportCorpusBook)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// state.range(0): megabytes of the input made of the pattern after a header.
void HugeInput(benchmark::State& state, const std::string& pattern) {
    // range(0) is megabytes, so Arg(100) gives 104,857,600 bytes.
    const ks_pos_t bytes = static_cast<ks_pos_t>(state.range(0)) * 1024 * 1024;
    int64_t elements = 0, units = 0, pictureBytes = 0;
    for (auto _ : state) {
        NoTree events;
        // A fresh generated stream on each iteration, because the parser consumes it.
        KsRtfParser parser(KsRef<KsStream>(new GeneratedStream(pattern, bytes)), &events);
        (void)parser.Parse();
        // Copied out of the per-iteration NoTree so that the counters set after the loop still
        // have values.
        elements = events.elements;
        units = events.units;
        pictureBytes = events.pictureBytes;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["text_units"] = static_cast<double>(units);
    state.counters["picture_bytes"] = static_cast<double>(pictureBytes);
}

void BM_RtfOpeningBracesOnly(benchmark::State& state) {
    HugeInput(state, "{");
}
// A single 100 MB pass is enough to show whether the parser's time and memory stay bounded.
BENCHMARK(BM_RtfOpeningBracesOnly)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// One picture group whose hexadecimal data never ends: it is dropped at the picture cap.
void BM_RtfEndlessPicture(benchmark::State& state) {
    HugeInput(state, "{\\pict\\pngblip 89504e470d0a1a0a");
}
BENCHMARK(BM_RtfEndlessPicture)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RtfUnknownWords(benchmark::State& state) {
    HugeInput(state, "\\unknownwordwithaverylongnamethatgoesonandon123456789012345 ");
}
BENCHMARK(BM_RtfUnknownWords)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
