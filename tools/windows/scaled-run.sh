#!/usr/bin/env bash
# The windows under Wine on a display scaled to DPI (96, 144 or 192 dpi: 100, 150 or 200 %),
# against a simulated card on COM5. First scaling_tests.exe (tests/windows/scaling_test.cpp)
# checks that every text of the main window and of the port dialog has its room and that the
# fixed sizes grew with the display. Then varnocfg.exe as a technician sees it: the
# "Workshop data" page, the "Firmware update" page, the port dialog and its opened list, each
# saved for a person to look at as SCREENSHOT_DIR/windows-{workshop,firmware,port,portlist}-
# <DPI>dpi.png. Every key and click goes through the X server. Fails, naming the files it
# leaves, unless the checks pass, the window comes up with the card's port open, Setup >
# "Communication port" opens the dialog with the card's port chosen, Enter in the dialog
# takes that port as OK does (the settings file is written again), and the program ends when
# its window is closed.
#   tools/windows/scaled-run.sh WINDOWS_BUILD LINUX_BUILD SCREENSHOT_DIR DPI
# Needs an X display of its own without a window manager (run it under xvfb-run).
set -euo pipefail
WINDOWS_BUILD=$(readlink -f "$1")
LINUX_BUILD=$(readlink -f "$2")
SHOTS=$3
DPI=$4
HERE=$(dirname "$(readlink -f "$0")")
# shellcheck source=tools/windows/wine-env.sh
. "$HERE/wine-env.sh"
# shellcheck source=tools/windows/window-drive.sh
. "$HERE/window-drive.sh"

WORK=$WINDOWS_BUILD/scaled-run-$DPI
rm -rf "$WORK"
mkdir -p "$WORK/program" "$SHOTS"
PROBE=$WINDOWS_BUILD/tests/bin/window_probe.exe
TITLE="VARNO configuration utility"
DIALOG="Setup communication port"
SETTINGS=$WORK/program/varnocfg.ini
COM=5
PROGRAM=
FAILED_AT="at $DPI dpi"

set_dpi "$DPI"
start_card "$WORK/card" "$COM"
apply_port_table

echo "== scaling_tests.exe at $DPI dpi"
VARNOCFG_SIM_PORT=$COM VARNOCFG_DPI=$DPI bounded 120 wine "$WINDOWS_BUILD/tests/bin/scaling_tests.exe" \
  >"$WORK/scaling_tests.log" 2>&1 || { cat "$WORK/scaling_tests.log"; fail "scaling_tests.exe"; }
grep -E '^\[  (PASSED|FAILED) ' "$WORK/scaling_tests.log"

cp "$WINDOWS_BUILD/bin/varnocfg.exe" "$WORK/program/"
if [ -d "$WINDOWS_BUILD/bin/locales" ]; then
  cp -r "$WINDOWS_BUILD/bin/locales" "$WORK/program/"
fi
# English chosen already. The port written as "05": OK in the dialog writes it back as "5",
# which tells it from Cancel, which writes nothing.
printf '[UserInterface]\r\nLanguage=56\r\n[Communication]\r\nCOMPort=05\r\n' >"$SETTINGS"

bounded 120 wine "$WORK/program/varnocfg.exe" >"$WORK/program.log" 2>&1 &
PROGRAM=$!

probe "Read from board" 60 >/dev/null || fail "the window did not open COM$COM"
WINDOW=$(x_window "$TITLE" 5)
screenshot "$WINDOW" "windows-workshop-${DPI}dpi.png"

click "Firmware update" 10
probe "Browse" 10 >/dev/null || fail "the Firmware update page did not come up"
screenshot "$WINDOW" "windows-firmware-${DPI}dpi.png"
# The port dialog is for the Workshop data page, where the port is open.
click "Workshop data" 10
probe "Read from board" 20 >/dev/null || fail "the port did not reopen on the Workshop data page"

# Setup > "Communication port" from the keyboard: F10 takes the menu bar to "Setup", Down
# opens it on "Language", Down again reaches the port.
keys_to "$WINDOW" key F10 Down Down Return
DIALOG_WINDOW=$(x_window "$DIALOG" 20)
bounded 20 wine "$PROBE" "$DIALOG" >"$WORK/dialog.txt" 2>&1 || fail "the port dialog shows no controls"
grep -qP "^ComboBox\t.*\tSerial port COM$COM " "$WORK/dialog.txt" \
  || fail "the port dialog does not show COM$COM chosen (its controls: $WORK/dialog.txt)"
screenshot "$DIALOG_WINDOW" "windows-port-${DPI}dpi.png"

# The list opened, with the room below the dialog where it drops.
keys_to "$DIALOG_WINDOW" key alt+Down
sleep 0.5
screenshot "$DIALOG_WINDOW" "windows-portlist-${DPI}dpi.png" 2
# Escape closes the opened list, not the dialog.
keys_to "$DIALOG_WINDOW" key Escape
sleep 0.3
keys_to "$DIALOG_WINDOW" key Return
deadline=$((SECONDS + 10))
while xdotool search --onlyvisible --name "^$DIALOG\$" >/dev/null 2>&1; do
  [ $SECONDS -lt $deadline ] || fail "Enter did not close the port dialog"
  sleep 0.1
done
# The window keeps the choice once the dialog has gone and the port is open again.
deadline=$((SECONDS + 10))
until grep -q "^COMPort=$COM"$'\r'"\?$" "$SETTINGS"; do
  [ $SECONDS -lt $deadline ] || fail "Enter in the port dialog did not act as OK: $(cat "$SETTINGS")"
  sleep 0.1
done
probe "Read from board" 20 >/dev/null || fail "the port did not reopen after the dialog"
echo "== $DPI dpi: both pages and the port dialog shown, Enter took the port as OK"

close_program "$WINDOW"
