#!/usr/bin/env bash
# The demo: the program in a demo program folder under the build tree, so that its settings
# file stays out of the source tree.
set -euo pipefail
BUILD=${1:?usage: tools/demo.sh BUILD_DIR}
DEMO=$BUILD/demo
mkdir -p "$DEMO"
ln -sfn ../bin/varnocfg "$DEMO/varnocfg"
# The program looks for its catalogues beside itself, and the link is not followed.
ln -sfn ../bin/locales "$DEMO/locales"
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: the demo window needs one (DISPLAY is not set)."
  exit 0
fi
cd "$DEMO"
exec ./varnocfg
