#!/usr/bin/env bash
# Builds the user guide: one self-contained HTML page per language from docs/guide/<lang>.md,
# with the test run's screenshots embedded, as OUTPUT/varnocfg-guide-<lang>.html, then checks
# the pages (tools/check-guide.py). @VERSION@ in a guide becomes the project's CMake version.
# Fails, naming the pictures, when a screenshot the guide shows does not exist: the pictures
# are the window in each guide's language, taken by the GuidePictures tests (Linux) and
# tools/windows/guide-pictures.sh (Windows), so those run first (./run package runs them).
#   tools/build-guide.sh SCREENSHOT_DIR OUTPUT
set -euo pipefail
SHOTS=$(readlink -f "${1:?usage: tools/build-guide.sh SCREENSHOT_DIR OUTPUT}")
OUTPUT=${2:?usage: tools/build-guide.sh SCREENSHOT_DIR OUTPUT}
ROOT=$(dirname "$(readlink -f "$0")")/..
SOURCES=$ROOT/docs/guide
version=$(sed -nE 's/^project\(varnocfg VERSION ([0-9.]+).*/\1/p' "$ROOT/CMakeLists.txt")

missing=()
while read -r picture; do
  [ -f "$SHOTS/$picture" ] || missing+=("$SHOTS/$picture")
done < <(grep -ohE '!\[[^]]*\]\([^)]+\)' "$SOURCES"/*.md | sed -E 's/.*\(([^)]+)\)/\1/' | sort -u)
if [ ${#missing[@]} -gt 0 ]; then
  echo "The guide's pictures are missing; ./run package takes them (or the GuidePictures tests" \
    "and tools/windows/guide-pictures.sh):" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi

mkdir -p "$OUTPUT"
for source in "$SOURCES"/*.md; do
  language=$(basename "$source" .md)
  # pandoc 2.17 (Debian 12) embeds pictures and style with --self-contained. No smart
  # punctuation: the program's messages are quoted as it shows them ("...", straight quotes).
  sed "s/@VERSION@/$version/g" "$source" | pandoc --from markdown-smart --to html5 --standalone --self-contained \
    --resource-path="$SHOTS" --css "$SOURCES/guide.css" --toc --toc-depth=2 \
    --output "$OUTPUT/varnocfg-guide-$language.html"
done
"$ROOT/tools/check-guide.py" "$SOURCES" "$OUTPUT" "$ROOT/locales"
