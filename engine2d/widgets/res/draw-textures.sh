#!/usr/bin/env bash
# Draws the list widgets' textures into Texture/ (run by hand after a change; the PNGs are
# committed). Frame grids are those the widgets load: a sheet of N frames across is N cells wide.
# Needs ImageMagick 6. Output is byte-for-byte repeatable (no dates, no text).
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p Texture
T=Texture
out() { convert "${@:1:$#-1}" -define png:exclude-chunks=date,time -define png:color-type=6 -strip "PNG32:${!#}"; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

GOLD='#d7a745' DARK='#1e160e' PANEL='#2c2116' EDGE='#8a6a30' HI='#f2cf6a'

# A w x h rounded panel: fill, one-pixel border, corner radius r.
panel() {  # w h fill border r out
  out -size "$1x$2" xc:none -fill "$3" -stroke "$4" -strokewidth 1 \
    -draw "roundrectangle 0,0 $(( $1 - 1 )),$(( $2 - 1 )) $5,$5" "$6"
}
# Frames side by side (+append) or stacked (-append).
across() { local o=$1; shift; out "$@" +append "$o"; }
down() { local o=$1; shift; out "$@" -append "$o"; }

# Menus: tiled background, border lines, nine-grid panel, hovered band, separator.
out -size 16x16 xc:"$PANEL" -fill '#33271a' -draw 'rectangle 0,0 7,7' -draw 'rectangle 8,8 15,15' $T/bg.png
out -size 1x8 xc:"$EDGE" $T/ScrollWndVBound.png
out -size 8x1 xc:"$EDGE" $T/ScrollWndHBound.png
panel 18 18 '#2a1e12f0' "$EDGE" 5 $T/MenuBg.png
panel 18 18 '#7a5420' "$HI" 6 $T/MenuItemBgSelected.png
out -size 8x2 xc:'#5a4420' -fill "$EDGE" -draw 'line 0,0 7,0' $T/MenuItemSeprateLine.png

# Combo boxes: drop list panel and hovered row (3 x 3), the drop button (five states down), the focus frame.
# Two-pixel cells: the frame, drawn over the rows, leaves their texts (from x 1) visible.
panel 6 6 '#241a10f4' "$EDGE" 1 $T/cbMenuBg.png
panel 12 12 '#6b4a1c' "$HI" 3 $T/cbMenuSelBg.png
states=('#8a6a30' '#f2cf6a' '#b08840' '#c09850' '#555555')
arrow() {  # colour out: an 18 x 18 button with a down arrow
  out -size 18x18 xc:none -fill '#3a2c1c' -stroke "$1" -draw 'roundrectangle 0,0 17,17 3,3' \
    -stroke none -fill "$1" -draw 'polygon 5,7 13,7 9,12' "$2"
}
f=(); for i in 0 1 2 3 4; do arrow "${states[$i]}" "$tmp/d$i.png"; f+=("$tmp/d$i.png"); done
down $T/dropdown.png "${f[@]}"
across $T/cbButton.png "${f[@]}"
out -size 9x9 xc:none -fill none -stroke "$HI" -draw 'roundrectangle 0,0 8,8 2,2' $T/ebInFocus.png
# A row button (five states down): a small cross in a box.
cross() {
  out -size 14x14 xc:none -fill '#00000000' -stroke "$1" -draw 'rectangle 0,0 13,13' \
    -strokewidth 2 -draw 'line 4,4 9,9' -draw 'line 9,4 4,9' "$2"
}
f=(); for i in 0 1 2 3 4; do cross "${states[$i]}" "$tmp/x$i.png"; f+=("$tmp/x$i.png"); done
down $T/cbRowButton.png "${f[@]}"

# Scroll bars (13 pixels thick): track, arrows (five states across), thumb caps and middle, grip.
out -size 13x13 xc:'#1a130b' -fill '#241a10' -draw 'rectangle 3,0 9,12' $T/scrollBarHBg.png
out -size 13x13 xc:'#1a130b' -fill '#241a10' -draw 'rectangle 0,3 12,9' $T/scrollBarVBg.png
btn() {  # colour polygon out
  out -size 13x13 xc:'#3a2c1c' -fill none -stroke "$1" -draw 'rectangle 0,0 12,12' \
    -stroke none -fill "$1" -draw "polygon $2" "$3"
}
for dir in Left:'8,3 8,9 4,6' Right:'4,3 4,9 8,6' Top:'3,8 9,8 6,4' Bottom:'3,4 9,4 6,8'; do
  name=${dir%%:*} poly=${dir#*:}
  f=(); for i in 0 1 2 3 4; do btn "${states[$i]}" "$poly" "$tmp/$name$i.png"; f+=("$tmp/$name$i.png"); done
  across $T/scrollBarBt$name.png "${f[@]}"
done
thumb() {  # fill border w h out: one 3-frame sheet drawn as a single rounded bar
  out -size "$3x$4" xc:none -fill "$1" -stroke "$2" -draw "roundrectangle 0,0 $(( $3 - 1 )),$(( $4 - 1 )) 3,3" "$5"
}
thumb '#7a5a28' "$EDGE" 12 13 $T/scrollBarHBgNormal.png
thumb '#a07a38' "$HI" 12 13 $T/scrollBarHBgMMove.png
thumb '#7a5a28' "$EDGE" 13 12 $T/scrollBarVBgNormal.png
thumb '#a07a38' "$HI" 13 12 $T/scrollBarVBgMMove.png
out -size 3x7 xc:none -fill "$DARK" -draw 'line 1,0 1,6' $T/scrollBarHTex.png
out -size 7x3 xc:none -fill "$DARK" -draw 'line 0,1 6,1' $T/scrollBarVTex.png

# Scroll tip: track ends and middle (6 high), a 14 x 23 knob.
out -size 8x6 xc:none -fill "$EDGE" -draw 'roundrectangle 0,0 9,5 2,2' $T/scrolltipleft.png
out -size 8x6 xc:"$EDGE" -fill '#5a4420' -draw 'line 0,5 7,5' $T/scrolltipcenter.png
out -size 8x6 xc:none -fill "$EDGE" -draw 'roundrectangle -2,0 7,5 2,2' $T/scrolltipright.png
out -size 14x23 xc:none -fill "$GOLD" -stroke "$DARK" -draw 'roundrectangle 0,0 13,22 4,4' \
  -stroke "$DARK" -draw 'line 5,7 5,15' -draw 'line 8,7 8,15' $T/scrolltouchtip.png

# List window: selected row band, header (ends and middle across; light, under black titles),
# divider, pressed column.
out -size 8x19 gradient:'#6b4a1c-#4a3212' $T/lwbgselected.png
out -size 18x21 gradient:'#f0dcaa-#c8a35a' -fill none -stroke "$EDGE" -draw 'line 0,20 17,20' $T/ColumnTopArrayBg.png
out -size 2x21 xc:'#8a6a30' -fill '#fff4d0' -draw 'line 1,2 1,18' $T/ColumnTopArraySep.png
out -size 8x21 gradient:'#c8a35a-#a07a38' $T/ColumnTopArrayMDown.png
# Three 16 x 16 signs for image cells (frames across): a circle, a square, a triangle.
out -size 16x16 xc:none -fill '#4caf50' -draw 'circle 8,8 8,2' "$tmp/s0.png"
out -size 16x16 xc:none -fill '#2196f3' -draw 'rectangle 3,3 12,12' "$tmp/s1.png"
out -size 16x16 xc:none -fill '#e53935' -draw 'polygon 8,2 14,13 2,13' "$tmp/s2.png"
across $T/lwSigns.png "$tmp/s0.png" "$tmp/s1.png" "$tmp/s2.png"
out -size 16x16 xc:none -fill "$GOLD" -draw 'circle 8,8 8,3' -fill "$DARK" -draw 'circle 8,8 8,6' $T/menuIcon.png

# Progress bars: background and front (caps and middle across), the timed bar's two looks.
out -size 18x14 xc:none -fill '#1a130b' -stroke "$EDGE" -draw 'roundrectangle 0,0 17,13 5,5' \
  -stroke none -draw 'rectangle 6,1 11,12' -fill "$EDGE" -draw 'line 6,0 11,0' -draw 'line 6,13 11,13' $T/progressBg.png
out -size 18x14 xc:none -fill '#3cb043' -draw 'roundrectangle 1,1 16,12 4,4' -draw 'rectangle 6,1 11,12' \
  -fill '#7ed957' -draw 'line 3,3 14,3' $T/progressFront.png
fake() {  # fill stripe suffix
  out -size 20x12 xc:none -fill "$1" -draw 'roundrectangle 0,0 25,11 5,5' $T/fakeProgressBarLeft$3.png
  out -size 13x12 xc:"$1" -fill "$2" -draw 'polygon 0,11 6,0 10,0 4,11' $T/fakeProgressBarMid$3.png
  out -size 26x12 xc:none -fill "$1" -draw 'roundrectangle -6,0 25,11 5,5' $T/fakeProgressBarRight$3.png
}
fake '#2f6fb0' '#5a9ae0' ''
fake '#5a9ae0' '#2f6fb0' '1'
