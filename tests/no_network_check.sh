#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidora team
# SPDX-License-Identifier: GPL-3.0-or-later

# With nothing configured, a start of the program and a cleaning open no network socket: every
# socket the process tree makes is recorded by strace, and only local ones (AF_UNIX, netlink)
# may appear. usage: no_network_check.sh START_AND_CLEAN DEMO_PREFIX_TOOL
set -euo pipefail
program=$1
make_prefix=$2
if ! command -v strace >/dev/null; then
    echo "strace is missing (scripts/install-deps installs it)"; exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_prefix" "$work/prefix" >/dev/null
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset TIDORA_CA_FILE
# In a sanitizer build: the leak checker cannot work under strace.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
strace -f -qq -e trace=socket,connect,sendto,sendmsg -o "$work/trace" \
    "$program" --prefix "$work/prefix"
if ! grep -q 'socket(' "$work/trace"; then
    echo "strace saw no socket call at all; the check proves nothing"; exit 1
fi
if grep -E 'AF_INET|AF_INET6|AF_PACKET' "$work/trace"; then
    echo "the program opened network sockets without any configuration (above)"; exit 1
fi
if [ ! -s "$work/prefix/drive_c/users/"*/AppData/Roaming/tidora/hist11.wch ]; then
    echo "no cleaning was recorded: the check did not run a cleaning"; exit 1
fi
echo "no network socket in $(grep -c . "$work/trace") recorded calls"
