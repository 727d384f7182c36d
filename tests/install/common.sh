# Shared by the install checks (sourced): a work folder removed at exit, with the processes the
# script started stopped by their ids; check NAME COMMAND... counting passes and failures; an Xvfb
# of the script's own; the summary that ends the script.
work=$(mktemp -d)
xvfb_pid=""
reader_pid=""
cleanup() {
    # Only the processes this script started, by their ids.
    [ -n "$reader_pid" ] && kill "$reader_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
passes=0
check() {  # check NAME COMMAND...
    local name=$1
    shift
    if "$@" >"$work/out" 2>&1; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        echo "FAILED: $name"
        sed 's/^/    /' "$work/out"
    fi
}
start_xvfb() {  # sets display to the number of the started server
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    display=$(head -n1 "$work/display")
}
# Starts the window on BOOK in a fresh home with the trace written to TRACE, waits for a trace line
# matching PATTERN (grep -E) and stops the window; fails with the trace's end when none came.
trace_window() {  # trace_window PROGRAM BOOK PATTERN TRACE
    local program=$1 book=$2 pattern=$3 trace=$4
    mkdir -p "$work/home"
    HOME=$work/home XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_STATE_HOME= XDG_CACHE_HOME= \
        DISPLAY=":$display" QUILLET_TRACE=1 "$program" "$book" 2>"$trace" &
    reader_pid=$!
    local found=1
    for _ in $(seq 1 100); do
        if grep -qE "$pattern" "$trace"; then
            found=0
            break
        fi
        sleep 0.2
    done
    kill "$reader_pid" 2>/dev/null || true
    wait "$reader_pid" 2>/dev/null || true
    reader_pid=""
    [ $found -eq 0 ] || { tail -5 "$trace"; return 1; }
}
finish() {
    echo "$passes passed, $failures failed"
    [ "$failures" -eq 0 ]
}
