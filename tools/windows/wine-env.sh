# Sourced by the scripts that run Windows programs against simulated cards: a Wine prefix of
# the build's own, simulated cards on pseudo-terminals, and Wine's port table that maps a
# COM number to a card's device. Expects WINDOWS_BUILD and LINUX_BUILD.
export WINEPREFIX=$WINDOWS_BUILD/wine-prefix
export WINEDEBUG=-all
# No Mono or Gecko: the programs need neither, and the prefix must not try to fetch them.
# No winemenubuilder: the installer's shortcuts stay in the prefix instead of becoming menu
# entries of the machine the tests run on.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

CARD_PIDS=()
PORT_TABLE=()

# bounded SECONDS COMMAND...: runs a Wine program (or any other) for at most SECONDS, so that
# a program that hangs fails the run instead of holding it forever. Answers the program's
# exit code, 124 when the time ran out.
bounded() {
  local seconds=$1 rc=0
  shift
  timeout -k 10 "$seconds" "$@" || rc=$?
  if [ $rc = 124 ] || [ $rc = 137 ]; then
    echo "TIMED OUT after ${seconds} s: $*" >&2
  fi
  return $rc
}

stop_cards() {
  local pid
  for pid in "${CARD_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${CARD_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  CARD_PIDS=()
}

stop_wine() {
  bounded 30 wineserver -k 2>/dev/null || true
  bounded 30 wineserver -w 2>/dev/null || true
}

# The wineserver first: it opens a card's pseudo-terminal as its controlling terminal, so a
# card ending under a running wineserver hangs it up, and the wineserver answers the hang-up
# by printing every object it holds (thousands of lines).
trap 'stop_wine; stop_cards' EXIT

ensure_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix $WINEPREFIX"
    bounded 300 wineboot --init >/dev/null 2>&1
    bounded 120 wineserver -w
  fi
}

# start_card DIR COMN [simulator options...]: a simulated card with its trace in DIR, to be
# reached as COMN once apply_port_table has run.
start_card() {
  local dir=$1 number=$2
  shift 2
  mkdir -p "$dir"
  "$LINUX_BUILD/bin/varnocfg-sim" --trace "$dir/trace" "$@" >"$dir/device" 2>"$dir/log" &
  CARD_PIDS+=("$!")
  local tries=0
  while [ ! -s "$dir/device" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
      echo "The simulated card did not start:" >&2
      cat "$dir/log" >&2
      return 1
    fi
    sleep 0.05
  done
  PORT_TABLE+=("COM$number=$(card_device "$dir")")
}

card_device() {
  head -n 1 "$1/device"
}

# Writes the port table and restarts the wineserver: its mount manager builds the COM
# devices from the table when it starts. It adds devices but never removes one, so the
# table and the devices of an earlier run go first: a COM number left over could lead to
# another run's card, which the update's scan of every port would then find too.
apply_port_table() {
  ensure_prefix
  bounded 60 wine reg delete 'HKLM\Software\Wine\Ports' /f >/dev/null 2>&1 || true
  local entry
  for entry in "${PORT_TABLE[@]}"; do
    bounded 60 wine reg add 'HKLM\Software\Wine\Ports' /v "${entry%%=*}" /d "${entry#*=}" /f >/dev/null
  done
  stop_wine
  rm -f "$WINEPREFIX"/dosdevices/com[0-9]*
}

# set_dpi DPI: the display's scaling for the programs started from now on, as Windows' own
# setting (96 is 100 %, 144 is 150 %, 192 is 200 %). The prefix keeps it, so every run names
# the one it wants.
set_dpi() {
  ensure_prefix
  bounded 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
  stop_wine
}

# The bytes on the wire in the card's trace from a mark on, without the time stamps and the
# card's own notes (which depend on what ran before), to compare two runs.
trace_mark() {
  wc -l <"$1/trace" >"$1/mark.$2"
}

trace_since_mark() {
  tail -n +"$(($(cat "$1/mark.$2") + 1))" "$1/trace" | sed -nE 's/^ *[0-9]+\.[0-9]+  ([rt]x .*)/\1/p'
}
