#!/usr/bin/env bash
# The demo: a simulated card, paced like the real line, linked as COM1 of a demo program
# folder, and the desktop program on it. Without a display it runs the same jobs through
# varnocfg-cli and prints what they did. Called by ./run demo with the build folder; it
# builds nothing itself.
set -euo pipefail

BUILD=$(readlink -f "${1:?usage: tools/demo.sh BUILD_FOLDER}")
BIN=$BUILD/bin
DEMO=$BUILD/demo
PORT=$DEMO/ports/com1
STATE=$DEMO/card.state
TRACE=$DEMO/wire-trace.txt
SIM=$BIN/varnocfg-sim

if [ ! -x "$SIM" ]; then
  echo "demo: $SIM is missing; build first (./run build)" >&2
  exit 1
fi

# The demo folder is the programs' folder: their settings file and ports/ live there. The
# programs take their folder from the path they were started by, without following links,
# so they find their catalogues through the locales link here.
mkdir -p "$DEMO/ports"
for name in varnocfg varnocfg-cli locales; do
  if [ -e "$BIN/$name" ]; then
    ln -sfn "../bin/$name" "$DEMO/$name"
  fi
done

"$SIM" --paced --state "$STATE" --trace "$TRACE" --link "$PORT" >"$DEMO/sim-device.txt" 2>"$DEMO/sim-messages.txt" &
SIM_PID=$!
BENCH_PID=
stop_sim() {
  kill "$SIM_PID" $BENCH_PID 2>/dev/null || true
  wait "$SIM_PID" $BENCH_PID 2>/dev/null || true
}
trap stop_sim EXIT
for _ in $(seq 50); do
  [ -L "$PORT" ] && break
  if ! kill -0 "$SIM_PID" 2>/dev/null; then
    echo "demo: the simulated card did not start:" >&2
    cat "$DEMO/sim-messages.txt" >&2
    exit 1
  fi
  sleep 0.1
done
echo "Simulated card on $(cat "$DEMO/sim-device.txt"), COM1 of the demo folder ($PORT)."
echo "Its state is kept in $STATE, the wire trace goes to $TRACE."

if [ -n "${DISPLAY:-}" ] && [ -x "$DEMO/varnocfg" ]; then
  echo "Starting the program; the card stops when it exits."
  cd "$DEMO"
  ./varnocfg
  exit 0
fi

if [ -z "${DISPLAY:-}" ]; then
  echo "No display (DISPLAY is not set): the same jobs through varnocfg-cli instead."
else
  echo "The desktop program is not built: the same jobs through varnocfg-cli instead."
fi

cli_has() { # command name
  "$DEMO/varnocfg-cli" --help 2>/dev/null | sed -n '/^Commands:/,/^$/p' | grep -q "^  $1 "
}

job() { # arguments of varnocfg-cli
  echo
  echo "\$ varnocfg-cli $*"
  local status=0
  (cd "$DEMO" && ./varnocfg-cli "$@") || status=$?
  [ "$status" = 0 ] || echo "(exit code $status)"
}

# Without the command line program, show the card itself: a few requests straight on the
# line, as the program would send them. The paced card answers well within half a second.
ask_card() { # speed, request (printf format), label
  stty -F "$PORT" "$1" raw -echo
  exec 3<>"$PORT"
  printf "$2" >&3
  local reply
  reply=$(timeout 0.5 cat <&3 | tr -d '\002\003' || true)
  exec 3<&-
  printf '  %-26s -> %s\n' "$3" "$reply"
}

# More simulated cards in one program run, in the background until stop_cards; waits for the
# last link to be there.
start_cards() { # name for its files, the last link, the simulator's arguments...
  local name=$1 last=$2
  shift 2
  "$SIM" "$@" >"$DEMO/sim-$name-devices.txt" 2>"$DEMO/sim-$name-messages.txt" &
  BENCH_PID=$!
  for _ in $(seq 50); do
    [ -L "$last" ] && break
    sleep 0.1
  done
}

stop_cards() {
  kill "$BENCH_PID" 2>/dev/null || true
  wait "$BENCH_PID" 2>/dev/null || true
}

# A production bench: four more simulated cards, one program run playing all of them as
# COM2-COM5, updated at once by one command.
parallel_update() { # firmware file
  local links=() n
  for n in 2 3 4 5; do
    links+=(--link "$DEMO/ports/com$n" --state "$DEMO/card$n.state")
  done
  start_cards bench "$DEMO/ports/com5" --paced "${links[@]}"
  echo
  echo "Four more simulated cards as COM2-COM5, updated at once:"
  job --port 2-5 update "$1"
  stop_cards
}

# A production line: four sockets, COM6-COM9, where cards are put in, stay eight seconds and
# are taken out again, a new one three seconds later; the third card of COM8 fails its CRC
# check. A station watches them and updates every card that arrives, until twelve cards have
# ended.
line_demo() { # firmware file
  local links=() n
  for n in 6 7 8 9; do
    links+=(--link "$DEMO/ports/com$n")
    # Options after a --link are that socket's own.
    if [ "$n" = 8 ]; then links+=(--fault-on-arrival 3:reply=x:4E); fi
  done
  start_cards line "$DEMO/ports/com9" --paced --socket fixed --arrive-every 3 --stay 8 "${links[@]}"
  echo
  echo "A line: four sockets as COM6-COM9, cards coming and going; a station updates each card"
  echo "that arrives (the third card of COM8 fails its CRC check), twelve cards in all:"
  rm -f "$DEMO/line-records.csv"
  job --port 6-9 --record "$DEMO/line-records.csv" update --watch "$1" --count 12
  stop_cards
  rm -f "$DEMO"/ports/com[6-9]
  echo "The line's records: $DEMO/line-records.csv"
}

ran=0
if [ -x "$DEMO/varnocfg-cli" ]; then
  if cli_has ports; then job ports; fi
  if cli_has read; then job --port 1 read; ran=1; fi
  if cli_has write; then
    job --port 1 write name="VARNO demo workshop" address1="Via dell'Officina 7" \
      address2="40100 Bologna" internet1="www.example.com"
    job --port 1 read
    ran=1
  fi
  if cli_has pack && cli_has update; then
    # Any bytes make a firmware image for the simulated card; these are the first 8 KiB
    # of its own program.
    head -c 8192 "$SIM" >"$DEMO/demo-image.bin"
    job pack --signature 1E9705 --page-size 256 --description "Demo image" \
      "$DEMO/demo-image.bin" "$DEMO/demo.frw"
    if cli_has info; then job info "$DEMO/demo.frw"; fi
    job --port 1 update "$DEMO/demo.frw"
    parallel_update "$DEMO/demo.frw"
    line_demo "$DEMO/demo.frw"
    ran=1
  fi
fi
if [ "$ran" = 0 ]; then
  echo
  if [ -x "$DEMO/varnocfg-cli" ]; then
    echo "varnocfg-cli has no card jobs yet; the card answers on the line directly:"
  else
    echo "varnocfg-cli is not built yet; the card answers on the line directly:"
  fi
  ask_card 2400 '\002MDLR\003' "model (MDL)"
  ask_card 2400 '\002SRNR\003' "serial number (SRN)"
  ask_card 2400 '\002OF0R\003' "workshop name (OF0)"
  ask_card 2400 '\002GETID\003' "identification at 2400"
  ask_card 38400 '\002GETID\003' "identification at 38400"
  echo "All the card offers: $SIM --help"
fi
echo
echo "The exchanges, decoded, are in $TRACE."
