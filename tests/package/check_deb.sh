#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidora team
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks a built tidora .deb: its fields and exact file list, then installs it with dpkg into a
# scratch root (dpkg --root: the files land as dpkg puts them on a system, and run against this
# machine's libraries) and runs what it installed: the programs finding their task library, the
# manual pages, the completion, the menu entry and the metainfo with their validators, and
# lintian on the package.
# usage: check_deb.sh DEB MAKE_DEMO_PREFIX
set -euo pipefail
deb=$(realpath "$1") make_prefix=$(realpath "$2")
tests=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
version=$(dpkg-deb -f "$deb" Version)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
work=$(mktemp -d "${TMPDIR:-/tmp}/tidora-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAIL: $1"
    failed=1
}

echo "== $deb"
dpkg-deb --info "$deb" | sed -n '/^ Package:/,$p'
[ "$(dpkg-deb -f "$deb" Package)" = tidora ] || fail "the package is not called tidora"
[ "$(basename "$deb")" = "tidora_${version}_$(dpkg-deb -f "$deb" Architecture).deb" ] ||
    fail "the file name does not carry the package's version and architecture"
# dh_shlibdeps found what the programs link; Wine is only recommended.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6core6 libqt6widgets6 libqt6svg6 libsqlite3-0 libcurl4 libxcb-xfixes0; do
    grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done
grep -q wine <<<"$depends" && fail "Depends has wine, which is only recommended"
grep -Eq '(^|, )wine( |,|$)' <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "wine is not recommended"

echo "== files"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort >"$work/files"
cat "$work/files"
sort >"$work/expected" <<EOF_FILES
/usr/bin/tidora
/usr/bin/tidora-cli
/usr/lib/$multiarch/tidora/libtidora-tasks.so
/usr/share/applications/tidora.desktop
/usr/share/bash-completion/completions/tidora-cli
/usr/share/doc/tidora/changelog.gz
/usr/share/doc/tidora/copyright
/usr/share/icons/hicolor/scalable/apps/tidora.svg
/usr/share/man/man1/tidora-cli.1.gz
/usr/share/man/man1/tidora.1.gz
/usr/share/metainfo/org.example.tidora.metainfo.xml
EOF_FILES
if ! diff -u "$work/expected" "$work/files"; then
    fail "the package's files are not the expected ones (- missing, + not expected)"
fi
dpkg-deb --contents "$deb" | grep '^-rwxr-xr-x root/root .* \./usr/bin/tidora-cli$' >/dev/null ||
    fail "tidora-cli is not an executable owned by root"

echo "== installed with dpkg --root"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# Its dependencies are this machine's, outside the scratch root.
if ! dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$deb" \
    >"$work/dpkg.log" 2>&1; then
    cat "$work/dpkg.log"
    fail "dpkg could not install the package"
fi
dpkg-query --root="$root" -W -f='${Status}\n' tidora | grep -x 'install ok installed' >/dev/null ||
    fail "dpkg does not list the package installed"
cli=$root/usr/bin/tidora-cli
[ "$("$cli" --version)" = "tidora-cli $version" ] || fail "tidora-cli --version is not $version"
"$root/usr/bin/tidora" --help | grep -- '--prefix' >/dev/null || fail "tidora --help does not run"
prefix=$work/prefix
"$make_prefix" "$prefix" >/dev/null
"$cli" catalog --prefix "$prefix" --json |
    python3 -c 'import json, sys; assert json.load(sys.stdin)["items"]' ||
    fail "the installed tidora-cli lists no clean items"
# The task library is found where the package put it: stand-ins for systemctl (no user instance)
# and crontab (none yet) keep this machine's scheduler out of it.
mkdir "$work/fake-bin"
printf '#!/bin/sh\necho "Failed to connect to bus" >&2\nexit 1\n' >"$work/fake-bin/systemctl"
printf '#!/bin/sh\necho "no crontab for tester" >&2\nexit 1\n' >"$work/fake-bin/crontab"
chmod +x "$work/fake-bin/systemctl" "$work/fake-bin/crontab"
PATH="$work/fake-bin:$PATH" XDG_DATA_HOME="$work/data" "$cli" schedule --prefix "$prefix" |
    grep '^State: *absent' >/dev/null ||
    fail "the installed tidora-cli does not find its task library"

echo "== manual pages"
"$tests/docs/man_pages_check.sh" "$root/usr/share/man/man1" "$root/usr/bin/tidora" "$cli" ||
    fail "the installed manual pages"
echo "== bash completion"
"$tests/app/cli_completion_test.sh" "$root/usr/share/bash-completion/completions/tidora-cli" \
    "$cli" "$make_prefix" || fail "the installed bash completion"
echo "== desktop-file-validate"
desktop-file-validate "$root/usr/share/applications/tidora.desktop" || fail "desktop-file-validate"
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.tidora.metainfo.xml" ||
    fail "appstreamcli validate"
echo "== lintian"
lintian --fail-on error,warning --display-info "$deb" || fail "lintian"

if [ "$failed" -eq 0 ]; then
    echo "The package checks passed."
fi
exit "$failed"
