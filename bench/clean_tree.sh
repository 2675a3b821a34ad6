#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidora team
# SPDX-License-Identifier: GPL-3.0-or-later

# Times tidora-cli's analysis and cleaning of a generated temp tree against find(1) on an
# identical copy, and shows the analysis's peak memory for the full tree and a tenth of it, and with
# every row found in its JSON output.
# usage: clean_tree.sh BUILD_DIR [FILES]
set -euo pipefail
source "$(dirname "$0")/bench_common.sh"

seconds() { # command... -> elapsed seconds on stdout
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

median() { # numbers... -> their median
    printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}

peak_kib() { # command... -> maximum resident set size in KiB
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}

echo "Generating two copies of a tree of $files files..."
"$make_tree" "$work/find-tree" "$files"
prefix=$(prefix_with_tree prefix "$files")
small=$(prefix_with_tree small $((files / 10)))
sync

# Five of each, taken in turn, so that a busy moment of the machine spoils neither side alone.
find_scans=()
tidora_scans=()
for _ in 1 2 3 4 5; do
    find_scans+=("$(seconds find "$work/find-tree" -type f -printf '%s\n')")
    tidora_scans+=("$(seconds "$cli" analyze --items 11 --prefix "$prefix")")
done
find_scan=$(median "${find_scans[@]}")
tidora_scan=$(median "${tidora_scans[@]}")
memory_full=$(peak_kib "$cli" analyze --items 11 --prefix "$prefix")
memory_small=$(peak_kib "$cli" analyze --items 11 --prefix "$small")
memory_rows=$(peak_kib "$cli" analyze --items 11 --json --rows --prefix "$prefix")

find_delete=$(seconds find "$work/find-tree" -type f -delete)
tidora_clean=$(seconds "$cli" clean --items 11 --prefix "$prefix")
left=$(find "$prefix/drive_c" -path '*emp/bench/*' -type f | wc -l)

printf 'analysis (median of 5): find %.2f s, tidora-cli analyze %.2f s, ratio %.2f (target <= 2.0)\n' \
    "$find_scan" "$tidora_scan" "$(echo "$tidora_scan / $find_scan" | bc -l)"
printf 'cleaning: find -delete %.2f s, tidora-cli clean %.2f s, ratio %.2f (target <= 1.2)\n' \
    "$find_delete" "$tidora_clean" "$(echo "$tidora_clean / $find_delete" | bc -l)"
printf 'peak memory of the analysis: %s KiB for %s files, %s KiB for %s files\n' \
    "$memory_full" "$files" "$memory_small" $((files / 10))
printf 'peak memory of the analysis with --json --rows: %s KiB for %s files\n' "$memory_rows" "$files"
echo "files left in the tree after the cleaning: $left"
