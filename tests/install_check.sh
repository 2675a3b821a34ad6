#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that the programs, the menu entry and the
# icon arrive where a desktop finds them.
# usage: install_check.sh BUILD_DIR
set -euo pipefail
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tidora-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
for f in bin/tidora bin/tidora-cli share/applications/tidora.desktop \
    share/icons/hicolor/scalable/apps/tidora.svg; do
    [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
[ -x "$prefix/bin/tidora" ] && [ -x "$prefix/bin/tidora-cli" ]
grep -qx 'Exec=tidora' "$prefix/share/applications/tidora.desktop"
grep -qx 'Icon=tidora' "$prefix/share/applications/tidora.desktop"
"$prefix/bin/tidora" --help | grep -q -- '--prefix'
