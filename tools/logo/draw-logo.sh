#!/bin/sh
# Redraws dist/assets/logo-MgJX3p6n.png, the wordmark on the launcher page.
# Needs ImageMagick, python3 and the DejaVu fonts (Debian: imagemagick,
# python3, fonts-dejavu-core). The output is byte-for-byte stable for a given
# ImageMagick and font version, so a redraw without changes shows no diff.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out="$root/dist/assets/logo-MgJX3p6n.png"
font=${CORVANE_LOGO_FONT:-/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf}

# Canvas, and where the letters land on it (left,top and width x height,
# fringe excluded). The box is deliberately wider than the font's natural
# proportions: the stretch is what gives the mark its wide stance.
size=1024
origin=150,476
box=717x98

if command -v magick >/dev/null 2>&1; then
  im=magick
elif command -v convert >/dev/null 2>&1; then
  im=convert
else
  echo "draw-logo: ImageMagick (magick or convert) is required" >&2
  exit 1
fi
if [ ! -r "$font" ]; then
  echo "draw-logo: font not found: $font" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Rasterise at four times the final size and scale down afterwards, so the
# horizontal stretch resamples a clean outline instead of blurring hinted
# pixels. Both passes share one origin, so "Corv" matches the full word
# glyph for glyph and the difference between them is exactly "ane".
render() {
  "$im" -size 3200x800 xc:black -font "$font" -pointsize 520 \
    -fill white -annotate +100+600 "$1" "$2"
}
render Corvane "$work/word.png"
render Corv "$work/corv.png"
bounds=$("$im" "$work/word.png" -format '%@' info:)

for name in word corv; do
  "$im" "$work/$name.png" -crop "$bounds" +repage -resize "$box!" \
    -channel R -separate +channel -depth 8 "gray:$work/$name.gray"
done

python3 "$here/compose_logo.py" "$size" "$origin" "$box" \
  "$work/word.gray" "$work/corv.gray" "$out"
echo "draw-logo: wrote $out"
