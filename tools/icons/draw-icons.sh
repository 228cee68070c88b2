#!/bin/sh
# Redraws the icons in icons/ from the launcher logo (dist/assets/logo-MgJX3p6n.png; redraw that
# first with tools/logo/draw-logo.sh when the logo changes). Needs ImageMagick and python3
# (Debian: imagemagick, python3). The output is byte-for-byte stable for a given ImageMagick
# version, so a redraw without changes shows no diff.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
logo="$root/dist/assets/logo-MgJX3p6n.png"
out="$root/icons"

# The logo's background, for flattening: every icon pixel is opaque.
background='#0A0A0C'
# Below 128 pixels the whole wordmark shrinks to a smudge a few pixels tall, so the small sizes
# show a square cut around the logo's first letter instead, "C" with its cyan and red fringe,
# taken from the same picture. On the 1024 canvas the glyph spans x 147-251 and y 476-573 and the
# "o" begins at x 261: the square is centred on the glyph and stops short of the "o".
letter=122x122+138+464
letter_sizes="16 24 32 48 64"
word_sizes="128 256 512 1024"

if command -v magick >/dev/null 2>&1; then
  im=magick
elif command -v convert >/dev/null 2>&1; then
  im=convert
else
  echo "draw-icons: ImageMagick (magick or convert) is required" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One raw RGBA file per size: <size>.rgba.
resample() {  # size, crop geometry (empty: the whole logo)
  crop=""
  [ -n "$2" ] && crop="-crop $2 +repage"
  # shellcheck disable=SC2086
  "$im" "$logo" $crop -background "$background" -alpha remove -alpha off \
    -filter Lanczos -resize "$1x$1!" -depth 8 "rgba:$work/$1.rgba"
}
for size in $letter_sizes; do resample "$size" "$letter"; done
for size in $word_sizes; do resample "$size" ""; done

mkdir -p "$out"
python3 "$here/pack_icons.py" "$work" "$out"
echo "draw-icons: wrote $out"
