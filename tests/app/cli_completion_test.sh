#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidora team
# SPDX-License-Identifier: GPL-3.0-or-later

# The bash completion of tidora-cli, called as bash calls it on Tab, against the built tool and a
# demo prefix after a cleaning (so with a registry backup). What it should offer comes from the
# tool itself: its help for commands and options, its JSON for IDs, backups, keys and names.
# usage: cli_completion_test.sh COMPLETION TIDORA_CLI MAKE_DEMO_PREFIX
set -eo pipefail
completion=$1 cli=$2 make_prefix=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/tidora-completion-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
"$make_prefix" "$prefix" >/dev/null
"$cli" clean --regime 3 --prefix "$prefix" >/dev/null 2>&1
"$cli" autorun off KalkTray --prefix "$prefix" >/dev/null 2>&1
mkdir "$work/cwd" "$work/cwd/sub"
touch "$work/cwd/saved.reg" "$work/cwd/notes.txt"
cd "$work/cwd"

# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion
# shellcheck source=/dev/null
source "$completion"

failures=0 passed=0

# The offers for LINE with the cursor at its end, one a line, sorted. Words split as bash splits
# them for completion: at blanks, and "=" and ":" as words of their own.
offers() {
    local line=$cli${1#tidora-cli}
    COMP_LINE=$line
    COMP_POINT=${#line}
    local split=${line//=/ = }
    read -ra COMP_WORDS <<<"${split//:/ : }"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tidora_cli tidora-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort
}

expect() {
    local line=$1 expected actual
    expected=$(printf '%s\n' "$2" | sed '/^$/d' | LC_ALL=C sort)
    actual=$(offers "$line")
    if [ "$actual" = "$expected" ]; then
        passed=$((passed + 1))
    else
        failures=$((failures + 1))
        printf 'FAIL: "%s"\n  expected: %s\n  offered:  %s\n' "$line" \
            "$(tr '\n' ' ' <<<"$expected")" "$(tr '\n' ' ' <<<"$actual")"
    fi
}

json() { "$cli" "$@" --prefix "$prefix" --json; }
# The values of one field of the tool's JSON, as Python's JSON reader sees them.
pick() {
    python3 -c "import json, sys; d = json.load(sys.stdin); print('\n'.join(str($1) for x in $2))"
}

commands=$("$cli" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z]*\) .*/\1/p')
# The long options a command's help lists.
options_of() { "$cli" "$1" --help | sed -n '/^Options:/,/^$/p' | grep -o -- '--[a-z]*' | sort -u; }
offered_ids=$(json catalog | pick "x['id']" "d['items'] if x['offered']")
backups=$(json backups | pick "x['name']" "d['backups']")
keys=$(json programs | pick "x['key']" "d['programs']")
on_names=$(json autorun | pick "x['name']" "d['entries'] if x['active']")
off_names=$(json autorun | pick "x['name']" "d['entries'] if not x['active']")
if [ "$(wc -l <<<"$commands")" -lt 12 ] || [ -z "$offered_ids" ] || [ -z "$backups" ] ||
    [ -z "$keys" ] || [ -z "$on_names" ] || [ "$off_names" != KalkTray ]; then
    echo "the tool's help or the demo prefix lacks what this test completes"
    exit 1
fi

expect "tidora-cli " "$commands"
expect "tidora-cli --" $'--help\n--version'
expect "tidora-cli cl" "clean"
for command in $commands; do
    expect "tidora-cli $command --" "$(options_of "$command")"
done
expect "tidora-cli history " "clear"
expect "tidora-cli history clear " ""
expect "tidora-cli schedule " $'set\non\noff\nremove'
expect "tidora-cli schedule set --at 01:30 --every 6 --regime " $'1\n2\n3\n4'
expect "tidora-cli schedule set --at 01:30 " ""
expect "tidora-cli analyze --regime " $'1\n2\n3\n4'
# Folders come with their slash, the way Tab types them.
expect "tidora-cli machine --prefix s" "sub/"
# Item IDs: offered ones only, the list's last one completed, none twice.
expect "tidora-cli analyze --prefix $prefix --items " "$offered_ids"
expect "tidora-cli clean --prefix $prefix --items=" "$offered_ids"
first=$(head -n1 <<<"$offered_ids")
expect "tidora-cli clean --prefix $prefix --items $first,1" \
    "$(grep '^1' <<<"$offered_ids" | grep -vx "$first" | sed "s/^/$first,/")"
# Backup names for restore, with the .reg files (and folders) beside them; from --prefix, from
# --prefix=, from ~, from $WINEPREFIX.
expect "tidora-cli restore --prefix $prefix " "$backups"$'\nsaved.reg\nsub/'
expect "tidora-cli restore --prefix=$prefix " "$backups"$'\nsaved.reg\nsub/'
HOME=$work expect "tidora-cli restore --prefix ~/prefix " "$backups"$'\nsaved.reg\nsub/'
WINEPREFIX=$prefix expect "tidora-cli restore " "$backups"$'\nsaved.reg\nsub/'
expect "tidora-cli restore $(head -n1 <<<"$backups") --prefix $prefix " ""
expect "tidora-cli uninstall --prefix $prefix " "$keys"
expect "tidora-cli uninstall --prefix $prefix {" "$(grep '^{' <<<"$keys")"
expect "tidora-cli autorun --prefix $prefix " $'off\non'
expect "tidora-cli autorun off --prefix $prefix " "$on_names"
expect "tidora-cli autorun --prefix $prefix on " "$off_names"
# Nothing from a prefix that is not there.
expect "tidora-cli restore --prefix $work/none " $'saved.reg\nsub/'

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
