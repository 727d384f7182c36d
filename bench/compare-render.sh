#!/usr/bin/env bash
# Page images beside MuPDF, on the large MOBI of the corpus at 560x794 (MuPDF's page at 96 dpi):
#   1. open -> first page image: quillet-cli render BOOK --page 0 beside mutool draw -r 96 BOOK 1
#      (wall time and peak memory, three runs each; both write a PNG);
#   2. each further page: ten pages drawn in one run minus one page, divided by nine, for both;
#   3. in-process figures (Google Benchmark): a page turn at 1920x1080, one zoom step, a search
#      through the whole book.
# mupdf-tools is installed when missing. Run from the repository root after building
# (build-test/ by default).
set -euo pipefail
build=${1:-build-test}
corpus=${QUILLET_CORPUS:-../shared/corpus}
[ -d "$corpus" ] || corpus=../../shared/corpus
book=$corpus/perf/calibre-big-alice.mobi
size=560x794
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v mutool >/dev/null || scripts/install-deps mupdf-tools
cli=$build/tools/quillet-cli

# "SECONDS PEAK_KB" of one run.
measure() { /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -1; }
show() { echo "$1: ${2% *} s, ${2#* } KB peak"; }

echo "$(basename "$book"): $(stat -c %s "$book") bytes, $("$cli" pages "$book" --size $size | wc -l) pages at $size"
echo "== open -> first page image"
for i in 1 2 3; do
    show "quillet-cli render --page 0  " "$(measure "$cli" render "$book" --page 0 --size $size -o "$work/q.png")"
    show "mutool draw -r 96 BOOK 1      " "$(measure mutool draw -r 96 -o "$work/m.png" "$book" 1)"
done

echo "== each further page (10 pages in one run, less the first, / 9)"
per_page() {  # one-page seconds, ten-page seconds
    awk -v one="$1" -v ten="$2" 'BEGIN { printf "%.1f ms", (ten - one) * 1000 / 9 }'
}
for i in 1 2 3; do
    q1=$(measure "$cli" render "$book" --page 0 --size $size -o "$work/q.png")
    q10=$(measure "$cli" render "$book" --page 0-9 --size $size -o "$work/q%d.png")
    m1=$(measure mutool draw -r 96 -o "$work/m.png" "$book" 1)
    m10=$(measure mutool draw -r 96 -o "$work/m%d.png" "$book" 1-10)
    echo "quillet: $(per_page "${q1% *}" "${q10% *}")   mutool: $(per_page "${m1% *}" "${m10% *}")"
done

echo "== in the view (Google Benchmark)"
"$build"/bench/quillet_bench --benchmark_filter='BM_PageTurn|BM_ZoomStep|BM_SearchWholeBook' \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    grep -E "median|Benchmark" || true
