#!/usr/bin/env bash
# Checks the translations against the texts of the code.
#   tools/check-catalogues.sh EXTRACTED.pot TEMPLATE.pot CATALOGUE.po...
# EXTRACTED.pot is a fresh extraction from the sources (tools/extract-messages.sh). Fails,
# naming every text concerned, when the committed template lacks a text of the code, or
# a catalogue lacks a translation for one, holds an untranslated or fuzzy entry, or
# breaks a format directive. Obsolete entries (#~) are kept for texts that come and go
# and are not checked.
set -uo pipefail
EXTRACTED=${1:?usage: tools/check-catalogues.sh EXTRACTED.pot TEMPLATE.pot CATALOGUE.po...}
TEMPLATE=${2:?usage: tools/check-catalogues.sh EXTRACTED.pot TEMPLATE.pot CATALOGUE.po...}
shift 2

# One line per entry: the msgid as written in the file (escapes kept, continuation lines
# joined), preceded by its context if it has one. The header entry is left out.
msgids() {
  awk '
    function finish() { if (key != "" && id != "\"\"") print key; key = ""; id = ""; inId = 0 }
    /^msgctxt "/ { finish(); ctx = substr($0, 9); inCtx = 1; next }
    /^msgid "/ { id = substr($0, 7); inId = 1; inCtx = 0; next }
    /^"/ && inCtx { ctx = substr(ctx, 1, length(ctx) - 1) substr($0, 2); next }
    /^"/ && inId { id = substr(id, 1, length(id) - 1) substr($0, 2); next }
    inId { key = (ctx != "" ? "[" ctx "] " : "") id; ctx = ""; finish(); next }
    END { if (inId) { key = (ctx != "" ? "[" ctx "] " : "") id; finish() } }
  '
}

report() {
  local heading=$1 list=$2
  [ -z "$list" ] && return 0
  echo "$heading"
  sed 's/^/    /' <<<"$list"
  failed=1
}

failed=0

missing=$(comm -23 <(msgids <"$EXTRACTED" | LC_ALL=C sort -u) <(msgids <"$TEMPLATE" | LC_ALL=C sort -u))
report "$TEMPLATE: texts of the code missing from the template (run tools/update-translations.sh):" "$missing"

for po in "$@"; do
  if ! msgfmt --check-format --check-header --output-file=/dev/null "$po"; then
    echo "$po: broken format directives or header (see above)"
    failed=1
  fi
  merged=$(msgmerge --quiet --no-fuzzy-matching "$po" "$EXTRACTED") || { failed=1; continue; }
  untranslated=$( { msgattrib --no-obsolete --untranslated <<<"$merged"
                    msgattrib --no-obsolete --untranslated "$po"; } | msgids | LC_ALL=C sort -u)
  fuzzy=$( { msgattrib --no-obsolete --only-fuzzy <<<"$merged"
             msgattrib --no-obsolete --only-fuzzy "$po"; } | msgids | LC_ALL=C sort -u)
  report "$po: texts without a translation:" "$untranslated"
  report "$po: fuzzy entries to review (check the translation, then remove the fuzzy flag):" "$fuzzy"
done
exit $failed
