#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidora team
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build into a temporary prefix and checks that the programs, the menu entry, the
# icon, the metainfo, the manual pages and the completion arrive where a desktop, man and bash
# find them.
# usage: install_check.sh BUILD_DIR
set -euo pipefail
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tidora-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
for f in bin/tidora bin/tidora-cli share/applications/tidora.desktop \
    share/icons/hicolor/scalable/apps/tidora.svg share/metainfo/org.example.tidora.metainfo.xml \
    share/man/man1/tidora.1 share/man/man1/tidora-cli.1 share/bash-completion/completions/tidora-cli; do
    [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# The task library, where the installed programs look for it.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$1/CMakeCache.txt")
[ -f "$prefix/${libdir:-lib}/tidora/libtidora-tasks.so" ] || { echo "not installed: the task library"; exit 1; }
[ -x "$prefix/bin/tidora" ] && [ -x "$prefix/bin/tidora-cli" ]
grep -qx 'Exec=tidora' "$prefix/share/applications/tidora.desktop"
grep -qx 'Icon=tidora' "$prefix/share/applications/tidora.desktop"
# The metainfo names the menu entry it describes.
grep -q '<launchable type="desktop-id">tidora.desktop</launchable>' \
    "$prefix/share/metainfo/org.example.tidora.metainfo.xml"
"$prefix/bin/tidora" --help | grep -q -- '--prefix'
# The installed tidora-cli finds it: stand-ins for systemctl (no user instance) and crontab (none
# yet) keep the user's own scheduler out of this.
mkdir -p "$prefix/fake-bin"
printf '#!/bin/sh\necho "Failed to connect to bus" >&2\nexit 1\n' >"$prefix/fake-bin/systemctl"
printf '#!/bin/sh\necho "no crontab for tester" >&2\nexit 1\n' >"$prefix/fake-bin/crontab"
chmod +x "$prefix/fake-bin/systemctl" "$prefix/fake-bin/crontab"
"$1/tests/tidora-make-demo-prefix" "$prefix/demo" >/dev/null
PATH="$prefix/fake-bin:$PATH" XDG_DATA_HOME="$prefix/data" \
    "$prefix/bin/tidora-cli" schedule --prefix "$prefix/demo" | grep -q '^State: *absent'
