// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "services/uninstall_sequence.h"

namespace tidora::ui {

// Runs the uninstallers of chosen programs one after another on a worker thread, waiting for
// each, and reports on the main thread: when one starts, after each program, and at the end. A
// break takes effect between two programs; waiting for the one that runs can be stopped, which
// leaves it running. The window never waits for an uninstaller: it only reads what is reported.
class UninstallRunner : public QObject {
    Q_OBJECT

public:
    UninstallRunner(platform::Machine& machine, services::TUninstallClass& programs,
                    stores::TBasedata_DM& db, QObject* parent = nullptr);
    // Stops waiting for a running uninstaller (it runs on) and joins the worker.
    ~UninstallRunner() override;
    UninstallRunner(const UninstallRunner&) = delete;
    UninstallRunner& operator=(const UninstallRunner&) = delete;

    // Starts the loop; false while one runs.
    bool start(std::vector<int64_t> progIds);
    bool running() const { return worker_.joinable(); }
    // No further program starts.
    void requestBreak() { break_ = true; }
    // The running uninstaller is waited for no more, and no further program starts.
    void stopWaiting();
    // The uninstaller that runs now; progId 0 when none does.
    const services::RunningUninstaller& current() const { return current_; }

signals:
    void uninstallerStarted(const services::RunningUninstaller& running);
    void programDone(const services::UninstallOutcome& outcome);
    void finished(const std::vector<services::UninstallOutcome>& outcomes);

private:
    platform::Machine& machine_;
    services::TUninstallClass& programs_;
    stores::TBasedata_DM& db_;
    std::thread worker_;
    std::atomic<bool> break_ = false;
    std::atomic<bool> stopWaiting_ = false;
    std::atomic<bool> done_ = false;
    services::RunningUninstaller current_;
};

}  // namespace tidora::ui
