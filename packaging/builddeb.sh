#!/usr/bin/env bash
# Builds the Debian package from a finished Linux build: the three programs (stripped), their
# catalogues, the desktop entry, icons, AppStream data, man pages, bash completion and the
# documents (the technicians' README and guide). The dependencies are what dpkg-shlibdeps
# finds the programs linked against, and wxWidgets' own catalogues, which the window's stock
# texts come from. Refuses to make a package without the guide.
#   packaging/builddeb.sh BUILD OUTPUT-FOLDER
# prints the path of the package it wrote.
set -euo pipefail
PACKAGING=$(dirname "$(readlink -f "$0")")
ROOT=$(dirname "$PACKAGING")
BUILD=$(readlink -f "$1")
OUT=$2
ID=org.varnocfg.varnocfg
MAINTAINER='varnocfg maintainers <maintainers@varnocfg.example>'

version=$(sed -nE 's/^project\(varnocfg VERSION ([0-9.]+).*/\1/p' "$ROOT/CMakeLists.txt")
# The AppStream data is the list of releases; a version without its entry there is a
# release nobody described.
date=$(sed -nE "s/.*<release version=\"$version\" date=\"([0-9-]+)\".*/\1/p" \
  "$PACKAGING/$ID.metainfo.xml")
if [ -z "$date" ]; then
  echo "builddeb.sh: $ID.metainfo.xml has no <release> for version $version" >&2
  exit 1
fi
# Every time stamp in the package (its files, the man pages' dates) is the release's, so
# the same build gives the same package.
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(date -u -d "$date" +%s)
arch=$(dpkg --print-architecture)
# Every package holds the technicians' guide, one page per language of docs/guide/.
missing=()
for source in "$ROOT"/docs/guide/*.md; do
  page=$BUILD/bin/guide/varnocfg-guide-$(basename "$source" .md).html
  [ -f "$page" ] || missing+=("$page")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "builddeb.sh: the user guide is not built (${missing[*]}); ./run package builds it" \
    "with its pictures, or tools/build-guide.sh after the tests that take them" >&2
  exit 1
fi
umask 022
work=$BUILD/deb
stage=$work/root
rm -rf "$work"
mkdir -p "$stage/DEBIAN" "$OUT"

for program in varnocfg varnocfg-cli varnocfg-sim; do
  install -D -m 755 "$BUILD/bin/$program" "$stage/usr/bin/$program"
  # The debugging information stays in the build.
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage/usr/bin/$program"
done

for catalogue in "$BUILD"/bin/locales/*/varnocfg.mo; do
  lang=$(basename "$(dirname "$catalogue")")
  install -D -m 644 "$catalogue" "$stage/usr/share/locale/$lang/LC_MESSAGES/varnocfg.mo"
done

install -D -m 644 "$PACKAGING/$ID.desktop" "$stage/usr/share/applications/$ID.desktop"
install -D -m 644 "$PACKAGING/$ID.metainfo.xml" "$stage/usr/share/metainfo/$ID.metainfo.xml"
for size in 16 24 32 48 64 128 256; do
  install -D -m 644 "$ROOT/assets/icon$size.png" "$stage/usr/share/icons/hicolor/${size}x$size/apps/varnocfg.png"
done
install -D -m 644 "$PACKAGING/varnocfg-cli.bash" "$stage/usr/share/bash-completion/completions/varnocfg-cli"

# The command line's and the simulated card's pages are made from their --help
# (packaging/helpman.py), run in English from a folder of their own, so that no settings file
# or catalogue of the build changes the text; the version is given, since --version also names
# the files of the folder it runs from. The window takes no options; its page is kept in
# packaging/.
man=$stage/usr/share/man/man1
mkdir -p "$man" "$work/help"
sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$date/" "$PACKAGING/varnocfg.1" >"$man/varnocfg.1"
cp "$BUILD/bin/varnocfg-cli" "$BUILD/bin/varnocfg-sim" "$work/help/"
english() {
  LC_ALL=C.UTF-8 LANGUAGE='' HOME=$work/help XDG_CONFIG_HOME=$work/help/config "$@"
}
month=$(LC_ALL=C date -u -d "$date" '+%B %Y')
# Each command's own --help, as it stands, under COMMANDS.
{
  echo '[COMMANDS]'
  for command in $(english "$work/help/varnocfg-cli" --help | awk '/^Commands:$/ { on = 1; next }
      on && /^$/ { exit } on { print $1 }'); do
    english "$work/help/varnocfg-cli" "$command" --help | sed -e '/^The options and exit codes/d' -e 's/ *$//' -e '/^$/d' \
      -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^[.']/\\\\\\&&/" \
      -e '1s/^Usage: varnocfg\\-cli \[OPTIONS\] \(.*\)/.SS "\1"\n.nf/'
    echo '.fi'
  done
} >"$work/commands.h2m"
english "$work/help/varnocfg-cli" --help | "$PACKAGING/helpman.py" varnocfg-cli "$version" "$month" \
  'configure VARNO control cards from the command line' \
  "$work/commands.h2m" "$PACKAGING/ports.h2m" "$PACKAGING/cli.h2m" >"$man/varnocfg-cli.1"
english "$work/help/varnocfg-sim" --help | "$PACKAGING/helpman.py" varnocfg-sim "$version" "$month" \
  'a simulated VARNO control card on a pseudo-terminal' "$PACKAGING/sim.h2m" >"$man/varnocfg-sim.1"
gzip -9n "$man"/*.1

doc=$stage/usr/share/doc/varnocfg
install -D -m 644 "$PACKAGING/copyright" "$doc/copyright"
install -m 644 "$PACKAGING/README.Debian" "$doc/"
# The technicians' own README; the project's README.md is for its developers.
install -m 644 "$PACKAGING/README.user" "$doc/README"
install -m 644 "$BUILD"/bin/guide/*.html "$doc/"
# Registered with doc-base, so that documentation browsers list the guide.
install -D -m 644 "$PACKAGING/varnocfg-guide.doc-base" "$stage/usr/share/doc-base/varnocfg.varnocfg-guide"
cat >"$work/changelog" <<CHANGES
varnocfg ($version) unstable; urgency=medium

  * Release $version.

 -- $MAINTAINER  $(date -R -u -d "@$SOURCE_DATE_EPOCH")
CHANGES
gzip -9nc "$work/changelog" >"$doc/changelog.gz"

# dpkg-shlibdeps reads the package's name from a debian/control of its own.
mkdir -p "$work/source/debian"
printf 'Source: varnocfg\n\nPackage: varnocfg\nArchitecture: any\n' >"$work/source/debian/control"
shlibs=$(cd "$work/source" && dpkg-shlibdeps -O "$stage"/usr/bin/* | sed -n 's/^shlibs:Depends=//p')

cat >"$stage/DEBIAN/control" <<CONTROL
Package: varnocfg
Version: $version
Architecture: $arch
Maintainer: $MAINTAINER
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $shlibs, wx3.2-i18n
Section: electronics
Priority: optional
Description: configure VARNO control cards of headlight testers
 The workshop utility for headlight testers built on VARNO control cards: it
 reads the card's model and serial number, reads and writes the eight workshop
 fields, keeps a template of them, and updates the card's firmware through its
 serial bootloader.
 .
 varnocfg is the desktop program, varnocfg-cli does the same jobs without a
 display for scripts and production lines, and varnocfg-sim is a simulated card
 on a pseudo-terminal for training, demonstrations and a line's self-test.
CONTROL
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

# Written under a name of its own and renamed when whole: a copy taken meanwhile is never a
# cut-short package.
deb=$OUT/varnocfg_${version}_$arch.deb
trap 'rm -f "$deb.part"' EXIT
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb.part" >/dev/null
mv -f "$deb.part" "$deb"
echo "$deb"
