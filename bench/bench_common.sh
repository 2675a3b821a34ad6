# SPDX-FileCopyrightText: 2026 Tidora team
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the benchmark scripts with BUILD_DIR [FILES]: the tools, and a work folder that goes
# away at the end; the programs' settings, working databases and the host trash stay inside it.
build=$1
files=${2:-100000}
cli=$build/src/app/tidora-cli
make_tree=$build/bench/tidora-bench-make-tree
make_prefix=$build/tests/tidora-make-demo-prefix

work=$(mktemp -d "${TMPDIR:-/tmp}/tidora-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data

prefix_with_tree() { # name count -> prefix folder with the tree inside the user's Temp
    local prefix=$work/$1
    "$make_prefix" "$prefix" >/dev/null
    local temp
    temp=$(find "$prefix/drive_c/users" -mindepth 2 -maxdepth 2 -iname temp -type d | head -n 1)
    "$make_tree" "$temp/bench" "$2"
    echo "$prefix"
}
