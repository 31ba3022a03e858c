#!/usr/bin/env bash
# Draws the pictures that Client.exe carries itself (run by hand after a change; they are committed):
# the 14 stored faces that open the face list, as one strip of 59 x 59 cells (the key colour of a
# cell, its bottom-left pixel, is transparent), and the user list's small overlay picture.
# Needs ImageMagick 6.
set -euo pipefail
cd "$(dirname "$0")"
KEY='#ff00ff'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A round face on a tile: tile colour, skin, hair colour, mouth (smile, open or flat), output.
face() {
  local mouth
  case $4 in
    smile) mouth=(-fill none -stroke '#803020' -strokewidth 2 -draw 'arc 21,34 37,44 20,160') ;;
    open) mouth=(-fill '#902020' -draw 'ellipse 29,42 5,4 0,360') ;;
    *) mouth=(-fill none -stroke '#803020' -strokewidth 2 -draw 'line 23,42 35,42') ;;
  esac
  convert -size 59x59 "xc:$KEY" +antialias -fill "$1" -draw 'circle 29,29 29,1' \
    -antialias -fill "$2" -draw 'circle 29,32 29,15' \
    -fill "$3" -draw 'ellipse 29,22 17,9 180,360' \
    -fill white -draw 'circle 22,31 22,27' -draw 'circle 36,31 36,27' \
    -fill '#202020' -draw 'circle 22,31 22,29' -draw 'circle 36,31 36,29' \
    "${mouth[@]}" "$5"
}
tiles=('#8ecae6' '#ffb703' '#90be6d' '#f28482' '#b8c0ff' '#f6bd60' '#84a59d'
       '#cdb4db' '#ffafcc' '#a2d2ff' '#e9c46a' '#2a9d8f' '#e76f51' '#bde0fe')
skins=('#ffd9b3' '#f1c27d' '#ffdbac' '#e0ac69' '#ffe0bd' '#c68642' '#ffd1a4')
hairs=('#3b2a1a' '#111111' '#8b4513' '#d4a017' '#5a2d82' '#222244' '#b03030')
mouths=(smile open flat)
cells=()
for i in $(seq 0 13); do
  face "${tiles[$i]}" "${skins[$((i % 7))]}" "${hairs[$(((i * 3) % 7))]}" "${mouths[$((i % 3))]}" "$work/f$i.png"
  cells+=("$work/f$i.png")
done
convert "${cells[@]}" +append -alpha off -type TrueColor BMP3:StoredFaces.bmp

# The user list's overlay: a small gold star with its own transparency, 12 x 12.
convert -size 12x12 xc:none -fill '#f5b301' -stroke '#a86f00' -strokewidth 1 \
  -draw 'polygon 6,0 7.6,4 12,4.3 8.6,7 9.8,11.5 6,9 2.2,11.5 3.4,7 0,4.3 4.4,4' \
  -define png:color-type=6 -strip PNG32:UserList.png
