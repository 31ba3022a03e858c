#!/usr/bin/env bash
# Draws the updater's pictures (run by hand after a change; the PNGs are committed).
# Needs ImageMagick 6 and the WenQuanYi Zen Hei font.
set -euo pipefail
cd "$(dirname "$0")"
FONT=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc
png() { convert "$@" -define png:color-type=6 -strip "PNG32:${!#}"; }

# Window background: a rounded panel with a dark header, transparent outside the corners.
convert -size 507x364 xc:none \
  \( -size 507x364 gradient:'#2b6cb0-#153e75' \) -compose over -composite \
  \( -size 507x364 xc:none -fill white -draw 'roundrectangle 0,0 506,363 14,14' \) -compose DstIn -composite \
  -compose over \
  -fill '#ffffff22' -draw 'roundrectangle 8,40 498,355 10,10' \
  -fill '#f4f7fb' -draw 'roundrectangle 14,92 492,352 8,8' \
  -fill '#dfe7f1' -draw 'rectangle 14,310 492,352' \
  -fill white -font "$FONT" -pointsize 18 -annotate +20+28 '平台更新' \
  -fill '#ffffffaa' -pointsize 12 -annotate +22+70 '正在为您准备最新版本' \
  -fill '#ffffff33' -draw 'circle 440,40 470,40' -draw 'circle 470,60 490,60' \
  -define png:color-type=6 -strip PNG32:BG.png

# First slide: sky, hills and a sun.
convert -size 408x206 gradient:'#7fc8f8-#e8f6ff' \
  -fill '#ffd166' -draw 'circle 330,60 330,28' \
  -fill '#4caf50' -draw 'ellipse 90,230 200,90 0,360' \
  -fill '#388e3c' -draw 'ellipse 300,240 220,100 0,360' \
  -fill '#1b5e20' -font "$FONT" -pointsize 22 -annotate +24+44 '新版本' \
  -define png:color-type=6 -strip PNG32:AD1.png

# Second slide, narrower: stripes and rings.
convert -size 346x193 gradient:'#ff9a8b-#ff6a88' \
  -fill '#ffffff30' -draw 'polygon 0,193 120,0 170,0 50,193' -draw 'polygon 120,193 240,0 290,0 170,193' \
  -fill none -stroke '#ffffffc0' -strokewidth 6 -draw 'circle 270,110 270,60' -draw 'circle 270,110 270,85' \
  -stroke none -fill white -font "$FONT" -pointsize 20 -annotate +20+170 '更快 更稳' \
  -define png:color-type=6 -strip PNG32:AD2.png

# Close button: five 14x15 frames (normal, hover, pressed, unused, unused).
frames=()
for c in '#ffffffb0' '#ffffff' '#ffd0d0' '#ffffffb0' '#ffffff60'; do
  f=$(mktemp --suffix=.png)
  convert -size 14x15 xc:none -stroke "$c" -strokewidth 2 -draw 'line 3,4 10,11' -draw 'line 10,4 3,11' PNG32:"$f"
  frames+=("$f")
done
convert "${frames[@]}" -append -define png:color-type=6 -strip PNG32:BT_CLOSE.png
rm -f "${frames[@]}"

# Start button: five 79x30 frames.
frames=()
for c in '#3b82f6' '#60a5fa' '#1d4ed8' '#3b82f6' '#9ca3af'; do
  f=$(mktemp --suffix=.png)
  convert -size 79x30 xc:none -fill "$c" -draw 'roundrectangle 0,0 78,29 6,6' \
    -fill white -draw 'polygon 12,9 12,21 21,15' \
    -font "$FONT" -pointsize 14 -annotate +28+20 '重试' PNG32:"$f"
  frames+=("$f")
done
convert "${frames[@]}" -append -define png:color-type=6 -strip PNG32:BT_START.png
rm -f "${frames[@]}"

# Progress bar: left cap, middle tile and right cap side by side.
bar() {  # width height colour output
  convert -size "$1x$2" xc:none -fill "$3" -draw "roundrectangle 0,0 $(( $1 - 1 )),$(( $2 - 1 )) 5,5" \
    -fill "$3" -draw "rectangle 7,0 13,$(( $2 - 1 ))" -define png:color-type=6 -strip PNG32:"$4"
}
bar 21 11 '#c3cfdd' PROGRESS_BG.png
bar 21 13 '#22c55e' PROGRESS.png

# Icon: a circular arrow, at 16, 32 and 48 pixels.
icons=()
for s in 16 32 48; do
  f=$(mktemp --suffix=.png)
  w=$(( s / 8 + 1 ))
  convert -size ${s}x${s} xc:none -fill '#2b6cb0' -draw "circle $((s/2)),$((s/2)) $((s/2)),0" \
    -fill none -stroke white -strokewidth $w -draw "arc $((s/4)),$((s/4)) $((s*3/4)),$((s*3/4)) 20,300" \
    -stroke none -fill white -draw "polygon $((s*3/4)),$((s/8*3)) $((s*7/8)),$((s/2)) $((s*5/8)),$((s/2))" PNG32:"$f"
  icons+=("$f")
done
convert "${icons[@]}" KytUpdater.ico
rm -f "${icons[@]}"
