#!/usr/bin/env bash
# Holds the bash completion of varnocfg-cli against the program: its commands and global
# options are those of --help, each command's own options those of the usage line of its
# COMMAND --help, and every field it offers to write is one the program takes.
#   tests/packaging/completion_test.sh VARNOCFG-CLI COMPLETION-SCRIPT
set -uo pipefail
cli=$1
script=$2
failures=0
fail() { echo "completion: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# English texts whatever the machine's settings: a copy of the program in a folder of its
# own, with no stored language and no catalogue beside it.
mkdir "$work/bin"
cp "$cli" "$work/bin/"
cli=$work/bin/$(basename "$cli")
export LC_ALL=C.UTF-8 LANGUAGE='' HOME=$work XDG_CONFIG_HOME=$work/config
run_cli() { "$cli" "$@" 2>&1; }

source /usr/share/bash-completion/bash_completion
source "$script"

# complete LINE: what the completion offers at the end of LINE, sorted, one a line. The
# words are split as bash splits them, '=' a word of its own.
complete() {
  local line=$1
  read -ra COMP_WORDS <<<"${line//=/ = }"
  [[ $line == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  # compopt, which only a completion started by bash may call, says so on stderr.
  _varnocfg_cli varnocfg-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort -u | sed '/^$/d'
}

# same WHAT EXPECTED OFFERED
same() {
  [ "$2" = "$3" ] || fail "$1: the program says [$(echo $2)], the completion offers [$(echo $3)]"
}

help=$(run_cli --help)
section() { awk -v s="$1:" '$0 == s { on = 1; next } on && /^$/ { exit } on' <<<"$help"; }
commands=$(section Commands | awk '{ print $1 }' | sort)
options=$(section Options | grep -oE '^  --[a-z-]+' | tr -d ' ' | sort)
[ -n "$commands" ] && [ -n "$options" ] || fail "no commands or options found in --help"

same commands "$commands" "$(complete 'varnocfg-cli ')"
same options "$options" "$(complete 'varnocfg-cli -')"
same "options after --port" "$options" "$(complete 'varnocfg-cli --port 3 --')"
for command in $commands; do
  named=$( (run_cli "$command" --help | head -n 1 | grep -oE -- '--[a-z][a-z0-9-]*'; echo "$options") | sort -u)
  same "$command's options" "$named" "$(complete "varnocfg-cli $command -")"
done

# A field the program takes gets as far as opening the port; one it does not is a usage
# error before that.
fields=$(complete 'varnocfg-cli write ')
[ "$(wc -l <<<"$fields")" = 8 ] || fail "write offers [$(echo $fields)], not the eight workshop fields"
for field in $fields bogus=; do
  run_cli --port "$work/no-such-device" write "${field}x" >/dev/null
  code=$?
  expected=3
  [ "$field" = bogus= ] && expected=2
  [ "$code" = "$expected" ] || fail "write ${field}x ended with $code, not $expected"
done
same "a field's value" "" "$(complete 'varnocfg-cli write name=Bo')"

# Files where a file goes, in the folder the technician is in.
mkdir "$work/files" && cd "$work/files" && touch a.frw b.txt trace.log
same "update's file" "a.frw" "$(complete 'varnocfg-cli update ')"
same "--trace=FILE" "trace.log" "$(complete 'varnocfg-cli --trace=tr')"
same "--port's value" "" "$(complete 'varnocfg-cli --port ')"

[ "$failures" = 0 ] && echo "completion: commands, options, fields and files agree with the program"
[ "$failures" = 0 ]
