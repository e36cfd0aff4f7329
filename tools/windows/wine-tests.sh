#!/usr/bin/env bash
# Runs the Windows build's tests under Wine against simulated cards.
#   tools/windows/wine-tests.sh WINDOWS_BUILD LINUX_BUILD
# The simulated card is a Linux program on a pseudo-terminal; Wine reaches it as a COM port
# through its port table. Everything runs in one Wine prefix of the build's own (never the
# user's) and one wineserver at a time. The Linux build provides the simulator and the Linux
# command line that the Windows one is compared with. Last, the window run
# (tools/windows/window-run.sh) and the windows at 100, 150 and 200 % scaling
# (tools/windows/scaled-run.sh), each on a virtual display of its own with its own card, save
# their screenshots in LINUX_BUILD/screenshots.
set -euo pipefail
WINDOWS_BUILD=$(readlink -f "$1")
LINUX_BUILD=$(readlink -f "$2")
HERE=$(dirname "$(readlink -f "$0")")
# shellcheck source=tools/windows/wine-env.sh
. "$HERE/wine-env.sh"

WORK=$WINDOWS_BUILD/wine-tests
rm -rf "$WORK"
mkdir -p "$WORK"
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# Both programs carry the version information Explorer shows (product, publisher, version)
# and the icon with every size the shell asks for, up to 256 pixels.
publisher=$(sed -n 's/^VARNOCFG_PUBLISHER:[A-Z]*=//p' "$WINDOWS_BUILD/CMakeCache.txt")
for program in varnocfg varnocfg-cli; do
  exe=$WINDOWS_BUILD/bin/$program.exe
  info=$(strings -el "$exe")
  for value in ProductName varnocfg CompanyName "$publisher" OriginalFilename "$program.exe"; do
    grep -qxF "$value" <<<"$info" || fail "$program.exe: no \"$value\" in its version information"
  done
done
sizes=$(identify -format '%w ' "$WINDOWS_BUILD/assets/icnMain.ico")
for size in 16 24 32 48 256; do
  [[ " $sizes" == *" $size "* ]] || fail "the icon has no $size-pixel image (it has: $sizes)"
done

# The test port for the test programs, outside the scan's COM1-COM16 so that the scan meets
# one card, and one for the command lines.
TEST_COM=17
CLI_COM=6
# A line's socket, outside the scans' COM1-COM16 too: a card every few seconds, as an
# operator puts them in and takes them out, on a fixed port whose line stays.
LINE_COM=18
start_card "$WORK/test-card" "$TEST_COM"
start_card "$WORK/cli-card" "$CLI_COM"
start_card "$WORK/line-card" "$LINE_COM" --socket fixed --arrive-every 3 --stay 5
apply_port_table

echo "== windows_tests.exe (COM$TEST_COM)"
if ! VARNOCFG_SIM_PORT=$TEST_COM bounded 120 wine "$WINDOWS_BUILD/tests/bin/windows_tests.exe"; then
  fail "windows_tests.exe"
fi

# The same jobs through both command lines against one card on COM6: the same output
# (Windows' line ends aside), the same exit codes, and for the update the same bytes on the
# wire. The Linux one runs from a program folder whose ports/com6 leads to the card.
# Wine maps a COM number without an entry in its table to /dev/ttyS<N-1>, so the other ports
# of a scan open there and stay silent where Linux finds no device: the scan's texts are the
# same either way.
LINUX_FOLDER=$WORK/linux-folder
mkdir -p "$LINUX_FOLDER/ports"
ln -s "$LINUX_BUILD/bin/varnocfg-cli" "$LINUX_FOLDER/varnocfg-cli"
ln -s "$(card_device "$WORK/cli-card")" "$LINUX_FOLDER/ports/com$CLI_COM"
LINUX_CLI=$LINUX_FOLDER/varnocfg-cli
WINDOWS_CLI=$WINDOWS_BUILD/bin/varnocfg-cli.exe
FIRMWARE=$LINUX_BUILD/demo/demo-firmware.frw
WINDOWS_FIRMWARE=$(bounded 60 winepath -w "$FIRMWARE" 2>/dev/null)

# run_both NAME ARGUMENTS...: @FRW@ stands for the demo firmware file.
run_both() {
  local name=$1
  shift
  local linux_args=() windows_args=() word
  for word in "$@"; do
    linux_args+=("${word//@FRW@/$FIRMWARE}")
    windows_args+=("${word//@FRW@/$WINDOWS_FIRMWARE}")
  done
  local linux_rc=0 windows_rc=0
  trace_mark "$WORK/cli-card" "$name.linux"
  bounded 120 "$LINUX_CLI" "${linux_args[@]}" >"$WORK/$name.linux.out" 2>"$WORK/$name.linux.err" || linux_rc=$?
  trace_since_mark "$WORK/cli-card" "$name.linux" >"$WORK/$name.linux.wire"
  trace_mark "$WORK/cli-card" "$name.windows"
  bounded 120 wine "$WINDOWS_CLI" "${windows_args[@]}" >"$WORK/$name.windows.out" 2>"$WORK/$name.windows.err" \
    || windows_rc=$?
  trace_since_mark "$WORK/cli-card" "$name.windows" >"$WORK/$name.windows.wire"
  sed -i 's/\r$//' "$WORK/$name.windows.out" "$WORK/$name.windows.err"
  # The file's name and the device behind a port are what the two may say differently
  # (a link in the ports folder on Linux, \\.\COMn on Windows), and so is how long a card took.
  sed -i "s|$(printf '%s' "$WINDOWS_FIRMWARE" | sed 's/[\\.]/\\&/g')|$FIRMWARE|g" \
    "$WORK/$name.windows.out" "$WORK/$name.windows.err"
  sed -i -e 's/"device":"\([^"\\]\|\\.\)*"/"device":"(device)"/g' -e 's/"seconds":[0-9.e+-]*/"seconds":(s)/g' \
    "$WORK/$name.linux.out" "$WORK/$name.windows.out"
  echo "== varnocfg-cli $name: exit $linux_rc (Linux), $windows_rc (Windows)"
  [ "$linux_rc" = "$windows_rc" ] || fail "$name: exit codes differ"
  local part
  for part in out err wire; do
    diff -u "$WORK/$name.linux.$part" "$WORK/$name.windows.$part" || fail "$name: $part differs"
  done
}

export LANG=C.UTF-8 LANGUAGE=
run_both read-json --port $CLI_COM --json read
# Arguments reach the program as text on both: the card's characters go out as its bytes,
# an accent typed apart ("e" and U+0300) as the one character, and characters the card
# cannot hold are refused, named, before anything is sent.
run_both write --port $CLI_COM write "address1=Via Roma 1" "address2=Straße € Caffe"$'\xcc\x80' \
  internet1=www.example.it
run_both write-refused --port $CLI_COM write "address2=Łódź"
run_both read --port $CLI_COM read
grep -q "Via Roma 1" "$WORK/read.windows.out" || fail "the written field does not read back"
# The record file through the Windows lock: two runs append, the header comes once.
rm -f "$WORK/records.csv"
for station in first second; do
  bounded 60 wine "$WINDOWS_CLI" --port $CLI_COM --record "$(bounded 60 winepath -w "$WORK/records.csv")" \
    --station $station read >/dev/null 2>&1 || fail "read with --record ($station)"
done
[ "$(grep -c '^time,station,' "$WORK/records.csv")" = 1 ] || fail "records: the header is not there once"
grep -q '^[0-9T:.-]*Z,second,read,COM'"$CLI_COM"',.*,ok,0,,' "$WORK/records.csv" || fail "records: no row of the second run"
run_both missing-port --port 9 read
run_both info info @FRW@
run_both update --port $CLI_COM update @FRW@
[ -s "$WORK/update.windows.wire" ] || fail "update: nothing on the wire"
run_both scan update @FRW@
grep -q "Found compatible boot on COM$CLI_COM" "$WORK/scan.windows.out" || fail "the scan did not find the card"

echo "== varnocfg-cli ports"
bounded 60 wine "$WINDOWS_CLI" ports >"$WORK/ports.out" 2>&1 || fail "ports"
grep -q "^COM$CLI_COM .*can be opened" "$WORK/ports.out" || fail "ports does not list COM$CLI_COM as usable"
cat "$WORK/ports.out"
# Wine opens a COM number without a device when asked without overlapped I/O; the listing
# must open it as a port does and so find it unusable.
rc=0
bounded 60 wine "$WINDOWS_CLI" --port 9 ports >"$WORK/ports-9.out" 2>&1 || rc=$?
[ $rc = 3 ] || fail "ports --port 9: exit $rc, a port without a device passed as usable"

# The station: the Windows program updates each card that arrives in the socket, names it by
# the serial its new firmware gives, and ends after two cards.
echo "== varnocfg-cli update --watch"
rc=0
bounded 120 wine "$WINDOWS_CLI" --port $LINE_COM update --watch "$WINDOWS_FIRMWARE" --count 2 --json \
  >"$WORK/watch.out" 2>"$WORK/watch.err" || rc=$?
sed -i 's/\r$//' "$WORK/watch.out"
cat "$WORK/watch.out"
[ $rc = 0 ] || fail "update --watch: exit $rc"
[ "$(grep -c '"result":"ok"' "$WORK/watch.out")" = 2 ] || fail "update --watch: not two cards updated"
[ "$(grep -o '"serial":"SIM-[0-9]*"' "$WORK/watch.out" | sort -u | wc -l)" = 2 ] \
  || fail "update --watch: the two cards are not told apart by their serial numbers"

stop_wine
stop_cards
echo "== varnocfg.exe: the window reads and updates a card"
# A display of its own, never the technician's screen, as for the Linux window tests.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$HERE/window-run.sh" "$WINDOWS_BUILD" "$LINUX_BUILD" "$LINUX_BUILD/screenshots" || fail "the window run"
echo "== the windows at 100, 150 and 200 % scaling"
# The virtual screen grows with the scaling, as a real scaled display is larger: at 200 % a
# 1280 x 1024 screen would not hold the window.
for dpi in 96 144 192; do
  xvfb-run -a -s "-screen 0 $((1280 * dpi / 96))x$((1024 * dpi / 96))x24" \
    "$HERE/scaled-run.sh" "$WINDOWS_BUILD" "$LINUX_BUILD" "$LINUX_BUILD/screenshots" "$dpi" \
    || fail "the windows at $dpi dpi"
done

if [ $failures -gt 0 ]; then
  echo "$failures Windows check(s) failed; files in $WORK" >&2
  exit 1
fi
echo "All Windows checks passed."
