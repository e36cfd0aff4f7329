#!/usr/bin/env bash
# Tries the Debian package as it lands on a technician's machine: unpacked into a scratch
# root, the installed command line run by a user who cannot write its folder, its
# completion held against it, the desktop entry and the AppStream data validated, and
# lintian over the whole package. lintian's verdict is kept per package in
# ~/.cache/varnocfg/lintian/, so an unchanged package is not checked twice.
#   tests/packaging/deb_test.sh PACKAGE.deb
set -uo pipefail
TESTS=$(dirname "$(readlink -f "$0")")
deb=$(readlink -f "$1")
ID=org.varnocfg.varnocfg
failures=0
fail() { echo "package: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
root=$work/root
dpkg-deb -x "$deb" "$root"

for file in usr/bin/varnocfg usr/bin/varnocfg-cli usr/bin/varnocfg-sim \
    usr/share/locale/de/LC_MESSAGES/varnocfg.mo usr/share/locale/it/LC_MESSAGES/varnocfg.mo \
    usr/share/applications/$ID.desktop usr/share/metainfo/$ID.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/varnocfg.png usr/share/icons/hicolor/256x256/apps/varnocfg.png \
    usr/share/man/man1/varnocfg.1.gz usr/share/man/man1/varnocfg-cli.1.gz \
    usr/share/man/man1/varnocfg-sim.1.gz usr/share/bash-completion/completions/varnocfg-cli \
    usr/share/doc/varnocfg/copyright usr/share/doc/varnocfg/README.Debian usr/share/doc/varnocfg/README \
    usr/share/doc/varnocfg/varnocfg-guide-en.html usr/share/doc/varnocfg/varnocfg-guide-it.html \
    usr/share/doc/varnocfg/varnocfg-guide-de.html; do
  [ -f "$root/$file" ] || fail "/$file is missing"
done
# The documents are the technicians': the guide where Help > User guide looks, pictures
# inside it; no README of the developers.
for page in "$root"/usr/share/doc/varnocfg/varnocfg-guide-*.html; do
  grep -q '<img[^>]*src="data:image/' "$page" || fail "$(basename "$page") carries no pictures"
done
[ ! -e "$root/usr/share/doc/varnocfg/README.md" ] || fail "/usr/share/doc/varnocfg/README.md is the developers' README"
grep -q 'varnocfg-guide-en.html' "$root/usr/share/doc/varnocfg/README" 2>/dev/null \
  || fail "/usr/share/doc/varnocfg/README does not point to the guide"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in wx3.2-i18n libwxgtk3.2 libwxbase3.2 libnettle8 libc6; do
  [[ $depends == *"$needed"* ]] || fail "Depends: $depends lacks $needed"
done

# The installed command line, run by a user who cannot write the program folder, so that
# the settings go to the user's configuration folder: nobody when the test runs as root
# (to whom every folder is writable), otherwise the user, with the folder made read-only.
home=$work/home
mkdir -p "$home"
if [ "$(id -u)" = 0 ]; then
  chown nobody "$home"
  user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  chmod a-w "$root/usr/bin"
  trap 'chmod u+w "$root/usr/bin"; rm -rf "$work"' EXIT
  user=()
fi
as_user() {
  "${user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" LC_ALL=C.UTF-8 "$@"
}
# Settings and ports in the user's configuration folder, catalogues from the package: for a
# user who cannot write /usr/bin, and for one who can (root), since the package laid it out.
for who in user self; do
  if [ $who = user ]; then
    run=(as_user)
  else
    run=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" LC_ALL=C.UTF-8)
  fi
  if version=$("${run[@]}" "$root/usr/bin/varnocfg-cli" --version 2>&1); then
    settings=$(sed -n 's/^settings file: *//p' <<<"$version")
    [ "$settings" = "$home/config/varnocfg/varnocfg.ini" ] \
      || fail "($who) settings file '$settings' is not in the user's configuration folder $home/config"
    ports=$(sed -n 's/^ports folder: *//p' <<<"$version")
    [ "$ports" = "$home/config/varnocfg/ports" ] || fail "($who) ports folder '$ports' is not the user's"
    catalogues=$(sed -n 's/^catalogues: *//p' <<<"$version")
    [ "$catalogues" = "$root/usr/share/locale" ] \
      || fail "($who) catalogues '$catalogues' are not the package's, $root/usr/share/locale"
  else
    fail "($who) varnocfg-cli --version: $version"
  fi
done
as_user "$root/usr/bin/varnocfg-cli" --help >/dev/null 2>&1 || fail "varnocfg-cli --help without write access failed"
as_user "$root/usr/bin/varnocfg-sim" --version >/dev/null 2>&1 || fail "varnocfg-sim --version without write access failed"

"$TESTS/completion_test.sh" "$root/usr/bin/varnocfg-cli" \
  "$root/usr/share/bash-completion/completions/varnocfg-cli" || fail "the completion disagrees with the program"

for page in "$root"/usr/share/man/man1/*.1.gz; do
  problems=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$problems" ] || fail "$(basename "$page"): $problems"
  # The pages are made on the build machine; none may name a folder of it.
  paths=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | grep -E '(/home/|/root/|/tmp/|/work/|/build/)')
  [ -z "$paths" ] || fail "$(basename "$page") names the build machine's folders: $paths"
done
# Every item of a program's --help lists (an option, a command, a fault, a bootloader
# command) stays an item of its own on the page, where a paragraph would swallow it.
for program in varnocfg-cli varnocfg-sim; do
  starts=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/usr/share/man/man1/$program.1.gz" 2>/dev/null | sed -E 's/^ +//')
  while read -r term; do
    grep -q -- "^$(sed 's/[][\.*^$/]/\\&/g' <<<"$term")\( \|$\)" <<<"$starts" \
      || fail "$program.1: the item \"$term\" of --help is not an item of the page"
  done < <(as_user "$root/usr/bin/$program" --help | sed -nE 's/^  ([^ ]+( [^ ]+)*) {2,}.*/\1/p')
done
desktop-file-validate "$root/usr/share/applications/$ID.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$ID.metainfo.xml" >"$work/appstream" 2>&1 ||
  { cat "$work/appstream"; fail "the AppStream data is not valid"; }

cache=${XDG_CACHE_HOME:-$HOME/.cache}/varnocfg/lintian
key=$(sha256sum "$deb" | cut -c1-64)-$(dpkg-query -W -f='${Version}' lintian)
if [ -f "$cache/$key" ]; then
  cat "$cache/$key"
else
  # lintian refuses root without being told; it only reads the package.
  if lintian --allow-root --fail-on error "$deb" >"$work/lintian" 2>&1; then
    mkdir -p "$cache"
    cp "$work/lintian" "$cache/$key"
    cat "$work/lintian"
  else
    cat "$work/lintian"
    fail "lintian found errors"
  fi
fi

[ "$failures" = 0 ] && echo "package: $(basename "$deb") installs, runs as a user without write access, and passes its checks"
[ "$failures" = 0 ]
