#!/usr/bin/env bash
# Open + lay out + split into pages: quillet-cli pages on the large MOBI of the corpus at 560x794
# (MuPDF's page at 96 dpi), beside MuPDF laying the whole book out to draw its first page
# (mutool draw -r 96 BOOK 1; mupdf-tools is installed when missing). Then the same command on
# smaller books, to show how the cost grows with the book. Wall time and peak memory, three runs
# each. Run from the repository root after building (build-test/ by default).
set -euo pipefail
build=${1:-build-test}
corpus=${QUILLET_CORPUS:-../shared/corpus}
[ -d "$corpus" ] || corpus=../../shared/corpus
book=$corpus/perf/calibre-big-alice.mobi
size=560x794
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v mutool >/dev/null || scripts/install-deps mupdf-tools
measure() { /usr/bin/time -f "%e s, %M KB peak" "$@" 2>&1 >/dev/null | tail -1; }

describe() {
    local text pages
    text=$("$build"/tools/quillet-cli text --raw "$1" | wc -c)
    pages=$("$build"/tools/quillet-cli pages "$1" --size "$size" | wc -l)
    echo "$(basename "$1"): $(stat -c %s "$1") bytes, text $text bytes, $pages pages at $size"
}

describe "$book"
for i in 1 2 3; do
    echo "quillet pages --size $size:  $(measure "$build"/tools/quillet-cli pages "$book" --size $size)"
    echo "mutool draw -r 96 BOOK 1:      $(measure mutool draw -r 96 -o "$work/page.png" "$book" 1)"
done
echo "growth with the book:"
for small in "$corpus/mobi/sample-ncx.mobi" "$corpus/mobi/calibre-alice-old.mobi"; do
    [ -f "$small" ] || continue
    describe "$small"
    for i in 1 2 3; do
        echo "  quillet pages: $(measure "$build"/tools/quillet-cli pages "$small" --size $size)"
    done
done
echo "load only (quillet-cli info), for the share of layout and splitting:"
for i in 1 2 3; do echo "  quillet info: $(measure "$build"/tools/quillet-cli info "$book")"; done
