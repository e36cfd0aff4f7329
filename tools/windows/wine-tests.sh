#!/usr/bin/env bash
# Runs the Windows build's tests under Wine against simulated cards.
#   tools/windows/wine-tests.sh WINDOWS_BUILD LINUX_BUILD
# The simulated card is a Linux program on a pseudo-terminal; Wine reaches it as a COM port
# through its port table. Everything runs in one Wine prefix of the build's own (never the
# user's) and one wineserver. The Linux build provides the simulator and the Linux
# command line that the Windows one is compared with.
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

# The test port for the test programs, and one for the command lines.
TEST_COM=5
CLI_COM=6
start_card "$WORK/test-card" "$TEST_COM"
start_card "$WORK/cli-card" "$CLI_COM"
apply_port_table

echo "== windows_tests.exe (COM$TEST_COM)"
if ! VARNOCFG_SIM_PORT=$TEST_COM wine "$WINDOWS_BUILD/tests/bin/windows_tests.exe"; then
  fail "windows_tests.exe"
fi

# The same job through both command lines against one card: the same output (Windows'
# line ends aside) and the same exit code.
LINUX_CLI=$LINUX_BUILD/bin/varnocfg-cli
WINDOWS_CLI=$WINDOWS_BUILD/bin/varnocfg-cli.exe
CLI_DEVICE=$(card_device "$WORK/cli-card")

run_both() {
  local name=$1
  shift
  local linux_args=() windows_args=() word
  for word in "$@"; do
    linux_args+=("${word//@PORT@/$CLI_DEVICE}")
    windows_args+=("${word//@PORT@/$CLI_COM}")
  done
  local linux_rc=0 windows_rc=0
  "$LINUX_CLI" "${linux_args[@]}" >"$WORK/$name.linux.out" 2>"$WORK/$name.linux.err" || linux_rc=$?
  wine "$WINDOWS_CLI" "${windows_args[@]}" >"$WORK/$name.windows.out" 2>"$WORK/$name.windows.err" \
    || windows_rc=$?
  sed -i 's/\r$//' "$WORK/$name.windows.out" "$WORK/$name.windows.err"
  echo "== varnocfg-cli $name: exit $linux_rc (Linux), $windows_rc (Windows)"
  [ "$linux_rc" = "$windows_rc" ] || fail "$name: exit codes differ"
  diff -u "$WORK/$name.linux.out" "$WORK/$name.windows.out" || fail "$name: outputs differ"
}

export LANG=C.UTF-8 LANGUAGE=
run_both read-json --port @PORT@ --json read
run_both write --port @PORT@ write "address1=Via Roma 1" internet1=www.example.it
run_both read --port @PORT@ read
grep -q "Via Roma 1" "$WORK/read.windows.out" || fail "the written field does not read back"
run_both missing-port --port 9 read
run_both info info "$(winepath -w "$LINUX_BUILD/demo/demo-firmware.frw")"

# The update puts the same bytes on the wire: the card's traces of both runs, without
# their time stamps.
for system in linux windows; do
  trace_mark "$WORK/cli-card" "$system"
  if [ $system = linux ]; then
    "$LINUX_CLI" --port "$CLI_DEVICE" update "$LINUX_BUILD/demo/demo-firmware.frw" \
      >"$WORK/update.$system.out" 2>&1 || fail "update through the Linux command line"
  else
    wine "$WINDOWS_CLI" --port $CLI_COM update "$(winepath -w "$LINUX_BUILD/demo/demo-firmware.frw")" \
      >"$WORK/update.$system.out" 2>&1 || fail "update through the Windows command line"
  fi
  trace_since_mark "$WORK/cli-card" "$system" >"$WORK/update.$system.wire"
done
echo "== varnocfg-cli update: $(wc -l <"$WORK/update.windows.wire") trace lines"
diff -u "$WORK/update.linux.wire" "$WORK/update.windows.wire" >/dev/null \
  || fail "update: the bytes on the wire differ (see $WORK/update.*.wire)"

echo "== varnocfg-cli ports"
wine "$WINDOWS_CLI" ports >"$WORK/ports.out" 2>&1 || fail "ports"
grep -q "^COM$CLI_COM .*can be opened" "$WORK/ports.out" || fail "ports does not list COM$CLI_COM as usable"
cat "$WORK/ports.out"

stop_wine
if [ $failures -gt 0 ]; then
  echo "$failures Windows check(s) failed; files in $WORK" >&2
  exit 1
fi
echo "All Windows checks passed."
