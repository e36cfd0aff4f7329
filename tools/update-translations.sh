#!/usr/bin/env bash
# Refreshes the translation template from the sources and merges it into every catalogue
# (locales/*.po), then lists what is left to translate. Run it after texts of the code
# have changed; fill in the listed entries and commit the template and the catalogues.
# Texts that left the code stay in the catalogues as obsolete entries (#~) and come back,
# translated, when the same text returns.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
tools/extract-messages.sh locales/varnocfg.pot
for po in locales/*.po; do
  msgmerge --quiet --update --backup=none --previous "$po" locales/varnocfg.pot
done
if tools/check-catalogues.sh locales/varnocfg.pot locales/varnocfg.pot locales/*.po; then
  echo "All catalogues are complete."
fi
