// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/main_thread_calls.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace tidora::frame {

// Clearing the shared target lets a drain that is still queued after destruction see null and do
// nothing.
MainThreadCalls::~MainThreadCalls() {
    *self_ = nullptr;
}

bool MainThreadCalls::onMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void MainThreadCalls::run(const std::function<void()>& fn) {
    if (onMainThread()) {
        fn();
        return;
    }
    // The Call is shared between pending_ and this frame, so done stays readable after drain has
    // popped it.
    auto call = std::make_shared<Call>();
    call->fn = fn;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(call);
    }
    std::weak_ptr<MainThreadCalls*> weak = self_;
    // Each run queues one drain. A drain may run the calls of several runs, and the later drains
    // then find the queue empty.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
            if (const auto self = weak.lock(); self && *self) {
                (*self)->drain();
            }
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    // The predicate is checked under the same mutex that guards done, so a notify that comes
    // before the wait is not lost.
    doneSignal_.wait(lock, [&] { return call->done; });
}

void MainThreadCalls::drain() {
    for (;;) {
        std::shared_ptr<Call> call;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) {
                return;
            }
            call = pending_.front();
            pending_.pop_front();
        }
        // The call runs outside the lock, so workers can keep queueing while it runs.
        call->fn();
        {
            std::lock_guard lock(mutex_);
            call->done = true;
        }
        doneSignal_.notify_all();
    }
}

}  // namespace tidora::frame
