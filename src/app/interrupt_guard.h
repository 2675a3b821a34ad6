// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <csignal>

namespace tidora::app {

// While it lives, Ctrl+C asks the work to stop at a safe point instead of killing the process
// in the middle of a deletion or an uninstallation. Every press is counted, so a second one can
// ask for more than the first.
class InterruptGuard {
public:
    enum class Termination {
        Kills,          // SIGTERM ends the process as by default
        AsSecondCtrlC,  // SIGTERM is caught and counts as a second Ctrl+C
    };

    explicit InterruptGuard(Termination termination = Termination::Kills);
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // Ctrl+C was pressed (or a caught SIGTERM came) since the guard was made.
    static bool interrupted();
    // How often Ctrl+C was pressed since the guard was made; at least 2 once a caught SIGTERM
    // came.
    static int presses();

private:
    struct sigaction previousInterrupt_ {};
    struct sigaction previousTerminate_ {};
    bool catchesTerminate_ = false;
};

}  // namespace tidora::app
