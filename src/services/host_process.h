#pragma once

#include <QString>

#include "platform/machine.h"

namespace tidora::services {

// How a host program ran.
struct THostRun {
    bool started = false;
    QString startError;  // why it did not start
    bool finished = false;
    int exitCode = -1;  // -1 also when it crashed
};

// Starts the program directly (never through a shell), in a process group of its own, with its
// output discarded, and waits for it: without a limit when timeoutMs is negative, else at most that
// long, after which it is killed. Blocks the calling thread.
THostRun RunHostCommand(const platform::HostCommand& command, int timeoutMs);

}  // namespace tidora::services
