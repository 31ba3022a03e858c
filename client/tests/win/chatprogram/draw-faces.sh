#!/usr/bin/env bash
# Draws the numbered emoticon pictures of this test program folder (run by hand after a change; the
# pictures are committed). Needs ImageMagick 6 and the WenQuanYi Zen Hei font.
#   Emotions\N.gif     N = 1..96 except 7 (faceconfig.xml names 7.gif, which is missing on purpose):
#                      two frames, a face in the colour of its number with the number on it
#   VIPEmotions\N.gif  N = 1..5: the same on a gold square
set -euo pipefail
cd "$(dirname "$0")"
FONT=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc
hue() { # colour of step i of n around the colour wheel
  awk -v i="$1" -v n="$2" 'function f(k) { k = (k + h * 12) % 12; m = k - 3 < 9 - k ? k - 3 : 9 - k;
      m = m < 1 ? m : 1; m = m > -1 ? m : -1; return l - a * m }
    BEGIN { h = (i * 360 / n % 360) / 360; l = 0.5; a = 0.8 * (l < 1 - l ? l : 1 - l);
      printf "#%02x%02x%02x", f(0) * 255, f(8) * 255, f(4) * 255 }'
}
face() { # face <number> <background> <colour> <output>
  local n=$1 bg=$2 c=$3 out=$4
  convert -delay 40 -loop 0 \
    \( -size 24x24 "xc:$bg" -fill "$c" -draw 'circle 11.5,11.5 11.5,1' \
       -fill white -font "$FONT" -pointsize 11 -gravity center -annotate +0+0 "$n" \) \
    \( -size 24x24 "xc:$bg" -fill "$c" -draw 'circle 11.5,11.5 11.5,3' \
       -fill '#202020' -font "$FONT" -pointsize 11 -gravity center -annotate +0+0 "$n" \) \
    -colors 32 "GIF:$out"
}
mkdir -p Emotions VIPEmotions
rm -f Emotions/*.gif VIPEmotions/*.gif
for n in $(seq 1 96); do
  [ "$n" -eq 7 ] && continue
  face "$n" white "$(hue "$n" 96)" "Emotions/$n.gif"
done
for n in $(seq 1 5); do
  face "$n" '#f0c030' "$(hue "$((n * 19))" 96)" "VIPEmotions/$n.gif"
done
