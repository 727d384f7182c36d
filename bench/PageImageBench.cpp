// The reader view's screen images on the large MOBI of the corpus, with the shipped fonts: a page
// turn at 1920x1080 (the new screen drawn, as the window asks for it), the same on a Japanese
// book whose characters come from an installed face, one zoom step (layout again and the screen
// drawn), and finding every hit of a common word in the whole book.
// bench/compare-render.sh runs these beside MuPDF's cost of drawing a page.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/BenchBooks.h"
#include "engine/core/StringConvert.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/view/DocViewCommands.h"
#include "engine/view/KsDocView.h"

namespace {

// The book opened and laid out in a view of the size, in page mode; null when it cannot be read.
KsRef<KsDocView> OpenBook(int width, int height, const std::string& book = BigCorpusMobi()) {
    if (!InstallShippedFonts()) return nullptr;
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    view->Resize(width, height);
    view->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
    view->setFixedClockText(string16("12:00"));
    if (!view->LoadDocument(Utf8ToString16(book.c_str()))) return nullptr;
    if (view->pageTotal() < 2) return nullptr;
    return view;
}

// Turns the pages of the open book, each new screen drawn; back to the start at the end.
void TurnPages(benchmark::State& state, KsDocView& view) {
    (void)view.getScreenImage(0);
    for (auto _ : state) {
        if (!view.doCommand(DCMD_PAGE_FORWARD, 1)) view.doCommand(DCMD_TO_START, 0);
        benchmark::DoNotOptimize(view.getScreenImage(0));
    }
    state.counters["pages"] = view.pageTotal();
}

void BM_PageTurn1920x1080(benchmark::State& state) {
    KsRef<KsDocView> view = OpenBook(1920, 1080);
    if (!view) return state.SkipWithError("the large MOBI of the corpus cannot be read");
    TurnPages(state, *view);
}
BENCHMARK(BM_PageTurn1920x1080)->Unit(benchmark::kMillisecond)->Iterations(200);

// The same on a Japanese book, whose characters come from an installed CJK face: after the
// first pages the faces and the choices for characters are known, as when a reader turns on.
void BM_PageTurnCjk1920x1080(benchmark::State& state) {
    KsRef<KsDocView> view = OpenBook(1920, 1080, CjkCorpusEpub());
    if (!view) return state.SkipWithError("the Japanese EPUB of the corpus cannot be read");
    TurnPages(state, *view);
}
BENCHMARK(BM_PageTurnCjk1920x1080)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ZoomStep(benchmark::State& state) {
    KsRef<KsDocView> view = OpenBook(560, 794);
    if (!view) return state.SkipWithError("the large MOBI of the corpus cannot be read");
    view->showPage(view->pageTotal() / 2, Remember::Yes);
    (void)view->getScreenImage(0);
    int direction = 1;
    for (auto _ : state) {
        view->doCommand(direction > 0 ? DCMD_FONT_UP : DCMD_FONT_DOWN, 1);
        direction = -direction;
        benchmark::DoNotOptimize(view->getScreenImage(0));
    }
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond)->Iterations(6);

// Every hit of "the" in the laid-out book (about 70,000), pages included. The book's text as the
// search reads it is made by the first search of the layout and kept: the first benchmark times
// that first search alone, the second the searches after it ("the" and "The" in turn, so that
// none is answered from the last results).
void BM_SearchEveryHitFirst(benchmark::State& state) {
    KsRef<KsDocView> view = OpenBook(560, 794);
    if (!view) return state.SkipWithError("the large MOBI of the corpus cannot be read");
    for (auto _ : state) {
        state.PauseTiming();
        view->doCommand(DCMD_FONT_UP, 1);
        (void)view->pageTotal();
        state.ResumeTiming();
        benchmark::DoNotOptimize(view->searchAll(string16("the"), SearchCase::Insensitive));
    }
    state.counters["hits"] =
        double(view->searchAll(string16("the"), SearchCase::Insensitive).hits.size());
}
BENCHMARK(BM_SearchEveryHitFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchEveryHit(benchmark::State& state) {
    KsRef<KsDocView> view = OpenBook(560, 794);
    if (!view) return state.SkipWithError("the large MOBI of the corpus cannot be read");
    (void)view->searchAll(string16("xylophonist"), SearchCase::Insensitive);
    bool lower = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            view->searchAll(string16(lower ? "the" : "The"), SearchCase::Insensitive));
        lower = !lower;
    }
    state.counters["hits"] =
        double(view->searchAll(string16("the"), SearchCase::Insensitive).hits.size());
}
BENCHMARK(BM_SearchEveryHit)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
