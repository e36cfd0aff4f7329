# Sourced by the scripts that drive varnocfg.exe under Wine through the X server: finding a
# control with window_probe.exe, clicking it, keys, top-level windows and screenshots.
# Expects PROBE (window_probe.exe), TITLE (the main window's title), WORK (the run's folder),
# SHOTS (the screenshot folder) and PROGRAM (the program's process, once started); FAILED_AT
# (where the run stands, e.g. "at 144 dpi") and MORE_FILES (further files that tell what
# happened) may name more for fail.

# fail MESSAGE: leaves what the window showed, its controls and the program's output in the
# work folder and names them, then ends the run.
fail() {
  echo "FAILED${FAILED_AT:+ $FAILED_AT}: $*" >&2
  import -window root "$WORK/failure.png" 2>/dev/null || true
  { bounded 20 wine "$PROBE"; bounded 20 wine "$PROBE" "$TITLE"; } >"$WORK/window.txt" 2>&1 || true
  [ -z "$PROGRAM" ] || kill "$PROGRAM" 2>/dev/null || true
  echo "The screen: $WORK/failure.png; the window's controls: $WORK/window.txt;" \
    "the program's output: $WORK/program.log${MORE_FILES:+; $MORE_FILES}" >&2
  exit 1
}

# probe TEXT SECONDS: waits for a visible, enabled control, list line or page tab of the
# window that reads TEXT; prints its centre.
probe() {
  bounded $(($2 + 20)) wine "$PROBE" "$TITLE" "$1" "$2" 2>>"$WORK/probe.log"
}

click() {
  local at
  at=$(probe "$1" "$2") || fail "the window shows no \"$1\" to click"
  # shellcheck disable=SC2086 # "X Y"
  xdotool mousemove $at click 1
  # Off the window again before a tooltip can come up and cover the next screenshot.
  xdotool mousemove 0 0
}

# The X window of a top-level window, waited for by its name.
x_window() {
  local name=$1 seconds=$2 id='' deadline=$((SECONDS + $2))
  while [ -z "$id" ]; do
    [ $SECONDS -lt $deadline ] || fail "no window \"$name\" after $seconds s"
    sleep 0.1
    id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1 || true)
  done
  echo "$id"
}

# Keys go to the window that has the X focus; without a window manager nobody moves it.
keys_to() {
  xdotool windowfocus --sync "$1"
  shift
  xdotool "$@"
}

# close_program WINDOW: closes the window as a technician does (Alt+F4) and fails unless the
# program ends within 20 s (Wine takes a few seconds to end any windowed process) with exit
# code 0.
close_program() {
  keys_to "$1" key alt+F4
  local deadline=$((SECONDS + 20)) rc=0
  while kill -0 "$PROGRAM" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the program still runs 20 s after its window was closed"
    sleep 0.1
  done
  wait "$PROGRAM" || rc=$?
  PROGRAM=
  [ $rc = 0 ] || fail "the program ended with exit code $rc when its window was closed"
}

# screenshot WINDOW FILE [HEIGHTS]: the screen where the window is, with whatever covers it;
# HEIGHTS times the window's height (default 1), for a list that drops below it.
screenshot() {
  # xdotool's answer also sets SCREEN and WINDOW, kept local here.
  # shellcheck disable=SC2034
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x$((HEIGHT * ${3:-1}))+${X}+${Y}" +repage "$SHOTS/$2"
  echo "$SHOTS/$2"
}

# window_shows PATTERN: whether a line of what the window shows now (its controls with
# their states and texts, list lines and page tabs; kept in window.txt) matches PATTERN.
window_shows() {
  bounded 20 wine "$PROBE" "$TITLE" >"$WORK/window.txt" 2>&1 && grep -qP -- "$1" "$WORK/window.txt"
}
