#!/usr/bin/env bash
# The window on a real (virtual) X display: starts the sample adventure in
# 40 columns, types the answers and a command that draws the next room's
# picture with xdotool, photographs the window with ImageMagick's import and
# checks the picture area, pixel by pixel, against the snapshot of the same
# wait (the decoder's colours, composed as every front-end composes them).
# usage: window_xvfb_test.sh KORV SAMPLE_DIR
set -euo pipefail
korv=$1
sample=$2
for tool in xvfb-run xdotool import compare convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup installs it)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/game"
cp "$sample"/*.DAT "$sample"/*.PAK "$work/game/"

# Runs inside the virtual display.
cat >"$work/play.sh" <<'PLAY'
#!/usr/bin/env bash
set -euo pipefail
cd "$1"
korv=$2
# Exact scale: every screen pixel is a block of whole window pixels.
"$korv" --ui window --scale exact --no-pause --seed 1 --screen-log log.txt --snapshots shots game \
  >korv.out 2>&1 &
pid=$!
window=$(xdotool search --sync --name 'game - korv' | head -1)
blocks() { grep -c '^@@ [0-9]' log.txt 2>/dev/null || echo 0; }
last_kind() { grep '^@@ [0-9]' log.txt | tail -1 | cut -d' ' -f3; }
# Waits for the next input wait; the block is logged as the wait begins.
seen=0
next_wait() {
  for _ in $(seq 200); do
    [ "$(blocks)" -gt "$seen" ] && { seen=$(blocks); return 0; }
    sleep 0.05
  done
  echo "no input wait after block $seen"; cat korv.out; exit 1
}
inputs=(40 n n)
next_wait
while :; do
  if [ "$(last_kind)" = key ]; then
    xdotool key --window "$window" Return
  elif [ ${#inputs[@]} -gt 0 ]; then
    xdotool type --window "$window" --delay 20 "${inputs[0]}"
    xdotool key --window "$window" Return
    inputs=("${inputs[@]:1}")
  else
    break
  fi
  next_wait
done
# The wait's frame is drawn as the wait begins, within a few milliseconds.
sleep 0.5
import -window "$window" window.png
xdotool key --window "$window" ctrl+q
wait $pid
echo "exit status $?" >status.txt
printf '%04d' "$seen" >last.txt
PLAY
chmod +x "$work/play.sh"

xvfb-run -a -s "-screen 0 1280x1024x24" "$work/play.sh" "$work" "$korv"
cd "$work"
grep -q "exit status 0" status.txt || { cat status.txt korv.out; exit 1; }
last=$(cat last.txt)
# The hall: the last wait is the command line after going north.
grep -q "^@@ $((10#$last)) line" log.txt || { tail -30 log.txt; exit 1; }

size=$(identify -format '%wx%h' window.png)
case $size in
  1280x960 | 960x720 | 640x480 | 1600x1200) ;;
  *) echo "unexpected window size $size"; exit 1 ;;
esac
width=${size%x*}
height=${size#*x}
# The exact placement (hosts/window/scaling.cpp): the largest whole
# multiple mx by my, my = round(1.2 mx), that fits, centred.
mx=$((width / 320))
while :; do
  my=$(((mx * 12 + 5) / 10))
  [ $((my * 200)) -le "$height" ] && break
  mx=$((mx - 1))
done
x0=$(((width - 320 * mx) / 2))
y0=$(((height - 200 * my) / 2))
# The picture area (the 160 lines above the text window), one window pixel
# from each screen pixel's block, against the same area of the snapshot.
convert window.png -crop "$((320 * mx))x$((160 * my))+$x0+$y0" +repage -sample 320x160! \
  -depth 8 window-picture.png
convert "shots/$last.png" -crop 320x160+0+0 +repage -depth 8 snapshot-picture.png
differing=$(compare -metric AE window-picture.png snapshot-picture.png null: 2>&1 || true)
colours=$(convert snapshot-picture.png -format '%k' info:)
echo "window $size, picture at $x0,$y0 in blocks of ${mx}x$my; $colours colours; $differing pixels differ"
[ "$colours" -ge 3 ] || { echo "the snapshot holds no picture"; exit 1; }
[ "$differing" = 0 ] || exit 1
