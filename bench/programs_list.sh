#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidora team
# SPDX-License-Identifier: GPL-3.0-or-later

# Times tidora-cli programs on a generated prefix with COUNT installed programs, each with an icon
# of its own: the first run after the prefix was written and a second one right after.
set -euo pipefail
build=${1:-build}
count=${2:-300}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bench/tidora-bench-make-programs" "$dir/prefix" "$count"
for run in first second; do
    start=$(date +%s.%N)
    listed=$("$build/src/app/tidora-cli" programs --json --prefix "$dir/prefix" |
        grep -c '"ownIcon": true' || true)
    end=$(date +%s.%N)
    echo "programs, $run run: $count entries, $listed with their own icon, $(echo "$end - $start" | bc) s"
done
