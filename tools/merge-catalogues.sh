#!/usr/bin/env bash
# Settles merge conflicts in the catalogues. Run it when `git merge` reports conflicts in
# locales/: each conflicted catalogue keeps every translation from both sides (ours where
# both translated a text differently), the template is extracted afresh from the merged
# sources, and tools/update-translations.sh lists what is left to translate. Check the
# result, then `git add locales` and commit the merge.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

unmerged() { git ls-files --unmerged -- "$1" | grep -q .; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for po in locales/*.po; do
  unmerged "$po" || continue
  # Untranslated and fuzzy entries are left out: the template brings each text back, and
  # the side that translated it wins over the side that did not.
  git show ":2:$po" | msgattrib --translated --no-fuzzy -o "$work/ours.po" -
  git show ":3:$po" | msgattrib --translated --no-fuzzy -o "$work/theirs.po" -
  msgcat --use-first -o "$po" "$work/ours.po" "$work/theirs.po"
  echo "$po: translations of both sides kept"
done
if unmerged locales/varnocfg.pot; then
  git checkout --ours -- locales/varnocfg.pot
fi
tools/update-translations.sh
