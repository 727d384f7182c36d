#!/usr/bin/env bash
# Packs the build as a Debian package with cpack, checks it with lintian, extracts it into a
# temporary root (dpkg -x) and runs the packaged programs from there on a book, with the fonts of
# Debian's font packages as this machine has them installed.
#   package-test.sh BUILD_FOLDER SOURCE_FOLDER [CORPUS_FOLDER]
# Exits 77 (skipped) on a machine without dpkg-deb or cpack, or a build without a CPack setup.
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
corpus=${3:-}
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is missing (scripts/install-deps installs it)"
        exit 77
    fi
done
if [ ! -f "$build/CPackConfig.cmake" ]; then
    echo "SKIPPED: $build has no CPackConfig.cmake"
    exit 77
fi
source "$(dirname "$0")/common.sh"

if ! (cd "$build" && cpack -G DEB -B "$work/pack") >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAILED: cpack -G DEB"
    exit 1
fi
deb=$(ls "$work"/pack/*.deb)
echo "package: $(basename "$deb")"

if command -v lintian >/dev/null; then
    # No error; the warnings and notes are printed for the log.
    lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
    sed 's/^/lintian: /' "$work/lintian.log"
    check "lintian reports no error" bash -c "! grep -q '^E: ' '$work/lintian.log'"
else
    echo "lintian is missing: the package is not checked with it"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libfreetype6 fonts-dejavu-core fonts-liberation2; do
    check "the package depends on $package" grep -qE "(^|, )$package( |,|$)" <<<"$depends"
done

root=$work/root
dpkg -x "$deb" "$root"
for file in usr/bin/quillet usr/bin/quillet-cli \
    usr/share/applications/quillet.desktop usr/share/mime/packages/quillet.xml \
    usr/share/icons/hicolor/scalable/apps/quillet.svg usr/share/icons/hicolor/48x48/apps/quillet.png \
    usr/share/metainfo/io.github.quillet.Quillet.metainfo.xml \
    usr/share/man/man1/quillet.1.gz usr/share/man/man1/quillet-cli.1.gz \
    usr/share/doc/quillet/README.md usr/share/doc/quillet/copyright \
    usr/share/doc/quillet/changelog.Debian.gz; do
    check "packaged $file" test -s "$root/$file"
done
check "the desktop entry names the installed program" \
    grep -qx "Exec=/usr/bin/quillet %f" "$root/usr/share/applications/quillet.desktop"
# The fonts are Debian's: the package carries no font file, only links to files of the font
# packages it depends on.
check "the package carries no font file" \
    bash -c "find '$root' -type f \( -name '*.ttf' -o -name '*.otf' \) | (! grep .)"
links_owned_by_font_packages() {
    local folder=/usr/share/quillet/fonts count=0 link target owner
    for link in "$root$folder"/*; do
        [ -L "$link" ] || { echo "not a link: $link"; return 1; }
        target=$(realpath -m "$folder/$(readlink "$link")")
        owner=$(dpkg -S "$target" 2>/dev/null | cut -d: -f1) || true
        case "$owner" in
            fonts-dejavu-core | fonts-liberation2) count=$((count + 1)) ;;
            *) echo "$link -> $target: owned by '${owner:-no installed package}'"; return 1 ;;
        esac
    done
    [ "$count" -gt 0 ]
}
check "the font links lead to files of the font packages" links_owned_by_font_packages

# The extracted root sees the font packages as this machine has them installed.
ln -s /usr/share/fonts "$root/usr/share/fonts"
cli=$root/usr/bin/quillet-cli
book=$corpus/epub/calibre-alice-epub2.epub
if [ ! -f "$book" ]; then
    echo "the corpus is missing: the packaged programs open the sample book instead"
    book=$source/samples/alice-chapter1.mobi
fi
check "quillet-cli --version" bash -c "'$cli' --version | grep -qx 'quillet-cli [0-9.]*'"
check "quillet-cli info" bash -c "'$cli' info '$book' | grep -q '^doc.title=.'"
# The packaged program draws with the font packages' files the same pixels as the build with
# its shipped copies.
check "quillet-cli render" bash -c \
    "'$cli' render '$book' --page 3 --clock 12:00 -o '$work/packaged.png' 2>&1 | (! grep .) && test -s '$work/packaged.png'"
check "the packaged render matches the build's" bash -c \
    "QUILLET_FONTS='$source/fonts' '$build/tools/quillet-cli' render '$book' --page 3 --clock 12:00 -o '$work/built.png' && cmp '$work/packaged.png' '$work/built.png'"

# The window finds its fonts through the links too: the trace lists them, with no complaint.
window_loads_fonts() {
    local trace=$work/trace
    trace_window "$root/usr/bin/quillet" "$book" 'status="Pages' "$trace" || return 1
    local expected
    expected=$(find "$root/usr/share/quillet/fonts" -name '*.ttf' | wc -l)
    grep -c '^loading font: ' "$trace" | grep -qx "$expected" || { grep 'font' "$trace"; return 1; }
    ! grep -E 'failed|no fonts/ folder|could not be loaded' "$trace"
}
if command -v Xvfb >/dev/null; then
    start_xvfb
    check "the packaged window loads the fonts of the font packages" window_loads_fonts
else
    echo "Xvfb is missing: the packaged window is not started"
fi

finish
