#!/usr/bin/env bash
# Installs the build into a temporary prefix, validates the installed desktop files with the
# desktop's own tools, and opens an EPUB and a MOBI renamed ".bin" with the installed programs
# (quillet-cli, and the window under its own Xvfb).
#   install-test.sh BUILD_FOLDER SOURCE_FOLDER
set -euo pipefail
build=$1
source=$2
source "$(dirname "$0")/common.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

for file in bin/quillet bin/quillet-cli \
    share/applications/quillet.desktop share/mime/packages/quillet.xml \
    share/icons/hicolor/scalable/apps/quillet.svg share/icons/hicolor/48x48/apps/quillet.png \
    share/metainfo/io.github.quillet.Quillet.metainfo.xml \
    share/man/man1/quillet.1 share/man/man1/quillet-cli.1 \
    share/doc/quillet/README.md share/doc/quillet/LICENSE share/quillet/fonts/DejaVuSans.ttf; do
    check "installed $file" test -s "$prefix/$file"
done

check "desktop-file-validate" desktop-file-validate "$prefix/share/applications/quillet.desktop"
check "appstreamcli validate" appstreamcli validate --no-net \
    "$prefix/share/metainfo/io.github.quillet.Quillet.metainfo.xml"
check "the desktop entry names the installed program" \
    grep -qx "Exec=$prefix/bin/quillet %f" "$prefix/share/applications/quillet.desktop"
check "the desktop entry claims EPUB" \
    grep -q "^MimeType=.*application/epub+zip;" "$prefix/share/applications/quillet.desktop"
# The MIME package builds a database without a complaint.
mkdir -p "$work/mime/packages"
cp "$prefix/share/mime/packages/quillet.xml" "$work/mime/packages/"
check "update-mime-database" bash -c \
    "XDG_DATA_DIRS='$work' update-mime-database '$work/mime' 2>&1 | tee /dev/stderr | (! grep -q .) && test -s '$work/mime/mime.cache'"
if command -v groff >/dev/null; then
    for page in quillet quillet-cli; do
        check "man page $page" bash -c \
            "groff -man -ww -z '$prefix/share/man/man1/$page.1' 2>&1 | (! grep -q .)"
    done
fi

# --help and --version need no display.
check "quillet --version" bash -c "env -u DISPLAY -u WAYLAND_DISPLAY '$prefix/bin/quillet' --version | grep -qx 'quillet [0-9.]*'"
check "quillet --help" bash -c "env -u DISPLAY -u WAYLAND_DISPLAY '$prefix/bin/quillet' --help | grep -q -- --register-desktop"

python3 "$source/tests/install/make-epub.py" "$work/book.epub"
cp "$source/samples/alice-chapter1.mobi" "$work/renamed.bin"
check "quillet-cli opens the EPUB" bash -c \
    "'$prefix/bin/quillet-cli' info '$work/book.epub' | grep -qx 'doc.title=The Installed Test Book'"
check "quillet-cli opens the renamed MOBI" bash -c \
    "'$prefix/bin/quillet-cli' info '$work/renamed.bin' | grep -qx 'pdb.format=MOBI'"

# The window: a trace refresh line with pages and the book's title, in a fresh home.
open_in_window() {  # open_in_window BOOK TITLE
    trace_window "$prefix/bin/quillet" "$1" "title=\"$2 - Quillet\" status=\"Pages" \
        "$work/trace-$RANDOM"
}
# Without the trace the window prints nothing: no fonts listed, no toolkit debug messages.
quiet_window() {
    local out=$work/quiet-out err=$work/quiet-err
    HOME=$work/home DISPLAY=":$display" "$prefix/bin/quillet" "$work/book.epub" >"$out" 2>"$err" &
    reader_pid=$!
    sleep 3
    kill "$reader_pid" 2>/dev/null || true
    wait "$reader_pid" 2>/dev/null || true
    reader_pid=""
    [ ! -s "$out" ] || { echo "standard output:"; cat "$out"; return 1; }
    ! grep -i "debug" "$err"
}
if command -v Xvfb >/dev/null; then
    start_xvfb
    check "the window opens the EPUB" open_in_window "$work/book.epub" "The Installed Test Book"
    check "the window opens the renamed MOBI" \
        open_in_window "$work/renamed.bin" "Alice's Adventures in Wonderland"
    check "the window keeps quiet" quiet_window
    check "the window registered nothing with the desktop" \
        test ! -e "$work/home/.local/share/applications"
fi

finish
