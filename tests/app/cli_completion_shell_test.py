#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tidora team
# SPDX-License-Identifier: GPL-3.0-or-later

"""The bash completion of tidora-cli as a user meets it: a real interactive bash with
bash-completion loaded, on a terminal, keys typed and Tab pressed. The prefix's autorun entries,
program keys, a .reg file and the prefix's own folder have names a shell would run or split
(backquotes, $(...), ;, quotes, *, braces, spaces, tabs, newlines), all calling a canary that
leaves a marker if it ever runs. Tab must run nothing and change nothing in the prefix; each word
it offers, accepted by Enter, must reach the tool (a wrapper that records its arguments before it
starts the real tidora-cli) as the exact name.

usage: cli_completion_shell_test.py COMPLETION TIDORA_CLI MAKE_NAMES_PREFIX
"""

import atexit
import hashlib
import os
import pty
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

completion, cli, make_prefix = sys.argv[1:4]
work = tempfile.mkdtemp(prefix="tidora-completion-shell-")
atexit.register(shutil.rmtree, work, True)
bin_dir = os.path.join(work, "bin")
canary = os.path.join(bin_dir, "canary")
marker = os.path.join(work, "canary-ran")
record = os.path.join(work, "arguments")
cwd = os.path.join(work, "cwd")
home = os.path.join(work, "home")
prefix = os.path.join(work, "pre'fix $(canary)")
for folder in (bin_dir, cwd, os.path.join(cwd, "sub"), home):
    os.makedirs(folder)


def write_script(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


write_script(canary, "#!/bin/sh\ntouch %s\n" % shlex.quote(marker))
# Each run: the number of arguments, then the arguments, each ended by a NUL.
write_script(os.path.join(bin_dir, "tidora-cli"),
             "#!/bin/bash\nprintf '%%s\\0' \"$#\" \"$@\" >>%s\nexec %s \"$@\"\n"
             % (shlex.quote(record), shlex.quote(cli)))

C = canary
off = ["`%s` Updater" % C, "`%s` Helper" % C, "$(%s) Sync" % C, "new\nline $(%s)" % C,
       "tab\tand; %s" % C, "sub"]
on = ["it's \"quoted\" * ?", "colon:a=b ~#!x", "-dash"]
keys = ["`%s` Kit" % C, "$(%s) Pack" % C, "key\nbreak", "{a,b}"]
regfile = "`canary` $(canary); canary.reg"
arguments = [make_prefix, prefix]
for name in off + on:
    arguments += ["run", name]
for key in keys:
    arguments += ["program", key]
env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(work, "data"),
           XDG_CONFIG_HOME=os.path.join(work, "config"), PATH=bin_dir + ":" + os.environ["PATH"])
env.pop("WINEPREFIX", None)
subprocess.run(arguments, check=True)
for name in off:
    subprocess.run([cli, "autorun", "off", name, "--prefix", prefix], env=env, check=True,
                   stdout=subprocess.DEVNULL)
# Switching wrote the user data folder: without it the prefix is one Tidora never saw.
shutil.rmtree(os.path.join(prefix, "drive_c/users/demo/AppData/Roaming/tidora"))
with open(os.path.join(cwd, regfile), "w") as f:
    f.write("Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Restored]\r\n\"x\"=\"1\"\r\n")

rc = os.path.join(work, "bashrc")
with open(rc, "w") as f:
    f.write("""source /usr/share/bash-completion/bash_completion
source %s
bind 'set completion-query-items 0'
bind 'set page-completions off'
bind 'set bell-style none'
bind -x '"\\C-xs": printf "<%%s>\\n" synced'
PROMPT_COMMAND='printf "<exit %%s>\\n" "$?"'
PS1='$ '
cd %s
""" % (shlex.quote(completion), shlex.quote(cwd)))


def snapshot():
    """Every entry below the prefix and the current folder, with the bytes of each file."""
    entries = {}
    for top in (prefix, cwd):
        for folder, dirs, files in os.walk(top):
            for name in dirs + files:
                path = os.path.join(folder, name)
                if os.path.islink(path):
                    entries[path] = "-> " + os.readlink(path)
                elif os.path.isfile(path):
                    with open(path, "rb") as f:
                        entries[path] = hashlib.sha256(f.read()).hexdigest()
                else:
                    entries[path] = "folder"
    return entries


class Shell:
    """An interactive bash on a terminal of its own."""

    def __init__(self):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execvpe("bash", ["bash", "--rcfile", rc, "--noprofile", "-i"],
                       dict(env, TERM="dumb"))
        self.seen = b""
        self.wait_for(b"<exit ", 1)

    def wait_for(self, text, count):
        """Reads until text has come count times in all; what came. A bound only against a hang."""
        end = time.monotonic() + 60
        while self.seen.count(text) < count:
            if time.monotonic() > end:
                raise RuntimeError("no %r from the shell; it shows:\n%s"
                                   % (text, self.seen.decode(errors="replace")))
            ready, _, _ = select.select([self.fd], [], [], 1)
            if ready:
                self.seen += os.read(self.fd, 65536)
        return self.seen

    def type(self, keys):
        os.write(self.fd, keys)

    def close(self):
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def calls():
    """The argument lists the wrapper recorded, oldest first."""
    if not os.path.exists(record):
        return []
    with open(record, "rb") as f:
        words = f.read().split(b"\0")[:-1]
    runs, i = [], 0
    while i < len(words):
        n = int(words[i])
        runs.append([w.decode() for w in words[i + 1:i + 1 + n]])
        i += 1 + n
    return runs


def q(text):
    return shlex.quote(text).encode()


P = b"--prefix " + q(prefix) + b" "
# What is typed (Tab as \t) before Enter, the arguments the tool must get, and its exit code.
cases = [
    # Two Tabs with the backquoted names as the only ones: the first types their common start,
    # the second lists them.
    (b"tidora-cli autorun on " + P + b"\\`\t\tH\t", ["autorun", "on", off[1]], 0),
    (b"tidora-cli autorun " + P + b"on '`\t", ["autorun", "on", off[0]], 0),
    (b"tidora-cli autorun on " + P + b"\"\\$\t", ["autorun", "on", off[2]], 0),
    (b"tidora-cli autorun on " + P + b"$'new\t", ["autorun", "on", off[3]], 0),
    (b"tidora-cli autorun on " + P + b"t\t", ["autorun", "on", off[4]], 0),
    (b"tidora-cli autorun on " + P + b"su\t", ["autorun", "on", "sub"], 0),
    (b"tidora-cli autorun off " + P + b"i\t", ["autorun", "off", on[0]], 0),
    (b"tidora-cli autorun off " + P + b"c\t", ["autorun", "off", on[1]], 0),
    (b"tidora-cli autorun off " + P + b"-- -\t", ["autorun", "off", "--", on[2]], 0),
    (b"tidora-cli uninstall " + P + b"\\`\t", ["uninstall", keys[0]], 4),
    (b"tidora-cli uninstall " + P + b"\\$\t", ["uninstall", keys[1]], 4),
    (b"tidora-cli uninstall " + P + b"k\t", ["uninstall", keys[2]], 4),
    (b"tidora-cli uninstall " + P + b"{\t", ["uninstall", keys[3]], 4),
    # The prefix's folder completed by Tab too, after --prefix= and from ~.
    (b"tidora-cli uninstall --prefix=" + q(work) + b"/pr\t \\$\t", ["uninstall", keys[1]], 4),
    (b"tidora-cli restore --prefix ~/../pr\t \\`\t", ["restore", regfile], 0),
]

def same_folder(path):
    try:
        return os.path.samefile(path, prefix)
    except OSError:
        return False


def problems_of(typed, expected, code):
    """What went wrong when typed was typed and Enter pressed, and what the terminal showed."""
    problems = []
    before = snapshot()
    shell = Shell()
    try:
        shell.type(typed + b"\x18s")
        shell.wait_for(b"<synced>", 1)
        if snapshot() != before:
            problems.append("Tab changed the prefix or the current folder")
        shell.type(b"\n")
        shell.wait_for(b"<exit ", 2)
    except RuntimeError as error:
        problems.append(str(error))
    finally:
        shell.close()
    runs = calls()
    ran = runs[-1] if runs else []
    got, folders = [], []
    for i, word in enumerate(ran):
        if word.startswith("--prefix="):
            folders.append(word[len("--prefix="):])
        elif i > 0 and ran[i - 1] == "--prefix":
            folders.append(word)
        elif word != "--prefix":
            got.append(word)
    if os.path.exists(marker):
        problems.append("the canary ran")
    if any("--names" not in run for run in runs[:-1]) or "--names" in ran:
        problems.append("Tab ran the tool other than for --names")
    if got != expected:
        problems.append("the tool got %r" % got)
    if len(folders) != 1 or not same_folder(folders[0]):
        problems.append("the tool got the prefix %r" % folders)
    if b"<exit %d>" % code not in shell.seen:
        problems.append("the tool did not end with %d" % code)
    if os.path.exists(record):
        os.remove(record)
    return problems, shell.seen.decode(errors="replace")


failed = False
for typed, expected, code in cases:
    problems, shown = problems_of(typed, expected, code)
    if problems:
        failed = True
        print("FAIL: %r\n  %s\n  the terminal showed:\n%s" % (typed, "; ".join(problems), shown))
sys.exit(1 if failed else 0)
