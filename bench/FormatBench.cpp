// The paragraph formatter over every paragraph of the corpus's 5.2 MB book (width 600, 24-pixel
// DejaVu Serif; characters per second), glyphs drawn per second into a 32-bit 1920 x 1080
// buffer, and the cost of hyphenating one word with the system's dictionaries.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchBooks.h"
#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomXRange.h"
#include "engine/graphics/CharFlags.h"
#include "engine/graphics/KsColorDrawBuf.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/layout/FormattedText.h"
#include "engine/layout/HyphDictionaries.h"
#include "engine/layout/HyphMethod.h"
#include "engine/layout/WordBounds.h"
#include "engine/view/KsDocView.h"

namespace {

// Null when the shipped fonts cannot be installed; otherwise a regular-weight, upright serif face
// of the given pixel size.
KsRef<KsFont> SerifFont(int size) {
    if (!InstallShippedFonts()) return nullptr;
    return GetFontManager()->GetFont(size, 400, false, KS_FONT_FAMILY_SERIF,
                                     string8("DejaVu Serif"));
}

// The text of every block of the book, one string a paragraph, loaded once.
const std::vector<string16>& BookParagraphs() {
    // Loaded once per process and shared by every benchmark here; a book that fails to load leaves
    // an empty vector, which callers treat as a skip.
    static const std::vector<string16> paragraphs = [] {
        std::vector<string16> result;
        KsRef<KsDocView> view = MakeRef<KsDocView>();
        if (!view->LoadDocument(Utf8ToString16(BigCorpusMobi().c_str())) || !view->getDocument())
            return result;
        const string16 text =
            ldomXRange::ofNode(view->getDocument()->getRootNode()).getRangeText(u'\n');
        int start = 0;
        // The loop runs up to i == Length so that a last block without a trailing newline is still
        // emitted. The i > start test drops the empty runs between adjacent newlines: "ab\n\ncd"
        // gives "ab" and "cd".
        for (int i = 0; i <= text.Length(); ++i) {
            if (i < text.Length() && text[i] != u'\n') continue;
            if (i > start) result.emplace_back(text.CStr() + start, i - start);
            start = i + 1;
        }
        return result;
    }();
    return paragraphs;
}

// The character total is computed once, outside the timed loop. Each iteration formats every
// paragraph into a fresh FormattedText at width 600, so nothing is reused between passes.
void FormatBook(benchmark::State& state, bool hyphenate) {
    const std::vector<string16>& paragraphs = BookParagraphs();
    if (paragraphs.empty()) {
        state.SkipWithError("the book did not load");
        return;
    }
    KsRef<KsFont> font = SerifFont(24);
    if (!font) return state.SkipWithError("the shipped fonts cannot be read");
    (void)SelectHyphenation(hyphenate, string8("en-US"), string8());
    int64_t characters = 0, lines = 0;
    for (const string16& paragraph : paragraphs)
        characters += paragraph.Length();
    for (auto _ : state) {
        // Reset on each pass so that the lines counter reports one pass over the book, not the sum
        // of all passes.
        lines = 0;
        for (const string16& paragraph : paragraphs) {
            FormattedText text(600);
            text.addTextRun(font, paragraph.CStr(), paragraph.Length(), 0, kNoColor,
                            SRC_ALIGN_JUSTIFY | SRC_HYPHENATE, 16, 48, nullptr, 0, 0);
            text.Format(600, 800);
            lines += text.GetLineCount();
        }
        benchmark::DoNotOptimize(lines);
    }
    (void)SelectHyphenation(false, string8(), string8());
    // Items are UTF-16 characters across all paragraphs, times the iteration count.
    state.SetItemsProcessed(state.iterations() * characters);
    state.counters["paragraphs"] = double(paragraphs.size());
    state.counters["lines"] = double(lines);
}

void BM_FormatBookParagraphs(benchmark::State& state) {
    FormatBook(state, false);
}
BENCHMARK(BM_FormatBookParagraphs)->Unit(benchmark::kMillisecond);

void BM_FormatBookParagraphsHyphenated(benchmark::State& state) {
    FormatBook(state, true);
}
BENCHMARK(BM_FormatBookParagraphsHyphenated)->Unit(benchmark::kMillisecond);

// A screenful of justified text drawn again and again; items are glyphs (characters other
// than spaces).
void BM_DrawGlyphs1920x1080(benchmark::State& state) {
    // The font size comes from the registered Args: 16, 24 or 40 pixels.
    KsRef<KsFont> font = SerifFont(int(state.range(0)));
    if (!font) return state.SkipWithError("the shipped fonts cannot be read");
    std::u16string page;
    // The sentence is repeated until the page holds at least 8000 UTF-16 units, which is enough to
    // fill the screen at each size.
    while (page.size() < 8000)
        page +=
            u"Alice was beginning to get very tired of sitting by her sister on the bank, "
            u"and of having nothing to do: once or twice she had peeped into the book. ";
    // A width of 1880 plus the x offset of 20 in Draw leaves 20-pixel margins on both sides of the
    // 1920-pixel buffer.
    FormattedText text(1880);
    text.addTextRun(font, page.data(), int(page.size()), 0, kNoColor, SRC_ALIGN_JUSTIFY, 16, 0,
                    nullptr, 0, 0);
    text.Format(1880, 1080);
    int64_t glyphs = 0;
    for (int i = 0; i < text.GetLineCount(); ++i) {
        const FormattedLine& line = text.GetLine(i);
        // Glyphs are counted only on lines that end at or above 1060, the clip height, so the item
        // count matches what is drawn. For example, a line at y 1040 with height 30 ends at 1070
        // and stops the count.
        if (line.y + line.height > 1060) break;
        for (const FormattedWord& word : line.words)
            for (int k = 0; k < word.length; ++k)
                if (page[size_t(word.offset + k)] != u' ') ++glyphs;
    }
    KsColorDrawBuf buffer(1920, 1080, 32);
    buffer.SetTextColor(0x000000);
    const KsRect clip{0, 0, 1920, 1060};
    for (auto _ : state) {
        // The clip is cleared first so that Clear fills the whole buffer, including the bottom 20
        // rows; the text is then drawn inside the clip.
        buffer.SetClipRect(nullptr);
        buffer.Clear(0xFFFFFF);
        buffer.SetClipRect(&clip);
        text.Draw(&buffer, 20, 0, nullptr, nullptr);
        // Reading a scan line keeps the drawing from being optimised away.
        benchmark::DoNotOptimize(buffer.GetScanLine(500));
    }
    state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(BM_DrawGlyphs1920x1080)->Arg(16)->Arg(24)->Arg(40)->Unit(benchmark::kMillisecond);

// Words of four letters and more of the book (or a fixed list), each hyphenated once.
void HyphenateWords(benchmark::State& state, const char* language,
                    const std::vector<string16>& words) {
    // An empty result means no dictionary could be selected for the language.
    if (SelectHyphenation(true, string8(language), string8()).Empty()) {
        state.SkipWithError("no dictionary");
        return;
    }
    HyphMethod& method = CurrentHyphMethod();
    // Widths grow by 12 pixels per character (12, 24, … 768). The 64 entries bound the word
    // length, which is why the English word list keeps words of at most 64 units.
    std::vector<uint16_t> widths(64);
    for (size_t i = 0; i < widths.size(); ++i)
        widths[i] = uint16_t(12 * (i + 1));
    std::vector<uint8_t> flags(64);
    for (auto _ : state) {
        for (const string16& word : words) {
            // The flags are cleared before each word, because hyphenate writes into them and stale
            // flags would carry over.
            std::fill(flags.begin(), flags.end(), 0);
            benchmark::DoNotOptimize(method.hyphenate(word.CStr(), word.Length(), widths.data(),
                                                      flags.data(), 8, 60000));
        }
    }
    (void)SelectHyphenation(false, string8(), string8());
    state.SetItemsProcessed(state.iterations() * int64_t(words.size()));
}

void BM_HyphenateEnglishWord(benchmark::State& state) {
    // Collects up to 20,000 words across all paragraphs, once per process.
    static const std::vector<string16> words = [] {
        std::vector<string16> result;
        for (const string16& paragraph : BookParagraphs()) {
            int i = 0;
            while (i < paragraph.Length() && result.size() < 20000) {
                // The bounds are looked up at i + 1. The max below always advances i by at least
                // one, so the scan ends even when the returned word ends before i.
                const WordBounds word = GetWordBounds(paragraph.CStr(), paragraph.Length(), i + 1);
                // Keeps words of 4 to 64 units inclusive; the upper bound matches the 64-entry
                // widths and flags buffers.
                if (word.end - word.start >= 4 && word.end - word.start <= 64)
                    result.emplace_back(paragraph.CStr() + word.start, word.end - word.start);
                i = std::max(word.end, i + 1);
            }
        }
        return result;
    }();
    if (words.empty()) {
        state.SkipWithError("the book did not load");
        return;
    }
    HyphenateWords(state, "en-US", words);
}
BENCHMARK(BM_HyphenateEnglishWord);

void BM_HyphenateRussianWord(benchmark::State& state) {
    // 8-bit (KOI8-R) dictionary: every word is re-encoded before the lookup.
    static const std::vector<string16> words = {
        u"\u043F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u0438\u0440\u043E\u0432\u0430\u043D"
        u"\u0438\u0435",
        u"\u043F\u0440\u0435\u0434\u0441\u0442\u0430\u0432\u043B\u0435\u043D\u0438\u044F",
        u"\u0440\u0430\u0437\u0432\u043B\u0435\u043A\u0430\u0442\u0435\u043B\u044C\u043D\u044B"
        u"\u0435",
        u"\u0441\u0435\u0441\u0442\u0440\u043E\u0439",
        u"\u043D\u0430\u0434\u043E\u0435\u043B\u043E",
        u"\u0438\u043D\u0442\u0435\u0440\u0435\u0441\u043E\u0432\u0430\u043B\u0438",
    };
    HyphenateWords(state, "ru", words);
}
BENCHMARK(BM_HyphenateRussianWord);

}  // namespace
