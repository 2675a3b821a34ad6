#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidora team
# SPDX-License-Identifier: GPL-3.0-or-later

# The manual pages format without a warning and describe every command, option and exit code
# that the programs' own help lists.
# usage: man_pages_check.sh MAN1_DIR TIDORA TIDORA_CLI (pages as NAME.1 or NAME.1.gz)
set -euo pipefail
man1=$1 tidora=$2 cli=$3
failed=0
fail() {
    echo "$1"
    failed=1
}

# The page's roff source with "\-" as a plain dash.
source_of() { zcat -f "$man1/$1.1"* | sed 's/\\-/-/g'; }
# The lines of one section of a page.
section_of() { source_of "$1" | sed -n "/^\.SH $2\$/,/^\.SH /p"; }
# Whether a macro line of standard input names WORD; reads to the end, as pipefail wants.
described() { grep -E -- "^\.(B|BI|BR|TP) (.*[ \"])?$1([^a-z-]|\$)" >/dev/null; }

for page in tidora tidora-cli; do
    file=$(ls "$man1/$page.1"*)
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$file" 2>&1 \
        >/dev/null) || fail "$page: man could not format it"
    [ -z "$warnings" ] || fail "$page: $warnings"
done

commands=$("$cli" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z]*\) .*/\1/p')
[ -n "$commands" ] || fail "tidora-cli --help lists no command"
for command in $commands; do
    section_of tidora-cli COMMANDS | described "$command" ||
        fail "tidora-cli.1 does not describe the command $command"
    options=$("$cli" "$command" --help | sed -n '/^Options:/,/^$/p' | grep -o -- '--[a-z]*')
    for option in $options; do
        section_of tidora-cli OPTIONS | described "$option" ||
            fail "tidora-cli.1 does not describe $option of $command"
    done
done
section_of tidora-cli OPTIONS | described --version ||
    fail "tidora-cli.1 does not describe --version"
codes=$("$cli" --help | sed -n '/^Exit codes:/,$p' | grep -Eo '(^|, |: )[0-9] ' | tr -dc '0-9\n')
for code in $codes; do
    section_of tidora-cli 'EXIT STATUS' | described "$code" ||
        fail "tidora-cli.1 does not describe the exit code $code"
done

options=$("$tidora" --help | sed -n 's/^  \(-h, \)\{0,1\}\([^ ]*\) .*/\2/p')
[ -n "$options" ] || fail "tidora --help lists no option"
for option in $options; do
    section_of tidora OPTIONS | described "$option" || fail "tidora.1 does not describe $option"
done

[ "$failed" -eq 0 ] && echo "the manual pages describe every command, option and exit code"
exit "$failed"
