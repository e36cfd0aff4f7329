#!/usr/bin/env bash
# varnocfg.exe under Wine as a technician uses it, against a simulated card on COM5: it reads
# the card on the "Workshop data" page, then on the "Firmware update" page chooses the demo
# firmware through the file dialog, updates the card, and closes the window. Every click and
# key goes through the X server (xdotool); window_probe.exe only tells where a control is
# and what the window shows. Fails, naming the files it leaves, unless the window appears,
# the read reaches the card and the window, the whole update reaches the card and ends with
# the file's CRC stored and the completion text in the window's log, the keyboard comes back
# to the clicked button each time, and the program ends when its window is closed. Saves
# SCREENSHOT_DIR/windows-workshop.png (after the read) and windows-firmware.png (after the
# update).
#   tools/windows/window-run.sh WINDOWS_BUILD LINUX_BUILD SCREENSHOT_DIR
# Needs an X display of its own without a window manager (run it under xvfb-run).
set -euo pipefail
WINDOWS_BUILD=$(readlink -f "$1")
LINUX_BUILD=$(readlink -f "$2")
SHOTS=$3
HERE=$(dirname "$(readlink -f "$0")")
# shellcheck source=tools/windows/wine-env.sh
. "$HERE/wine-env.sh"
# shellcheck source=tools/windows/window-drive.sh
. "$HERE/window-drive.sh"

WORK=$WINDOWS_BUILD/window-run
rm -rf "$WORK"
mkdir -p "$WORK/program" "$SHOTS"
PROBE=$WINDOWS_BUILD/tests/bin/window_probe.exe
TITLE="VARNO configuration utility"
DIALOG="Select a file"
FIRMWARE=$LINUX_BUILD/demo/demo-firmware.frw
COM=5
PROGRAM=
MORE_FILES="the card's trace: $WORK/card/trace"

trace_has() {
  grep -qF -- "$1" "$WORK/card/trace"
}

# What the file says the card must end with: the image's size and its application CRC
# (the JSON form, whose names do not follow the language).
INFO=$("$LINUX_BUILD/bin/varnocfg-cli" --json info "$FIRMWARE")
IMAGE_BYTES=$(sed -nE 's/.*"imageSize":([0-9]+).*/\1/p' <<<"$INFO")
CRC=$(sed -nE 's/.*"applicationCRC":"([0-9A-F ]+)".*/\1/p' <<<"$INFO" | tr -d ' ')
if [ -z "$IMAGE_BYTES" ] || [ -z "$CRC" ]; then
  fail "varnocfg-cli info gives no image size and CRC: $INFO"
fi

# A workshop name on the card, for the read to carry into the window.
WORKSHOP="Officina Rossi"
set_dpi 96
start_card "$WORK/card" "$COM" --field "OF0=$WORKSHOP"
apply_port_table
WINDOWS_FIRMWARE=$(bounded 60 winepath -w "$FIRMWARE" 2>/dev/null)

cp "$WINDOWS_BUILD/bin/varnocfg.exe" "$WORK/program/"
if [ -d "$WINDOWS_BUILD/bin/locales" ]; then
  cp -r "$WINDOWS_BUILD/bin/locales" "$WORK/program/"
fi
# English (56) chosen already, so that no language question comes first.
printf '[UserInterface]\r\nLanguage=56\r\n[Communication]\r\nCOMPort=%s\r\n' "$COM" \
  >"$WORK/program/varnocfg.ini"

bounded 120 wine "$WORK/program/varnocfg.exe" >"$WORK/program.log" 2>&1 &
PROGRAM=$!

# The Read button comes on once the program has opened the card's port.
click "Read from board" 60
echo "== the window is up and has opened COM$COM"
WINDOW=$(x_window "$TITLE" 5)
probe "Data successfully read" 20 >/dev/null || fail "the status bar does not report the read"
for frame in MDLR SRNR OF0R OF7R; do
  trace_has "frame \"$frame\"" || fail "the card received no $frame request"
done
MODEL=$(sed -nE 's/.*frame "MDLR" -> MDL = "(.*)"$/\1/p' "$WORK/card/trace" | head -n 1)
probe "$MODEL" 1 >/dev/null || fail "the window does not show the model the card sent, \"$MODEL\""
probe "$WORKSHOP" 1 >/dev/null || fail "the name field does not show the card's \"$WORKSHOP\""
window_shows '^Button\t.*focused\tRead from board$' \
  || fail "the keyboard did not come back to the Read button after the read"
echo "== read: the card answered and the window shows its model and workshop name"
screenshot "$WINDOW" windows-workshop.png

click "Firmware update" 10
click "Browse" 10
DIALOG_WINDOW=$(x_window "$DIALOG" 20)
keys_to "$DIALOG_WINDOW" type --delay 5 "$WINDOWS_FIRMWARE"
bounded 40 wine "$PROBE" "$DIALOG" "$WINDOWS_FIRMWARE" 20 >/dev/null 2>>"$WORK/probe.log" \
  || fail "the file dialog's name field did not take the file's path"
xdotool key Return
probe "File loaded successfully!" 20 >/dev/null || fail "the window did not load the firmware file"
click "Update Firmware" 10
probe "Device firmware updated successfully!" 60 >/dev/null || fail "the update did not complete"
window_shows '^\tline\tDevice firmware updated successfully!$' \
  || fail "the log does not end the update with its completion text"
window_shows '^Button\t.*focused\tUpdate Firmware$' \
  || fail "the keyboard did not come back to the Update button after the update"
flashed=$(sed -nE "s/.*'A' application block write -> flash ([0-9]+) bytes.*/\1/p" "$WORK/card/trace" \
  | awk '{ sum += $1 } END { print sum + 0 }')
[ "${flashed:-0}" = "$IMAGE_BYTES" ] || fail "the card received ${flashed:-0} bytes of flash, not $IMAGE_BYTES"
trace_has "'X' write application CRC -> CRC $CRC stored, ack" || fail "the card did not store CRC $CRC"
trace_has "stored $CRC: 59" || fail "the card's check of CRC $CRC did not pass"
trace_has "update finished with result \"0\", application now runs $CRC" \
  || fail "the card was not told that the update succeeded"
echo "== update: $flashed bytes flashed, CRC $CRC stored and checked, the log says it is done"
screenshot "$WINDOW" windows-firmware.png

close_program "$WINDOW"
echo "== the program ended when its window was closed"
