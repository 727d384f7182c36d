#!/usr/bin/env bash
# The reader window's start-up and page turns as a person sees them, from its trace lines
# (QUILLET_TRACE=1): milliseconds from the program's start to the first refresh that shows the
# book and to the first paint after it (the page on the screen), for the sample and the large
# MOBI of the corpus; and the time of a page turn as the window sees it: 20 Page Down keys 150 ms
# apart, each from the start of its handling to the end of the paint that shows it (the view's
# move, the page image drawn and copied to the window), without and with the contents panel.
# Runs on its own Xvfb in a fresh home. Run from the repository root after building (build-test/
# by default).
set -euo pipefail
build=${1:-build-test}
runs=${RUNS:-5}
corpus=${QUILLET_CORPUS:-../shared/corpus}
[ -d "$corpus" ] || corpus=../../shared/corpus
reader=$build/shell/quillet
work=$(mktemp -d)
xvfb_pid=
reader_pid=
stop() { # by id, TERM first, KILL after 5 s
    local pid=$1
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
cleanup() { stop "$reader_pid"; stop "$xvfb_pid"; rm -rf "$work"; }
trap cleanup EXIT

mkfifo "$work/display.fifo"
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp -noreset 4>"$work/display.fifo" &
xvfb_pid=$!
read -r display < "$work/display.fifo"
export DISPLAY=:$display

# Starts the reader on a book in a fresh home and leaves its stderr in $work/err.
start() {
    rm -rf "$work/home" && mkdir -p "$work/home/run" && chmod 700 "$work/home/run"
    HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data \
    XDG_CACHE_HOME=$work/home/cache XDG_RUNTIME_DIR=$work/home/run QUILLET_TRACE=1 \
    DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory \
        "$reader" "$1" >/dev/null 2>"$work/err" &
    reader_pid=$!
}
# Waits until a refresh line names the book and the window was painted after it; prints both t=.
first_refresh() {
    local name=$1
    for _ in $(seq 600); do
        local times
        times=$(awk -v title="title=\"$name - Quillet\"" '
            !seen && index($0, title) { seen = 1; sub(/^trace: t=/, ""); refresh = $1 + 0; next }
            seen && /^trace: t=[0-9]+ paint / { sub(/^trace: t=/, ""); print refresh, $1 + 0; exit }
        ' "$work/err")
        if [ -n "$times" ]; then echo "$times"; return 0; fi
        sleep 0.05
    done
    echo "timeout timeout"; return 1
}

# Sends Page Down 20 times and prints the average time from the start of a turn's handling to
# the end of the paint that shows it, as the window traces it (turn=).
page_turns() {
    local before
    before=$(wc -l < "$work/err")
    for _ in $(seq 20); do xdotool key Next; sleep 0.15; done
    sleep 0.5
    tail -n +"$((before + 1))" "$work/err" |
        awk '/^trace: t=[0-9]+ paint .* turn=[0-9]+$/ { sub(/.* turn=/, ""); total += $1; n++ }
             END { if (n) printf "%.1f ms each (%d painted turns)", total / n, n; else printf "no painted turns" }'
}

for book in samples/alice-chapter1.mobi "$corpus/perf/calibre-big-alice.mobi"; do
    [ -f "$book" ] || { echo "$book: missing"; continue; }
    name=$(basename "$book")
    refreshes=()
    paints=()
    for _ in $(seq "$runs"); do
        start "$book"
        read -r refresh paint < <(first_refresh "$name")
        refreshes+=("$refresh")
        paints+=("$paint")
        stop "$reader_pid"; reader_pid=
    done
    echo "$name ($(stat -c %s "$book") bytes): start to first refresh showing the book, ms: ${refreshes[*]}; to its first paint: ${paints[*]}"
    start "$book"
    first_refresh "$name" >/dev/null
    window=$(xdotool search --sync --onlyvisible --name 'Quillet$' | head -1)
    xdotool windowfocus --sync "$window"
    sleep 0.3
    echo "$name: page turn (scroll mode, the window's default), key handled to page painted: $(page_turns)"
    # F9 shows the contents panel, which then marks the entry of every page turned to.
    xdotool key F9
    sleep 1.5
    echo "$name: page turn with the contents panel shown: $(page_turns)"
    stop "$reader_pid"; reader_pid=
done
