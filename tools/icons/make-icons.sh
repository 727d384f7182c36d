#!/bin/sh
# Renders the reader's icon (shell/icons/quillet.svg, drawn by hand) into the PNG sizes of the
# hicolor icon theme, shell/icons/hicolor/NxN/apps/quillet.png. Run it after changing the SVG and
# commit the PNGs; the build only installs them. Needs rsvg-convert (Debian: librsvg2-bin).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
svg="$root/shell/icons/quillet.svg"
command -v rsvg-convert >/dev/null || { echo "make-icons: rsvg-convert is missing" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
    folder="$root/shell/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$folder"
    rsvg-convert --width "$size" --height "$size" --format png --output "$folder/quillet.png" "$svg"
done
