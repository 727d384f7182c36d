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
finish() {
    echo "$passes passed, $failures failed"
    [ "$failures" -eq 0 ]
}
