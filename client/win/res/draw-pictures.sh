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

# Skin elements of the room's audio side (the look's pictures, one PNG each, named
# "skin_<element>" with "-" written as "n"): the spectrum strip's bar (8 x 20, green at the foot,
# then yellow and red), the mic button in its five states (144 x 32), the two mute buttons
# (20 x 18), the two small command buttons' face (79 x 16) and the control bar's panel (235 x 62).
FONT=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc
convert -size 8x7 xc:'#e63c28' -size 8x6 xc:'#e6d228' -size 8x7 xc:'#28d23c' -append \
  -fill '#00000040' -draw 'line 7,0 7,19' -define png:color-type=6 -strip PNG32:skin_panel.png
mic() {
  convert -size 144x32 gradient:"$1"-"$2" -fill none -stroke '#30303080' -draw 'roundrectangle 0,0 143,31 6,6' \
    -stroke none -fill white -draw 'roundrectangle 12,6 19,19 3,3' -fill none -stroke white -strokewidth 2 \
    -draw 'arc 9,10 22,23 0,180' -draw 'line 15,23 15,27' -stroke none -fill white -font "$FONT" -pointsize 14 \
    -gravity center -annotate +10+0 "$3" -define png:color-type=6 -strip "PNG32:$4"
}
mic '#6aa7e8' '#2f6fb8' '我要上麦' skin_button_mic_state_n1.png
mic '#f29a4a' '#c8621b' '公麦中' skin_button_mic_state_1.png
mic '#7cc96a' '#3f8f2e' '私麦中' skin_button_mic_state_2.png
mic '#d7a6f0' '#8c4fb5' '私麦(VIP)' skin_button_mic_state_3.png
mic '#f07f9a' '#b83a5a' '私麦(同意)' skin_button_mic_state_4.png
# The microphone and the speaker on a small face.
convert -size 20x18 gradient:'#f4f6fa'-'#cfd6e2' -fill '#404850' -draw 'roundrectangle 7,2 12,10 2,2' \
  -fill none -stroke '#404850' -draw 'arc 5,6 14,13 0,180' -draw 'line 9,13 9,15' \
  -define png:color-type=6 -strip PNG32:skin_button_volumesend.png
convert -size 20x18 gradient:'#f4f6fa'-'#cfd6e2' -fill '#404850' -draw 'polygon 4,7 7,7 11,3 11,15 7,11 4,11' \
  -fill none -stroke '#404850' -draw 'arc 10,5 16,13 -60,60' \
  -define png:color-type=6 -strip PNG32:skin_button_volumerece.png
convert -size 79x16 gradient:'#f4f6fa'-'#c9d2e0' -fill none -stroke '#8090a8' -draw 'roundrectangle 0,0 78,15 3,3' \
  -define png:color-type=6 -strip PNG32:skin_button_control_advance_set.png
cp skin_button_control_advance_set.png skin_button_control_mic_manager.png
convert -size 235x62 gradient:'#e8edf5'-'#c4cedd' -fill none -stroke '#98a6bc' -draw 'rectangle 0,0 234,61' \
  -define png:color-type=6 -strip PNG32:skin_panel_room_left_bottom.png
