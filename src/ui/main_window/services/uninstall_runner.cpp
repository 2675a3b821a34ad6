// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_window/services/uninstall_runner.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>

namespace tidora::ui {

UninstallRunner::UninstallRunner(platform::Machine& machine, services::TUninstallClass& programs,
                                 stores::TBasedata_DM& db, QObject* parent)
    : QObject(parent), machine_(machine), programs_(programs), db_(db) {}

UninstallRunner::~UninstallRunner() {
    // Nothing to wait for when no loop was started or when the main thread already joined the
    // worker at its end.
    if (!worker_.joinable()) {
        return;
    }
    // Both flags are set so that no further program starts and the running uninstaller is left to
    // run on, which lets the worker end soon.
    stopWaiting();
    // The program list raises its events on the main thread and waits for them: they run here
    // until the worker ends.
    while (!done_) {
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        // Polled every 2 ms until the worker sets done_ as its last step.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker_.join();
}

void UninstallRunner::stopWaiting() {
    break_ = true;
    stopWaiting_ = true;
}

bool UninstallRunner::start(std::vector<int64_t> progIds) {
    // The worker stays joinable until the queued end call joins it, so a loop counts as running
    // until just before finished is emitted.
    if (worker_.joinable()) {
        return false;
    }
    // Flags and the current uninstaller left by an earlier loop are reset before the new worker
    // reads them.
    break_ = false;
    stopWaiting_ = false;
    done_ = false;
    current_ = {};
    worker_ = std::thread([this, ids = std::move(progIds)] {
        services::UninstallWait wait;
        wait.onStarted = [this](const services::RunningUninstaller& running) {
            QMetaObject::invokeMethod(
                this,
                [this, running] {
                    // current_ is written only in queued calls on this object's thread, where
                    // current() is read, so the worker never touches it.
                    current_ = running;
                    emit uninstallerStarted(running);
                },
                Qt::QueuedConnection);
        };
        wait.stopWaiting = [this] { return stopWaiting_.load(); };
        const auto outcomes = services::UninstallPrograms(
            machine_, programs_, db_, ids, false, [this] { return break_.load(); },
            [this](const services::UninstallOutcome& outcome) {
                QMetaObject::invokeMethod(
                    this,
                    [this, outcome] {
                        current_ = {};
                        emit programDone(outcome);
                    },
                    Qt::QueuedConnection);
            },
            wait);
        QMetaObject::invokeMethod(
            this,
            [this, outcomes] {
                // Joined on the main thread before finished is emitted, so a slot of finished sees
                // running() false and may start a new loop.
                worker_.join();
                emit finished(outcomes);
            },
            Qt::QueuedConnection);
        done_ = true;
    });
    return true;
}

}  // namespace tidora::ui
