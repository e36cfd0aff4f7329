#!/usr/bin/env bash
# Draws the program's pictures into assets/: the logo at its own size (222 x 56) and twice
# that for screens scaled to 200 %, the window icon in the sizes Windows asks for from
# 100 % to 200 % scaling (16, 24, 32, 48, 64), and the larger ones a Linux desktop's menus
# and software centres show (128, 256). Every size is drawn from the same shapes,
# never enlarged from a smaller one, so that text and edges stay sharp. Run it after
# changing a shape; the pictures it writes are kept in the repository.
#   tools/draw-pictures.sh
set -euo pipefail
ASSETS=$(dirname "$(readlink -f "$0")")/../assets
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
NIGHT='rgb(11,42,74)'
BEAM='rgb(255,213,74)'
LAMP='rgb(254,242,175)'

# PNG without time stamps: the same drawing gives the same bytes.
# save CONVERT-ARGUMENTS... FILE
save() {
  local file=${!#}
  convert "${@:1:$#-1}" -type TrueColor -depth 8 -strip -define png:exclude-chunks=date,time "PNG24:$file"
}

# times VALUE FACTOR
times() {
  awk -v v="$1" -v f="$2" 'BEGIN { printf "%.2f", v * f }'
}

# logo SCALE FILE: the name, underlined, beside a headlight's lamp and beam, on a night sky.
logo() {
  local k=$1 file=$2
  s() { times "$1" "$k"; }
  save -size "$((222 * k))x$((56 * k))" gradient:"$NIGHT-rgb(22,80,127)" \
    -fill white -font "$FONT" -pointsize "$(s 21.6)" -gravity NorthWest \
    -annotate +"$(s 67)"+"$(s 11.5)" 'VARNO' \
    -fill "$BEAM" -stroke none -draw "rectangle $(s 71),$(s 37.5) $(s 152),$(s 39.5)" \
    -draw "polygon $(s 182),$(s 28) $(s 240),$(s -4) $(s 240),$(s 60)" \
    -fill "$NIGHT" -stroke "$LAMP" -strokewidth "$(s 2.2)" \
    -draw "circle $(s 176.5),$(s 28) $(s 176.5),$(s 35.5)" \
    "$ASSETS/$file"
}

# icon SIZE: the lamp and its beam.
icon() {
  local n=$1
  s() { times "$1" "$n"; }
  save -size "${n}x${n}" xc:"$NIGHT" \
    -fill "$BEAM" -draw "polygon $(s 0.395),$(s 0.5) $n,$(s 0.15) $n,$(s 0.85)" \
    -fill 'rgb(255,243,176)' -draw "circle $(s 0.395),$(s 0.5) $(s 0.395),$(s 0.125)" \
    "$ASSETS/icon$n.png"
}

logo 1 logo.png
logo 2 logo2x.png
for size in 16 24 32 48 64 128 256; do
  icon "$size"
done
