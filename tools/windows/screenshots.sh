#!/usr/bin/env bash
# Starts varnocfg.exe under Wine against a simulated card on COM5 and saves what its main
# window shows at its start and after reading the card as build/screenshots/windows-*.png.
#   tools/windows/screenshots.sh WINDOWS_BUILD LINUX_BUILD SCREENSHOT_DIR
# Needs an X display (run it under xvfb-run). The program runs from a folder of its own whose
# settings file names COM5 and English, so it opens the card's port at its start.
set -euo pipefail
WINDOWS_BUILD=$(readlink -f "$1")
LINUX_BUILD=$(readlink -f "$2")
SHOTS=$3
HERE=$(dirname "$(readlink -f "$0")")
# shellcheck source=tools/windows/wine-env.sh
. "$HERE/wine-env.sh"

WORK=$WINDOWS_BUILD/screenshot-run
rm -rf "$WORK"
mkdir -p "$WORK/program" "$SHOTS"
COM=5
start_card "$WORK/card" "$COM"
apply_port_table

cp "$WINDOWS_BUILD/bin/varnocfg.exe" "$WORK/program/"
if [ -d "$WINDOWS_BUILD/bin/locales" ]; then
  cp -r "$WINDOWS_BUILD/bin/locales" "$WORK/program/"
fi
# English (56) chosen already, so that no language question comes first.
printf '[UserInterface]\r\nLanguage=56\r\n[Communication]\r\nCOMPort=%s\r\n' "$COM" \
  >"$WORK/program/varnocfg.ini"

bounded 120 wine "$WORK/program/varnocfg.exe" >"$WORK/program.log" 2>&1 &
PROGRAM=$!

window=
for _ in $(seq 1 120); do
  window=$(xdotool search --onlyvisible --name 'configuration' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
if [ -z "$window" ]; then
  echo "varnocfg.exe showed no window; its output:" >&2
  cat "$WORK/program.log" >&2
  exit 1
fi
sleep 5
import -window root "$SHOTS/windows-main.png"
echo "$SHOTS/windows-main.png"
# "Read from board", where the 1280x1024 screen places it in the window.
xdotool mousemove --window "$window" 104 518 click 1
sleep 5
import -window root "$SHOTS/windows-read.png"
echo "$SHOTS/windows-read.png"
xdotool windowactivate --sync "$window" key alt+F4 2>/dev/null || true
wait "$PROGRAM" || true
echo "frames the card received: $(grep -c " rx " "$WORK/card/trace" || true)"
