#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidora team
# SPDX-License-Identifier: GPL-3.0-or-later

# The window's two benchmarks, on the offscreen platform:
# - start to main window shown on the demo prefix (goal: under 0.5 s), the median of 7 starts;
# - the programs tab filled with 300 programs (their icons read) and shown, from the click on its
#   tab (goal: under 1 s), the median of 5 starts;
# - the analysis of a generated temp tree through the window against tidora-cli analyze on the
#   same prefix, the pass as the engine times it, median of 5 each (goal: at most 1.1x).
# usage: window.sh BUILD_DIR [FILES]
set -euo pipefail
source "$(dirname "$0")/bench_common.sh"
export QT_QPA_PLATFORM=offscreen

quiet() { "$@" 2> >(grep -v -e 'does not support raise' -e XDG_RUNTIME_DIR >&2); }

"$make_prefix" "$work/demo" >/dev/null
starts=()
for _ in 1 2 3 4 5 6 7; do
    before=$(date +%s%N)
    shown=$(quiet "$build/bench/tidora-bench-window-start" --prefix "$work/demo" |
        sed -n 's/^shown_at=//p')
    starts+=("$(echo "($shown - $before) / 1000000000" | bc -l)")
done
median=$(printf '%s\n' "${starts[@]}" | sort -n | sed -n 4p)
best=$(printf '%s\n' "${starts[@]}" | sort -n | head -n 1)
printf 'window start: median %.3f s, best %.3f s of 7 starts (target < 0.5 s)\n' "$median" "$best"

"$build/bench/tidora-bench-make-programs" "$work/programs" 300
programs=()
for _ in 1 2 3 4 5; do
    programs+=("$(quiet "$build/bench/tidora-bench-window-programs" --prefix "$work/programs" |
        sed -n 's/^programs_ms=\([0-9]*\) rows=300$/\1/p')")
done
printf 'programs tab, 300 programs filled and shown: median %d ms of 5 (target < 1000 ms)\n' \
    "$(printf '%s\n' "${programs[@]}" | sort -n | sed -n 3p)"

echo "Generating a tree of $files files..."
prefix=$(prefix_with_tree prefix "$files")
sync

cli_ms() {
    quiet "$cli" analyze --items 11 --json --prefix "$prefix" |
        sed -n 's/.*"durationMs": *\([0-9]*\).*/\1/p'
}
window_ms() {
    quiet "$build/bench/tidora-bench-window-analysis" --items 11 --prefix "$prefix" |
        sed -n 's/^analysis_ms=//p'
}
# Once each to warm the caches, then measured in turns; the pass itself, as the engine times it.
cli_ms >/dev/null
window_ms >/dev/null
cli_times=()
window_times=()
for _ in 1 2 3 4 5; do
    cli_times+=("$(cli_ms)")
    window_times+=("$(window_ms)")
done
cli_median=$(printf '%s\n' "${cli_times[@]}" | sort -n | sed -n 3p)
window_median=$(printf '%s\n' "${window_times[@]}" | sort -n | sed -n 3p)
printf 'analysis of %s files: tidora-cli %d ms, through the window %d ms, ratio %.2f (target <= 1.1)\n' \
    "$files" "$cli_median" "$window_median" "$(echo "$window_median / $cli_median" | bc -l)"
