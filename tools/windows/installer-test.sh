#!/usr/bin/env bash
# The Windows installer as an IT department and a technician use it, in a Wine prefix made
# fresh for this run (no earlier installation, no settings of the other tests):
#   1. an earlier version (the same programs with a catalogue this version no longer has)
#      installs silently: every file, the Start-menu entries, the "Apps & features" entry;
#   2. its varnocfg.exe comes up with a settings file on a simulated card; an upgrade tried
#      while it runs changes nothing and says so by its exit code;
#   3. the upgrade, silent, keeps the settings file and the ports folder byte for byte,
#      replaces every program file and removes the catalogue that went;
#   4. the installed varnocfg-cli.exe uses the settings beside it and reads the card, the
#      installed varnocfg.exe comes up on it and ends when closed;
#   5. the silent uninstall leaves no program file, shortcut or registry entry and keeps the
#      settings; with /REMOVESETTINGS the folder goes too.
#   tools/windows/installer-test.sh WINDOWS_BUILD LINUX_BUILD STAGE INSTALLER
# STAGE is the portable folder the installer was made of. Needs an X display of its own
# without a window manager (run it under xvfb-run).
set -euo pipefail
WINDOWS_BUILD=$(readlink -f "$1")
LINUX_BUILD=$(readlink -f "$2")
PUBLISHER=$(sed -n 's/^VARNOCFG_PUBLISHER:[A-Z]*=//p' "$WINDOWS_BUILD/CMakeCache.txt")
STAGE=$(readlink -f "$3")
INSTALLER=$(readlink -f "$4")
HERE=$(dirname "$(readlink -f "$0")")
ROOT=$(dirname "$(dirname "$HERE")")
# shellcheck source=tools/windows/wine-env.sh
. "$HERE/wine-env.sh"
# shellcheck source=tools/windows/window-drive.sh
. "$HERE/window-drive.sh"

WORK=$WINDOWS_BUILD/installer-test
rm -rf "$WORK"
mkdir -p "$WORK"
export WINEPREFIX=$WORK/wine-prefix
PROBE=$WINDOWS_BUILD/tests/bin/window_probe.exe
TITLE="VARNO configuration utility"
SHOTS=$WORK
PROGRAM=
MORE_FILES="the installers' logs and the card's trace in $WORK"
COM=5
KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\varnocfg'

# The earlier version: the same folder with one more catalogue, which the upgrade must take
# away, under an older version number.
EARLIER_STAGE=$WORK/earlier
cp -r "$STAGE" "$EARLIER_STAGE"
mkdir -p "$EARLIER_STAGE/locales/fr"
cp "$STAGE/locales/it/varnocfg.mo" "$EARLIER_STAGE/locales/fr/"
EARLIER=$("$ROOT/packaging/windows/buildinstaller.sh" "$EARLIER_STAGE" 0.0.1 "$PUBLISHER" \
  "$WINDOWS_BUILD/assets/icnMain.ico" "$WORK/earlier-setup.exe" 2>"$WORK/earlier-build.log") \
  || fail "the earlier version's installer did not build"
VERSION=$(sed -nE 's/^project\(varnocfg VERSION ([0-9.]+).*/\1/p' "$ROOT/CMakeLists.txt")

ensure_prefix
windows_folder() {
  bounded 60 wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'
}
INSTALLED_WINDOWS="$(windows_folder LOCALAPPDATA)\\Programs\\varnocfg"
INSTALLED=$(bounded 60 winepath -u "$INSTALLED_WINDOWS" 2>/dev/null)
START_MENU=$(bounded 60 winepath -u "$(windows_folder APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\varnocfg" 2>/dev/null)
echo "== installing into $INSTALLED_WINDOWS"

# setup NAME INSTALLER ARGUMENTS...: runs it, answering its exit code.
setup() {
  local name=$1
  shift
  bounded 180 wine "$@" >"$WORK/$name.log" 2>&1
}

# remove NAME ARGUMENTS...: the installed uninstaller. It copies itself away and returns at
# once, so the run waits for every process of the prefix (no window runs then).
remove() {
  local name=$1
  shift
  bounded 180 wine "$INSTALLED/uninstall.exe" "$@" >"$WORK/$name.log" 2>&1 || return
  bounded 60 wineserver -w
}

registry() {
  bounded 60 wine reg query "$KEY" /v "$1" 2>/dev/null | tr -d '\r' | sed -nE "s/^ +$1 +REG_[A-Z_]+ +(.*)$/\1/p"
}

# Every file of a portable folder is installed as it is there.
installed_as() {
  local file
  while IFS= read -r file; do
    cmp -s "$1/$file" "$INSTALLED/$file" || fail "$file is not installed as in $1"
  done < <(cd "$1" && find . -type f)
}

entries_installed() {
  local value expected
  for value in "DisplayName=varnocfg" "DisplayVersion=$1" "Publisher=$PUBLISHER" \
      "DisplayIcon=$INSTALLED_WINDOWS\\varnocfg.exe,0" "InstallLocation=$INSTALLED_WINDOWS" \
      "UninstallString=\"$INSTALLED_WINDOWS\\uninstall.exe\"" \
      "QuietUninstallString=\"$INSTALLED_WINDOWS\\uninstall.exe\" /S"; do
    expected=${value#*=}
    [ "$(registry "${value%%=*}")" = "$expected" ] \
      || fail "Apps & features: ${value%%=*} is \"$(registry "${value%%=*}")\", not \"$expected\""
  done
  [ -f "$START_MENU/varnocfg.lnk" ] || fail "no Start-menu entry varnocfg"
  strings -el "$START_MENU/varnocfg.lnk" | grep -qiF 'varnocfg\varnocfg.exe' \
    || fail "the Start-menu entry does not lead to the installed varnocfg.exe"
  [ -f "$START_MENU/User guide.lnk" ] || fail "no Start-menu entry for the user guide"
  strings -el "$START_MENU/User guide.lnk" | grep -qF 'varnocfg-guide-en.html' \
    || fail "the guide's Start-menu entry does not lead to the English guide"
}

# start_window: the installed varnocfg.exe, up once it has opened the card's port.
start_window() {
  bounded 120 wine "$INSTALLED/varnocfg.exe" >"$WORK/program.log" 2>&1 &
  PROGRAM=$!
  probe "Read from board" 60 >/dev/null || fail "the installed varnocfg.exe did not come up on COM$COM"
}

start_card "$WORK/card" "$COM" --field "OF0=Officina Rossi"
apply_port_table

echo "== 1. the earlier version, silently"
setup earlier-install "$EARLIER" /S || fail "the earlier version's silent install failed"
installed_as "$EARLIER_STAGE"
entries_installed 0.0.1
[ -f "$INSTALLED/uninstall.exe" ] || fail "no uninstaller installed"

echo "== 2. its window on COM$COM; an upgrade while it runs"
printf '[UserInterface]\r\nLanguage=56\r\n[Communication]\r\nCOMPort=%s\r\n' "$COM" >"$INSTALLED/varnocfg.ini"
start_window
rc=0
setup upgrade-while-running "$INSTALLER" /S || rc=$?
[ $rc = 2 ] || fail "an upgrade while the program runs ended with exit code $rc, not 2"
installed_as "$EARLIER_STAGE"
[ "$(registry DisplayVersion)" = 0.0.1 ] || fail "an upgrade that did not run changed the installed version"
close_program "$(x_window "$TITLE" 5)"

echo "== 3. the upgrade, silently"
# Windows keeps no comN files (COM9 is a device name in any folder); whatever the folder
# holds is the user's.
mkdir -p "$INSTALLED/ports"
printf 'the line\r\n' >"$INSTALLED/ports/line.txt"
cp "$INSTALLED/varnocfg.ini" "$WORK/settings-before"
setup upgrade "$INSTALLER" /S || fail "the silent upgrade failed"
cmp -s "$WORK/settings-before" "$INSTALLED/varnocfg.ini" || fail "the upgrade changed the settings file"
[ -f "$INSTALLED/ports/line.txt" ] || fail "the upgrade removed the ports folder"
installed_as "$STAGE"
[ ! -e "$INSTALLED/locales/fr" ] || fail "the earlier version's catalogue outlived the upgrade"
entries_installed "$VERSION"

echo "== 4. the installed programs"
rc=0
bounded 60 wine "$INSTALLED/varnocfg-cli.exe" --version >"$WORK/version.out" 2>&1 || rc=$?
[ $rc = 0 ] || fail "varnocfg-cli.exe --version: exit $rc"
grep -qiF "settings file: $INSTALLED_WINDOWS\\varnocfg.ini" "$WORK/version.out" \
  || fail "the installed command line does not use the settings beside it: $(cat "$WORK/version.out")"
rc=0
bounded 60 wine "$INSTALLED/varnocfg-cli.exe" --port "$COM" read >"$WORK/read.out" 2>&1 || rc=$?
[ $rc = 0 ] || fail "the installed varnocfg-cli.exe could not read the card: exit $rc"
grep -qF "Officina Rossi" "$WORK/read.out" || fail "the installed command line's read shows no workshop name"
start_window
close_program "$(x_window "$TITLE" 5)"

echo "== 5. the silent uninstall"
remove uninstall /S || fail "the silent uninstall failed"
left=$(cd "$INSTALLED" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = "./ports/line.txt ./varnocfg.ini " ] || fail "after the uninstall the folder holds: $left"
[ ! -e "$START_MENU" ] || fail "the Start-menu entries outlived the uninstall"
[ -z "$(registry DisplayName)" ] || fail "the Apps & features entry outlived the uninstall"

setup reinstall "$INSTALLER" /S || fail "installing again over kept settings failed"
cmp -s "$WORK/settings-before" "$INSTALLED/varnocfg.ini" || fail "installing again changed the kept settings"
remove uninstall-all /S /REMOVESETTINGS || fail "the uninstall with /REMOVESETTINGS failed"
[ ! -e "$INSTALLED" ] || fail "/REMOVESETTINGS left: $(cd "$INSTALLED" && find . | tr '\n' ' ')"

stop_wine
stop_cards
echo "All installer checks passed."
