#!/usr/bin/env bash
# The user guide's pictures of varnocfg.exe: for each language of the guide, the window under
# Wine in that language after it has read a simulated card on COM5, saved as
# SCREENSHOT_DIR/guide-windows-<language>.png. The read is a click through the X server on
# the button window_probe.exe finds by its translated text; fails, naming the files it
# leaves, unless the window comes up, reads the card and ends when closed.
#   tools/windows/guide-pictures.sh WINDOWS_BUILD LINUX_BUILD SCREENSHOT_DIR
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

WORK=$WINDOWS_BUILD/guide-pictures
rm -rf "$WORK"
mkdir -p "$WORK/program" "$SHOTS"
PROBE=$WINDOWS_BUILD/tests/bin/window_probe.exe
COM=5
PROGRAM=
MORE_FILES="the card's trace: $WORK/card/trace"

# translated LANGUAGE TEXT: the text as the window shows it in that language, from the
# catalogue the program reads.
translated() {
  python3 - "$WINDOWS_BUILD/bin/locales/$1/varnocfg.mo" "$2" <<'PYTHON'
import gettext, os, sys
path, text = sys.argv[1:]
print(gettext.GNUTranslations(open(path, "rb")).gettext(text) if os.path.exists(path) else text)
PYTHON
}

cp "$WINDOWS_BUILD/bin/varnocfg.exe" "$WORK/program/"
cp -r "$WINDOWS_BUILD/bin/locales" "$WORK/program/"
set_dpi 96
# language, its number in the settings file, the workshop the card holds; read from a
# descriptor of its own, as Wine's programs read standard input
while read -r -u 3 language stored workshop; do
  FAILED_AT="in $language"
  stop_wine
  stop_cards
  PORT_TABLE=()
  rm -rf "$WORK/card"
  start_card "$WORK/card" "$COM" --field "OF0=$workshop"
  apply_port_table
  printf '[UserInterface]\r\nLanguage=%s\r\n[Communication]\r\nCOMPort=%s\r\n' "$stored" "$COM" \
    >"$WORK/program/varnocfg.ini"
  TITLE=$(translated "$language" "VARNO configuration utility")
  bounded 120 wine "$WORK/program/varnocfg.exe" >"$WORK/program.log" 2>&1 &
  PROGRAM=$!
  click "$(translated "$language" "Read from board")" 60
  WINDOW=$(x_window "$TITLE" 5)
  probe "$(translated "$language" "Data successfully read")" 20 >/dev/null \
    || fail "the status bar does not report the read"
  probe "$workshop" 1 >/dev/null || fail "the name field does not show the card's \"$workshop\""
  screenshot "$WINDOW" "guide-windows-$language.png"
  close_program "$WINDOW"
done 3<<'LANGUAGES'
en 56 Smith Motors
it 108 Officina Rossi
de 87 Autohaus Keller
LANGUAGES
