#pragma once

namespace tidora::app {

// While it lives, Ctrl+C asks the work to stop at a safe point instead of killing the process
// in the middle of a deletion or an uninstallation.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // Ctrl+C was pressed since the guard was made.
    static bool interrupted();

private:
    void (*previous_)(int);
};

}  // namespace tidora::app
