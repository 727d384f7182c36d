#!/usr/bin/env bash
# Loading the large MOBI of the corpus as the reader does (quillet-cli tree --stats: LoadDocument
# through the view, with the shipped fonts, so every element gets its style, font and render
# method),
# side by side in one run with libmobi's decode (mobitool -7 -d) and libxml2's HTML parse of the
# decoded markup (xmllint --html --noout). Wall time and peak memory of whole processes, the
# median of 5 runs each; then the goals: quillet's time against mobitool + xmllint, and its peak
# against a third of xmllint's. Also the same book as an EPUB of 81 chapters (its markup cut at
# the page breaks by quillet-make-book --format epub) and a 20 MB plain text through the view.
# Run from the repository root after building: bench/compare-load.sh [BUILD_DIR] (build-test/ by
# default). Installs the peer tools it needs (libmobi-tools, libxml2-utils).
set -euo pipefail
build=${1:-build-test}
corpus=${QUILLET_CORPUS:-../shared/corpus}
[ -d "$corpus" ] || corpus=../../shared/corpus
book=$corpus/perf/calibre-big-alice.mobi
scripts/install-deps libmobi-tools libxml2-utils >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "seconds kilobytes" of one run.
run() { /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1; cat "$work/time"; }
# The median (by time) of 5 runs: "seconds kilobytes".
median() {
    for _ in 1 2 3 4 5; do run "$@"; done | sort -n | sed -n 3p
}

cp "$book" "$work/book.mobi"
mobitool -7 -d -o "$work" "$work/book.mobi" >/dev/null
markup=$(ls "$work"/*.rawml | head -1)
python3 - "$work/text.txt" <<'PY'
import sys
paragraph = ("Alice was beginning to get very tired of sitting by her sister on the bank, and of\n"
             "having nothing to do.\n\n")
with open(sys.argv[1], "w") as f:
    f.write(paragraph * (20 * 1024 * 1024 // len(paragraph) + 1))
PY
"$build"/tools/quillet-make-book --format epub --title "Alice" --author "Lewis Carroll" \
    "$markup" "$work/book.epub"
echo "book: $(stat -c %s "$book") bytes; its markup: $(stat -c %s "$markup") bytes;" \
    "as EPUB: $(stat -c %s "$work/book.epub") bytes"
echo "styles of the loaded book: $("$build"/tools/quillet-cli tree --stats "$book" | tr '\n' ' ')"

read -r q_s q_kb < <(median "$build"/tools/quillet-cli tree --stats "$book")
read -r m_s m_kb < <(median mobitool -7 -d -o "$work" "$work/book.mobi")
read -r x_s x_kb < <(median xmllint --html --noout "$markup")
read -r e_s e_kb < <(median "$build"/tools/quillet-cli tree --stats "$work/book.epub")
read -r t_s t_kb < <(median "$build"/tools/quillet-cli tree --stats "$work/text.txt")
printf '%-40s %8s %10s\n' "" "seconds" "peak KB"
printf '%-40s %8s %10s\n' "quillet LoadDocument, styled (mobi)" "$q_s" "$q_kb"
printf '%-40s %8s %10s\n' "libmobi mobitool -7 -d" "$m_s" "$m_kb"
printf '%-40s %8s %10s\n' "libxml2 xmllint --html --noout" "$x_s" "$x_kb"
printf '%-40s %8s %10s\n' "quillet LoadDocument, styled (epub)" "$e_s" "$e_kb"
printf '%-40s %8s %10s\n' "quillet LoadDocument (20 MB text)" "$t_s" "$t_kb"
python3 - "$q_s" "$q_kb" "$m_s" "$x_s" "$x_kb" <<'PY'
import sys
q_s, q_kb, m_s, x_s, x_kb = map(float, sys.argv[1:])
peers = m_s + x_s
print(f"time: quillet {q_s:.2f} s against mobitool + xmllint {peers:.2f} s = {q_s / peers:.2f}x "
      f"(goal: at most 1x)")
print(f"peak: quillet {q_kb:.0f} KB against xmllint {x_kb:.0f} KB = {q_kb / x_kb:.2f}x "
      f"(goal: at most 0.33x)")
PY
