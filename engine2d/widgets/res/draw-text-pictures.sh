#!/usr/bin/env bash
# Draws the text widgets' pictures into text/ (run by hand after a change; the PNGs are committed):
# the edit box's background (3 x 3 frames of 8 x 8), caret and selection cover, and the emoticon
# sheet (10 x 6 numbered 24 x 24 faces). Needs ImageMagick 6 and the DejaVu fonts.
set -euo pipefail
cd "$(dirname "$0")"
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
tex=text/TovraGameUIEngine/Texture
faces=text/ClientShare/Texture
mkdir -p "$tex" "$faces"

# Edit box: a rounded white field with a blue-grey border, cut into nine 8 x 8 frames.
convert -size 24x24 xc:none -fill '#ffffff' -stroke '#7f9db9' -strokewidth 1 \
  -draw 'roundrectangle 0.5,0.5 23.5,23.5 4,4' -define png:color-type=6 -strip "PNG32:$tex/editbox.png"

# Caret: a 1 x 14 black bar.
convert -size 1x14 xc:'#000000' -define png:color-type=6 -strip "PNG32:$tex/ibeam.png"

# Selection cover: dark blue, tiled under the selected text.
convert -size 4x4 xc:'#3169c6' -define png:color-type=6 -strip "PNG32:$tex/txtselcov.png"

# Emoticons: sixty faces, each its own colour and mouth, numbered 01 to 60 at the bottom right.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for n in $(seq 1 60); do
  hue=$(( (n * 37) % 360 ))
  mouth=$(( n % 3 ))
  case $mouth in
    0) draw_mouth="arc 7,12 17,19 20,160" ;;
    1) draw_mouth="line 8,16 16,16" ;;
    2) draw_mouth="arc 7,15 17,21 200,340" ;;
  esac
  convert -size 24x24 xc:none \
    -fill "hsl($hue,80%,55%)" -stroke '#40300080' -strokewidth 1 -draw 'circle 12,12 12,1.5' \
    -fill '#202020' -stroke none -draw 'circle 8,9 8,7.3' -draw 'circle 16,9 16,7.3' \
    -fill none -stroke '#202020' -strokewidth 1.5 -draw "$draw_mouth" \
    -stroke none -fill '#000000' -font "$FONT" -pointsize 7 -gravity southeast -annotate +0+0 "$(printf %02d "$n")" \
    "PNG32:$tmp/$(printf %02d "$n").png"
done
montage "$tmp"/*.png -tile 10x6 -geometry 24x24+0+0 -background none \
  -define png:color-type=6 -strip "PNG32:$faces/expressions.png"
