#!/usr/bin/env bash
# Builds the Windows installer with NSIS from the portable folder the zip is made of: every
# file of that folder is installed, and the uninstaller removes exactly those files.
#   packaging/windows/buildinstaller.sh STAGE VERSION PUBLISHER ICON OUTFILE
# STAGE is the portable folder (the programs, locales/, guide/, NEWS.txt, and LICENSE.txt,
# which the licence page shows); VERSION has the form 1.2.3; ICON is the programs' icon (the
# Windows build's assets/icnMain.ico). Prints the installer's path.
set -euo pipefail
HERE=$(dirname "$(readlink -f "$0")")
ROOT=$(dirname "$(dirname "$HERE")")
STAGE=$(readlink -f "$1")
VERSION=$2
PUBLISHER=$3
ICON=$(readlink -f "$4")
mkdir -p "$(dirname "$5")"
OUTFILE=$(readlink -f "$(dirname "$5")")/$(basename "$5")

if ! [[ $VERSION =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "buildinstaller.sh: the version \"$VERSION\" is not of the form 1.2.3" >&2
  exit 1
fi

# The two lists, as the macros InstallFiles and RemoveFiles: folders in the order they
# nest to install, deepest first to remove (a folder goes only once it is empty).
work=$(mktemp -d)
trap 'rm -rf "$work" "$OUTFILE.part"' EXIT
files=$work/files.nsh
(
  cd "$STAGE"
  if find . -name '*[$"`]*' | grep -q .; then
    echo "buildinstaller.sh: a name in $STAGE holds \$, \" or \`, which NSIS would read" >&2
    exit 1
  fi
  windows() { local path=${1#./}; printf '%s' "${path//\//\\}"; }
  echo '!macro InstallFiles'
  find . -type d | LC_ALL=C sort | while read -r dir; do
    if [ "$dir" = . ]; then
      echo '  SetOutPath "$INSTDIR"'
    else
      echo "  SetOutPath \"\$INSTDIR\\$(windows "$dir")\""
    fi
    find "$dir" -maxdepth 1 -type f | LC_ALL=C sort | while read -r file; do
      echo "  File \"$STAGE/${file#./}\""
    done
  done
  # The shortcuts start in the program's folder.
  echo '  SetOutPath "$INSTDIR"'
  echo '!macroend'
  echo '!macro RemoveFiles'
  find . -type f | LC_ALL=C sort | while read -r file; do
    echo "  Delete \"\$INSTDIR\\$(windows "$file")\""
  done
  find . -mindepth 1 -type d | LC_ALL=C sort -r | while read -r dir; do
    echo "  RMDir \"\$INSTDIR\\$(windows "$dir")\""
  done
  echo '!macroend'
) >"$files"

# The picture of the welcome and finish pages (164 x 314, the size NSIS's pages show): the
# icon and the logo, from the same pictures as the programs'.
convert -size 164x314 xc:white \
  "$ROOT/assets/icon128.png" -gravity north -geometry +0+36 -composite \
  \( "$ROOT/assets/logo2x.png" -resize 140x \) -gravity north -geometry +0+190 -composite \
  BMP3:"$work/welcome.bmp"

# Written under a name of its own and renamed when whole: a copy of a half-written installer
# would say "Installer integrity check has failed".
makensis -V2 -INPUTCHARSET UTF8 \
  -DVERSION="$VERSION" -DPUBLISHER="$PUBLISHER" -DICON="$ICON" \
  -DSTAGE="$STAGE" -DFILES="$files" -DWELCOME="$work/welcome.bmp" -DOUTFILE="$OUTFILE.part" \
  "$HERE/varnocfg.nsi" >&2
mv -f "$OUTFILE.part" "$OUTFILE"
echo "$OUTFILE"
