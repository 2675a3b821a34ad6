// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>
#include <functional>

#include "platform/machine.h"

namespace tidora::services {

// How a host program ran.
struct HostRun {
    bool started = false;
    int startErrno = 0;  // why it did not start, as the system numbers it
    QString startError;  // the same as SystemMessageText says it
    int64_t pid = 0;     // its process, once started
    bool finished = false;
    // The caller stopped waiting for it (HostWait::stopWaiting): it may still run.
    bool waitStopped = false;
    int exitCode = -1;  // -1 also when it crashed
};

// How the caller waits for a host program; every part may be left empty.
struct HostWait {
    // Without a limit when negative; otherwise the program is killed when it runs longer.
    int timeoutMs = -1;
    // Once the program runs, with its process ID; on the calling thread.
    std::function<void(int64_t pid)> onStarted;
    // Asked on the calling thread while the program runs, about every 50 ms: true stops waiting
    // for it, and it runs on, unkilled (its exit is collected in the background).
    std::function<bool()> stopWaiting;
};

// What a system error number (errno) means, in Russian, as the system's messages read where the
// program runs: "Не удается найти указанный файл." for ENOENT.
QString SystemMessageText(int error);

// Starts the program directly (never through a shell), in a process group of its own, with its
// output discarded, and waits for it as wait says. Blocks the calling thread.
HostRun RunHostCommand(const platform::HostCommand& command, const HostWait& wait = {});

}  // namespace tidora::services
