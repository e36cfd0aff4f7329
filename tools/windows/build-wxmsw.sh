#!/usr/bin/env bash
# Builds a static wxMSW from Debian's own wxwidgets3.2 source with Debian's MinGW-w64 cross
# compiler, once per wx version and set of configure options, into a cache folder outside the
# checkout; prints that folder. A later run finds the finished build and only prints it.
#   tools/windows/build-wxmsw.sh [--fetch-only]
# Debian ships the same 3.2.2 the Linux build uses, but with the bundled image and XML
# libraries removed: hence no libpng/libjpeg/libtiff/expat (and no SVG, which needs libpng),
# and zlib from libz-mingw-w64-dev. What the program never uses is left out to halve the build.
set -euo pipefail

WX_VERSION=3.2.2
HOST=x86_64-w64-mingw32
CONFIGURE_OPTIONS=(--host=$HOST --build=x86_64-linux-gnu --disable-shared --with-msw
  --without-libpng --without-libjpeg --without-libtiff --without-expat --disable-svg
  --with-zlib=sys --without-regex --without-opengl
  --disable-html --disable-xrc --disable-aui --disable-stc --disable-richtext
  --disable-propgrid --disable-ribbon --disable-webview --disable-mediactrl
  --disable-webrequest --disable-debug_info)

CACHE_ROOT=${XDG_CACHE_HOME:-$HOME/.cache}/varnocfg
KEY=$(printf '%s\n' "$WX_VERSION" "${CONFIGURE_OPTIONS[@]}" | sha256sum | cut -c1-12)
PREFIX=$CACHE_ROOT/wxmsw-$WX_VERSION-$KEY
SOURCE_ROOT=$CACHE_ROOT/wx-source-$WX_VERSION

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

# apt-get source needs a deb-src entry for the archive apt already uses. Only when there is
# none, one file of our own mirrors the existing Debian entries as source entries.
ensure_deb_src() {
  if grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
      /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  local out=/etc/apt/sources.list.d/varnocfg-deb-src.sources tmp
  tmp=$(mktemp)
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    # Each deb822 stanza naming a Debian archive, retyped as sources.
    awk 'BEGIN{RS=""; ORS="\n\n"}
         /URIs:[^\n]*debian/ && /Types:[^\n]*deb/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^[[:space:]]*deb[[:space:]]+(.*debian.*)$/deb-src \1/p' /etc/apt/sources.list >"$tmp.list"
    [ -s "$tmp.list" ] && as_root install -m 644 "$tmp.list" /etc/apt/sources.list.d/varnocfg-deb-src.list
    rm -f "$tmp.list"
  fi
  [ -s "$tmp" ] && as_root install -m 644 "$tmp" "$out"
  rm -f "$tmp"
  as_root apt-get update -qq
}

ensure_packages() {
  local missing=() p
  for p in g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev make; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

fetch_source() {
  local dir
  dir=$(find "$SOURCE_ROOT" -maxdepth 1 -type d -name "wxwidgets3.2-$WX_VERSION*" 2>/dev/null | head -n1)
  if [ -n "$dir" ] && [ -f "$dir/configure" ]; then
    echo "$dir"
    return 0
  fi
  ensure_deb_src
  rm -rf "$SOURCE_ROOT"
  mkdir -p "$SOURCE_ROOT"
  (cd "$SOURCE_ROOT" && apt-get source -qq "wxwidgets3.2" >&2)
  dir=$(find "$SOURCE_ROOT" -maxdepth 1 -type d -name "wxwidgets3.2-$WX_VERSION*" | head -n1)
  if [ -z "$dir" ]; then
    echo "Debian's wxwidgets3.2 source is not version $WX_VERSION:" >&2
    ls "$SOURCE_ROOT" >&2
    return 1
  fi
  echo "$dir"
}

main() {
  if [ -x "$PREFIX/bin/wx-config" ] && [ -f "$PREFIX/.complete" ]; then
    echo "$PREFIX"
    return 0
  fi
  ensure_packages
  local src
  src=$(fetch_source)
  [ "${1:-}" = --fetch-only ] && { echo "$src"; return 0; }

  # An interrupted build goes on where it stopped: configure once, make is incremental.
  local work=$CACHE_ROOT/wxmsw-build-$WX_VERSION-$KEY
  rm -rf "$PREFIX"
  [ -f "$work/.configured" ] || rm -rf "$work"
  mkdir -p "$work"
  cd "$work"
  echo "Building wxMSW $WX_VERSION into $PREFIX (log: $work/build.log)" >&2
  {
    if [ ! -f .configured ]; then
      CC=$HOST-gcc-posix CXX=$HOST-g++-posix \
        "$src/configure" --prefix="$PREFIX" "${CONFIGURE_OPTIONS[@]}"
      touch .configured
    fi
    make -j "${JOBS:-2}"
    make install
  } >>"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; return 1; }
  # wxWidgets' own texts for the languages the program speaks, kept with the build.
  local lang
  mkdir -p "$PREFIX/share/varnocfg-locale"
  for lang in it de; do
    msgfmt -o "$PREFIX/share/varnocfg-locale/$lang.mo" "$src/locale/$lang.po"
  done
  touch "$PREFIX/.complete"
  rm -rf "$work"
  echo "$PREFIX"
}

main "$@"
