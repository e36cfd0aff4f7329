#!/usr/bin/env bash
# Extracts every translatable text of the program into a gettext template.
#   tools/extract-messages.sh OUTPUT.pot
# The build runs it to check the committed template and the catalogues against the code;
# tools/update-translations.sh runs it to refresh them.
set -euo pipefail
OUT=$(realpath -m "${1:?usage: tools/extract-messages.sh OUTPUT.pot}")
cd "$(dirname "$(readlink -f "$0")")/.."

# The simulated card is a developer's tool and speaks English only.
mapfile -t SOURCES < <(find app gui serial card firmware settings language station json cli -type f \( -name '*.cpp' -o -name '*.h' \) \
  | LC_ALL=C sort)

# xgettext takes a text only when it is a plain string literal: one wrapped in wxT() or
# the like would silently stay out of the catalogues.
if grep -nE '\b(_|wxGetTranslation|wxTRANSLATE|wxPLURAL)\(\s*(wxT\(|wxS\(|_T\(|L")' "${SOURCES[@]}" >&2; then
  echo 'error: write _("text"), not _(wxT("text")): xgettext cannot see a wrapped text' >&2
  exit 1
fi

# The keywords are the library's lookups: _() and wxGetTranslation (a third argument makes
# it the plural form), wxPLURAL, the wxTRANSLATE marker for texts looked up later, and the
# forms with a context.
xgettext --language=C++ --from-code=UTF-8 --package-name=varnocfg \
  --add-comments=TRANSLATORS: --add-location=file --sort-by-file \
  --keyword --keyword=_ --keyword=wxTRANSLATE \
  --keyword=wxGetTranslation:1 --keyword=wxGetTranslation:1,2,3t \
  --keyword=wxGetTranslation:1,2,4t --keyword=wxGetTranslation:1,2,5t \
  --keyword=wxPLURAL:1,2 \
  --keyword=wxTRANSLATE_IN_CONTEXT:1c,2 --keyword=wxGETTEXT_IN_CONTEXT:1c,2 \
  --keyword=wxGETTEXT_IN_CONTEXT_PLURAL:1c,2,3 \
  --output="$OUT" "${SOURCES[@]}"
# Without a creation date the catalogues' headers stay the same from one update to the
# next, and two branches that both updated them merge without a conflict there.
sed -i '/^"POT-Creation-Date: /d' "$OUT"
