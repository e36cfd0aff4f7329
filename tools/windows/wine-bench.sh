#!/usr/bin/env bash
# Runs the bench with what its Windows rows need:
#   tools/windows/wine-bench.sh WINDOWS_BUILD BENCH...
# The Wine prefix of the build's own (created when missing, never the user's) in the
# environment, and the Windows command line named in VARNOCFG_WINDOWS_CLI. The bench maps
# its simulated card into Wine's port table itself; the wineserver is stopped at the end.
set -uo pipefail
WINDOWS_BUILD=$(readlink -f "$1")
shift
HERE=$(dirname "$(readlink -f "$0")")
# shellcheck source=tools/windows/wine-env.sh
. "$HERE/wine-env.sh"

if ensure_prefix; then
  export VARNOCFG_WINDOWS_CLI=$WINDOWS_BUILD/bin/varnocfg-cli.exe
else
  export VARNOCFG_WINDOWS_UNAVAILABLE="the Wine prefix $WINEPREFIX could not be created"
fi
"$@"
