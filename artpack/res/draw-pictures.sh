#!/usr/bin/env bash
# Draws the pictures of ArtPack.dll (run by hand after a change; the pictures are committed).
# Needs ImageMagick 6 and the WenQuanYi Zen Hei font.
#
# Strips are 24-bit bitmap files cut into cells by the client; the key colour of a cell (its
# bottom-left pixel, magenta here) is transparent, so every cell keeps that pixel free and shapes are
# drawn without anti-aliasing where they meet the key colour.
set -euo pipefail
cd "$(dirname "$0")"
FONT=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc
KEY='#ff00ff'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bmp() { convert "${@:1:$#-1}" -alpha off -type TrueColor "BMP3:${!#}"; }
# grid <columns> <output> <cell files...>: cells left to right, then top to bottom.
grid() {
  local cols=$1 out=$2
  shift 2
  local rows=() row=() n=0
  for f in "$@"; do
    row+=("$f")
    n=$((n + 1))
    if [ $((n % cols)) -eq 0 ]; then
      convert "${row[@]}" +append "$work/row$n.png"
      rows+=("$work/row$n.png")
      row=()
    fi
  done
  if [ ${#row[@]} -gt 0 ]; then
    # A short last row is filled up with key-coloured cells.
    local size
    size=$(identify -format '%wx%h' "${row[0]}")
    while [ ${#row[@]} -lt "$cols" ]; do
      convert -size "$size" "xc:$KEY" "$work/pad${#row[@]}.png"
      row+=("$work/pad${#row[@]}.png")
    done
    convert "${row[@]}" +append "$work/rowlast.png"
    rows+=("$work/rowlast.png")
  fi
  bmp "${rows[@]}" -append "$out"
}
hue() { # colour of step i of n around the colour wheel (saturation 0.8, lightness 0.45)
  awk -v i="$1" -v n="$2" 'function f(k) { k = (k + h * 12) % 12; m = k - 3 < 9 - k ? k - 3 : 9 - k;
      m = m < 1 ? m : 1; m = m > -1 ? m : -1; return l - a * m }
    BEGIN { h = (i * 360 / n % 360) / 360; l = 0.45; a = 0.8 * (l < 1 - l ? l : 1 - l);
      printf "#%02x%02x%02x", f(0) * 255, f(8) * 255, f(4) * 255 }'
}

# --- UserLevel: 40 cells of 16 x 16 in 10 columns and 4 rows. 0..38 the level badges (four tiers of
# colour, the level number inside), 39 the red marker flag.
tiers=('#2e9d4f' '#2f6fd0' '#8a3fc2' '#e07a10')
cells=()
for i in $(seq 0 38); do
  c=${tiers[$((i / 10))]}
  f="$work/lv$i.png"
  convert -size 16x16 "xc:$KEY" +antialias -fill "$c" -draw 'roundrectangle 1,1 14,14 3,3' \
    -fill '#ffffff' -draw 'line 3,2 12,2' \
    -antialias -fill white -font "$FONT" -pointsize 10 -gravity center -annotate +0+1 "$((i + 1))" "$f"
  cells+=("$f")
done
convert -size 16x16 "xc:$KEY" +antialias -fill '#5b3a1a' -draw 'rectangle 3,1 4,14' \
  -fill '#e02020' -draw 'polygon 5,1 14,4 5,8' "$work/lv39.png"
cells+=("$work/lv39.png")
grid 10 UserLevel.bmp "${cells[@]}"

# --- UserOrder: 128 cells of 16 x 16 in 16 columns and 8 rows, appended after UserLevel (list
# indexes 40..167). 40 empty, 41 camera, 42..45 mic types 1..4, 46 speaker, 47..166 thirty badges of
# four animation frames each (a sparkle runs across), 167 empty.
cells=()
convert -size 16x16 "xc:$KEY" "$work/o40.png"
cells+=("$work/o40.png")
convert -size 16x16 "xc:$KEY" +antialias -fill '#4a5568' -draw 'roundrectangle 1,4 11,13 2,2' \
  -draw 'polygon 11,7 15,4 15,13 11,10' -fill '#a0d8ff' -draw 'circle 6,8 6,6' "$work/o41.png"
cells+=("$work/o41.png")
mics=('#22a04b' '#2b6cd8' '#e08a00' '#9b3fd0')
for m in 0 1 2 3; do
  f="$work/o4$((2 + m)).png"
  convert -size 16x16 "xc:$KEY" +antialias -fill "${mics[$m]}" -draw 'roundrectangle 5,1 10,9 2,2' \
    -fill none -stroke "${mics[$m]}" -draw 'arc 3,4 12,11 0,180' -stroke none -fill "${mics[$m]}" \
    -draw 'rectangle 7,11 8,13' -draw 'rectangle 5,14 10,14' "$f"
  cells+=("$f")
done
convert -size 16x16 "xc:$KEY" +antialias -fill '#4a5568' -draw 'polygon 2,6 5,6 9,2 9,14 5,10 2,10' \
  -fill none -stroke '#4a5568' -draw 'arc 8,4 14,12 -60,60' "$work/o46.png"
cells+=("$work/o46.png")
shapes=(
  'circle 8,8 8,2'
  'polygon 8,1 14,8 8,14 2,8'
  'polygon 8,1 10,6 15,6 11,9 13,14 8,11 3,14 5,9 1,6 6,6'
  'polygon 2,13 2,4 5,8 8,2 11,8 14,4 14,13'
)
for g in $(seq 0 29); do
  c=$(hue "$g" 30)
  for fr in 0 1 2 3; do
    f="$work/b${g}_$fr.png"
    sx=$((3 + fr * 3))
    convert -size 16x16 "xc:$KEY" +antialias -fill "$c" -draw "${shapes[$((g % 4))]}" \
      -fill '#fff6b0' -draw "point $sx,5" -draw "point $((sx + 1)),5" -draw "point $sx,6" \
      -draw "point $((sx - 1)),5" -draw "point $sx,4" "$f"
    cells+=("$f")
  done
done
convert -size 16x16 "xc:$KEY" "$work/o167.png"
cells+=("$work/o167.png")
grid 16 UserOrder.bmp "${cells[@]}"

# --- MicroType: 5 cells of 16 x 16 in a row: off (crossed out), then mic types 1..4.
cells=()
convert -size 16x16 "xc:$KEY" +antialias -fill '#9aa0a6' -draw 'roundrectangle 5,1 10,9 2,2' \
  -draw 'rectangle 7,10 8,13' -draw 'rectangle 5,14 10,14' -stroke '#d02020' -draw 'line 2,2 13,13' "$work/m0.png"
cells+=("$work/m0.png")
for m in 0 1 2 3; do
  f="$work/m$((m + 1)).png"
  convert -size 16x16 "xc:$KEY" +antialias -fill "${mics[$m]}" -draw 'roundrectangle 5,1 10,9 2,2' \
    -draw 'rectangle 7,10 8,13' -draw 'rectangle 5,14 10,14' \
    -antialias -fill white -font "$FONT" -pointsize 8 -annotate +6+8 "$((m + 1))" "$f"
  cells+=("$f")
done
grid 5 MicroType.bmp "${cells[@]}"

# --- HallNavigation: 8 tiles of 42 x 41 in a row, one character each.
cells=()
words=(热 新 唱 舞 聊 游 星 友)
for i in $(seq 0 7); do
  c=$(hue "$i" 8)
  f="$work/n$i.png"
  convert -size 42x41 "xc:$KEY" +antialias -fill "$c" -draw 'roundrectangle 1,1 40,39 8,8' \
    -fill '#ffffff40' -draw 'roundrectangle 4,3 37,16 6,6' \
    -antialias -fill white -font "$FONT" -pointsize 22 -gravity center -annotate +0+1 "${words[$i]}" "$f"
  cells+=("$f")
done
grid 8 HallNavigation.bmp "${cells[@]}"

# --- UserHead: 10 faces of 59 x 59 in 5 columns and 2 rows, on rounded tiles.
face() { # tile skin hair output
  convert -size 59x59 "xc:$KEY" +antialias -fill "$1" -draw 'roundrectangle 0,0 58,57 9,9' \
    -antialias -fill "$2" -draw 'circle 29,31 29,13' \
    -fill "$3" -draw 'ellipse 29,20 18,10 180,360' \
    -fill '#202020' -draw 'circle 22,31 22,28' -draw 'circle 36,31 36,28' \
    -fill none -stroke '#803020' -strokewidth 2 -draw 'arc 21,34 37,44 20,160' \
    -stroke none -fill '#ff9a9a80' -draw 'circle 17,38 17,36' -draw 'circle 41,38 41,36' "$4"
}
tiles=('#cfe8ff' '#ffe0cc' '#d8f5d0' '#f3d9ff' '#fff3b0' '#d0f0f0' '#ffd6e0' '#e2e2e2' '#c9d6ff' '#f5e6c8')
hairs=('#3b2a1a' '#111111' '#8b4513' '#d4a017' '#5a2d82' '#222244' '#b03030' '#666666' '#2f4f2f' '#704214')
skins=('#ffd9b3' '#f1c27d' '#ffdbac' '#e0ac69' '#ffe0bd' '#c68642' '#ffd1a4' '#f5cba7' '#eac086' '#ffcd94')
cells=()
for i in $(seq 0 9); do
  face "${tiles[$i]}" "${skins[$i]}" "${hairs[$i]}" "$work/h$i.png"
  cells+=("$work/h$i.png")
done
grid 5 UserHead.bmp "${cells[@]}"

# --- Animated and still pictures.
# gifDownLoad: a spinner of eight dots, the bright one going round (8 frames, 100 ms).
frames=()
for fr in $(seq 0 7); do
  f="$work/d$fr.png"
  args=()
  for d in $(seq 0 7); do
    a=$(( (d * 45) ))
    x=$(awk -v a=$a 'BEGIN{printf "%d", 16 + 11 * cos(a * 3.14159265 / 180)}')
    y=$(awk -v a=$a 'BEGIN{printf "%d", 16 + 11 * sin(a * 3.14159265 / 180)}')
    age=$(( (d - fr + 8) % 8 ))
    shade=$(( 60 + age * 24 ))
    args+=(-fill "rgb($shade,$((shade + 40 > 255 ? 255 : shade + 40)),255)" -draw "circle $x,$y $((x + 3)),$y")
  done
  convert -size 32x32 xc:white "${args[@]}" "$f"
  frames+=("$f")
done
convert -delay 10 -loop 0 "${frames[@]}" gifDownLoad.gif

# gifVideoBack: the idle video picture, a dark panel with a camera outline.
convert -size 240x180 gradient:'#1f2a44-#0b0f1a' \
  -fill none -stroke '#5b6b8c' -strokewidth 4 -draw 'roundrectangle 78,66 146,114 8,8' \
  -draw 'polygon 146,80 170,66 170,114 146,100' -stroke none -fill '#5b6b8c' -draw 'circle 112,90 112,80' \
  -fill '#8a9bbf' -font "$FONT" -pointsize 14 -gravity south -annotate +0+24 '视频未开启' gifVideoBack.gif

# gifVideoWait: the waiting picture, a ring filling up (12 frames, 80 ms).
frames=()
for fr in $(seq 0 11); do
  f="$work/w$fr.png"
  convert -size 240x180 gradient:'#1f2a44-#0b0f1a' \
    -fill none -stroke '#33415f' -strokewidth 6 -draw 'circle 120,80 120,56' \
    -stroke '#5fb3ff' -draw "arc 96,56 144,104 $((fr * 30 - 90)),$((fr * 30 - 10))" -stroke none \
    -fill '#c0d4f0' -font "$FONT" -pointsize 14 -gravity south -annotate +0+28 '正在连接视频...' "$f"
  frames+=("$f")
done
convert -delay 8 -loop 0 "${frames[@]}" gifVideoWait.gif

# icoinfos: the icon legend, 509 x 420, badges of the user list with what they mean.
legend=(
  '47:会员' '51:银卡会员' '55:金卡会员' '59:紫钻会员' '71:蓝钻会员' '75:皇冠会员'
  '79:至尊会员' '83:一星艺人' '87:二星艺人' '91:三星艺人' '95:四星艺人' '99:五星艺人'
  '107:明星' '115:超级明星' '119:巨星' '127:巡管' '131:临时管理' '135:房间管理'
  '139:超级管理' '143:房主' '147:副房主' '67:客服' '159:总管' '163:贵族'
)
args=(-size 509x420 xc:'#f7f9fc' -fill '#2b6cb0' -draw 'rectangle 0,0 508,36'
  -fill white -font "$FONT" -pointsize 18 -annotate +16+25 '图标说明'
  -fill '#dfe7f1' -draw 'rectangle 12,392 496,408')
n=0
for entry in "${legend[@]}"; do
  idx=${entry%%:*}
  label=${entry#*:}
  g=$(( (idx - 47) / 4 ))
  col=$((n % 3)); row=$((n / 3))
  x=$((24 + col * 164)); y=$((54 + row * 42))
  convert "$work/b${g}_0.png" -transparent "$KEY" -scale 200% "$work/leg$n.png"
  args+=(-draw "image over $x,$y 32,32 '$work/leg$n.png'" -fill '#333333' -pointsize 14 -annotate "+$((x + 42))+$((y + 22))" "$label")
  n=$((n + 1))
done
args+=(-fill '#555555' -pointsize 12 -annotate +18+405 '图标随用户身份自动显示，闪动表示身份尊贵')
convert "${args[@]}" icoinfos.gif

# loginhint: background of the room creation hint window.
convert -size 300x100 gradient:'#eaf3ff-#bcd6f5' \
  -fill '#ffffff80' -draw 'circle 250,20 300,20' -draw 'circle 280,90 300,90' \
  -fill '#2b6cb0' -draw 'roundrectangle 16,30 56,70 8,8' -fill white -draw 'polygon 28,40 28,60 46,50' \
  -quality 90 loginhint.jpg

# imageLoginBar: the login form's banner.
convert -size 360x80 gradient:'#2b6cb0-#5aa0e6' \
  -fill '#ffffff30' -draw 'circle 320,10 370,10' -draw 'circle 40,90 90,90' \
  -fill white -font "$FONT" -pointsize 26 -annotate +20+48 '视频聊天室' \
  -fill '#ffffffc0' -pointsize 12 -annotate +22+68 '欢迎登录，畅聊每一刻' imageLoginBar.gif
