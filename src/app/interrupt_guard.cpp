#include "app/interrupt_guard.h"

#include <atomic>
#include <csignal>

namespace tidora::app {
namespace {

std::atomic<bool> interruptedFlag = false;

extern "C" void onInterrupt(int) {
    interruptedFlag = true;
}

}  // namespace

InterruptGuard::InterruptGuard() {
    interruptedFlag = false;
    previous_ = std::signal(SIGINT, onInterrupt);
}

InterruptGuard::~InterruptGuard() {
    std::signal(SIGINT, previous_);
}

bool InterruptGuard::interrupted() {
    return interruptedFlag;
}

}  // namespace tidora::app
