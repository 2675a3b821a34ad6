// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/interrupt_guard.h"

#include <atomic>

namespace tidora::app {
namespace {

// Lock-free, so the handlers may touch them.
std::atomic<int> pressCount = 0;
std::atomic<bool> terminateCame = false;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void onInterrupt(int) {
    pressCount.fetch_add(1);
}

extern "C" void onTerminate(int) {
    terminateCame = true;
}

// As std::signal sets handlers: system calls the signal interrupts are restarted, so no other
// thread sees EINTR.
struct sigaction handlerAction(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return action;
}

}  // namespace

InterruptGuard::InterruptGuard(Termination termination)
    : catchesTerminate_(termination == Termination::AsSecondCtrlC) {
    pressCount = 0;
    terminateCame = false;
    const struct sigaction interrupt = handlerAction(onInterrupt);
    sigaction(SIGINT, &interrupt, &previousInterrupt_);
    if (catchesTerminate_) {
        const struct sigaction terminate = handlerAction(onTerminate);
        sigaction(SIGTERM, &terminate, &previousTerminate_);
    }
}

InterruptGuard::~InterruptGuard() {
    sigaction(SIGINT, &previousInterrupt_, nullptr);
    if (catchesTerminate_) {
        sigaction(SIGTERM, &previousTerminate_, nullptr);
    }
}

bool InterruptGuard::interrupted() {
    return presses() > 0;
}

int InterruptGuard::presses() {
    const int count = pressCount;
    return terminateCame && count < 2 ? 2 : count;
}

}  // namespace tidora::app
