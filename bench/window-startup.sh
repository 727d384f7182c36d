#!/usr/bin/env bash
# The reader window's start-up and page turns as a person sees them, from its trace line
# (QUILLET_TRACE=1): milliseconds from the program's start to the first refresh that shows the
# book (the sample and the large MOBI of the corpus), and the time of a page turn (20 Page Down
# keys sent at once, from the first refresh to the last, divided by 20). Runs on its own Xvfb in
# a fresh home. Run from the repository root after building (build-test/ by default).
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
# Waits until a refresh line names the book; prints its t=.
first_refresh() {
    local name=$1
    for _ in $(seq 600); do
        local line
        line=$(grep -m1 "^trace: t=[0-9]* title=\"$name - Quillet\"" "$work/err" || true)
        if [ -n "$line" ]; then sed -E 's/^trace: t=([0-9]+).*/\1/' <<<"$line"; return 0; fi
        sleep 0.05
    done
    echo "timeout"; return 1
}

for book in samples/alice-chapter1.mobi "$corpus/perf/calibre-big-alice.mobi"; do
    [ -f "$book" ] || { echo "$book: missing"; continue; }
    name=$(basename "$book")
    times=()
    for _ in $(seq "$runs"); do
        start "$book"
        times+=("$(first_refresh "$name")")
        stop "$reader_pid"; reader_pid=
    done
    echo "$name ($(stat -c %s "$book") bytes): start to first refresh showing the book, ms: ${times[*]}"
done

start samples/alice-chapter1.mobi
first_refresh alice-chapter1.mobi >/dev/null
sleep 0.5
status=$(grep '^trace: t=.* title=' "$work/err" | tail -1 | sed -E 's/.* status="([^"]*)".*/\1/')
if [[ $status == Pages* ]]; then
    window=$(xdotool search --sync --onlyvisible --name 'Quillet$' | head -1)
    xdotool windowfocus --sync "$window"
    before=$(grep -c '^trace: t=.* title=' "$work/err")
    xdotool key --delay 0 $(printf 'Next %.0s' $(seq 20))
    sleep 2
    grep '^trace: t=.* title=' "$work/err" | tail -n +"$((before + 1))" |
        sed -E 's/^trace: t=([0-9]+).*/\1/' |
        awk 'NR == 1 { first = $1 } { last = $1; n++ }
             END { if (n > 1) printf "page turn: %.1f ms each (%d refreshes)\n", (last - first) / (n - 1), n; else print "page turn: no refreshes" }'
else
    echo "page turn: not measured, the window shows no pages yet (status \"$status\")"
fi
