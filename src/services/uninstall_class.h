// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "frame/main_thread_calls.h"
#include "platform/machine.h"
#include "services/program_reg_values.h"
#include "services/uninstall_errors.h"
#include "stores/program_record.h"

namespace tidora::services {

// Where a listed program was read from.
struct ProgramSource {
    platform::RegRoot root = platform::RegRoot::LocalMachine;
    QString key;           // its uninstall key below the root
    QString regPath;       // the same with the root's prefix: "HKLM\Software\...\Uninstall\App"
    QString subkeyName;    // the last part of the key
    QString quietCommand;  // QuietUninstallString; empty when there is none
    // A Windows Installer product (WindowsInstaller=1, its key named by a product code): that
    // code; empty for any other program.
    QString productCode;
};

// An uninstaller that runs.
struct RunningUninstaller {
    int32_t progId = 0;
    QString progName;
    int64_t pid = 0;  // its process on the host
};

// How the caller follows an uninstaller; every part may be left empty. Both run on the thread
// that runs the uninstaller.
struct UninstallWait {
    // Once the uninstaller runs.
    std::function<void(const RunningUninstaller&)> onStarted;
    // Asked while it runs, about every 50 ms (and while the registry settles afterwards): true
    // stops waiting for it; it runs on. The window's and the command line's "stop waiting".
    std::function<bool()> stopWaiting;
};

// The installed programs: a thread that reads the uninstall entries of the registry into the
// working database through the storage callbacks, and starts uninstallers.
//
// Threads. The list is read on the object's own thread; the events and onClearData and
// onRefreshTable run on the main thread, which the reading thread waits for. The other storage
// callbacks run on the reading thread. Stopping sets a flag the thread checks between entries;
// the destructor stops it and joins it, running what it waits for on the main thread meanwhile,
// so nothing it uses goes away while it runs.
class TUninstallClass {
public:
    TUninstallClass(platform::Machine& machine, const stores::TUninstallParameters& aLRec);
    ~TUninstallClass();
    TUninstallClass(const TUninstallClass&) = delete;
    TUninstallClass& operator=(const TUninstallClass&) = delete;

    // Starts the thread, which loads the list and then waits until RepeatLoadList is cleared.
    void Start();
    bool Started() const { return thread_.joinable(); }
    // Asks the thread to end; a running load stops at its next check.
    void Terminate();

    // Reads all programs once, on the calling thread; nothing happens while a load runs.
    void LoadList();
    // Starts the uninstaller of a command, its environment variables expanded, and waits until it
    // ends or wait.stopWaiting says to stop waiting, on the calling thread: 1 when it ended, 0
    // when waiting for it stopped (it runs on), -1 when it was not started (the reason in
    // CurrErrorStr and UErrors). Only a Windows program starts (IsWindowsProgramFile): a missing
    // one is error 2, any other error 193. The file found is what runs, under the name the machine
    // gives it (FindProgramFile), so a bare name runs the file the search found and the file
    // checked is the file started, however the system reads the command's path.
    int32_t Uninstall(int32_t aID, const QString& APrgName, const QString& aPrgCMD,
                      const UninstallWait& wait = {});

    bool IsExecuteFlag() const { return FIsExecuteFlag; }
    bool FillFlag() const { return FFillFlag; }
    bool BreakFlag() const { return FBreakFlag; }
    void SetBreakFlag(bool value) { FBreakFlag = value; }
    bool RepeatLoadList() const;
    // Clearing it starts the next load.
    void SetRepeatLoadList(bool value);
    int32_t GetDurationInSec() const { return static_cast<int32_t>(FDuration / 1000); }
    // The error of the last Uninstall call; empty when it started.
    const QString& CurrErrorStr() const { return F_CurrErrorStr; }
    // The exit code of the last uninstaller that ran; -1 when none ran, it crashed or waiting
    // for it stopped.
    int LastExitCode() const { return lastExitCode_; }
    // The host process of the last uninstaller that started; 0 when none started.
    int64_t LastPid() const { return lastPid_; }
    // Clears every storage callback but onOpenTable.
    void ResetParameterEvents();
    // Where the stored program with that ID was read from by the last load.
    std::optional<ProgramSource> Source(int32_t progId) const;

    // Failed uninstall starts since the list was last emptied.
    std::vector<TUninstallErrorRec> UErrors;

    // Bound before Start; each runs on the main thread.
    std::function<void(int32_t aID, const QString& aProgName)> OnUninstall;
    std::function<void(int32_t aID, const QString& aProgName, const QString& aError)> OnError;
    std::function<void()> OnListLoaded;
    std::function<void()> OnBeforeListLoad;
    std::function<void()> OnClearDataBeforeLoad;
    std::function<void()> AfterAddItem;

private:
    void Execute();
    bool IsStopRequested() const { return terminated_ || FBreakFlag; }
    stores::TUninstallParameters parameters() const;
    void onMain(const std::function<void()>& fn);
    void ReadDataFromReg1(const QString& aPath);
    void AddingFindIconFromReg();
    void AddProgramRecord(const stores::TProgram& aRec, const ProgramSource& source);
    // The icon an icon reference ("file,index") names, as PNG; empty when there is none.
    QByteArray iconPng(const QString& reference) const;
    void readIcon(const KeyValues& values, stores::TProgram& rec);
    void refreshEvery2s(int64_t& since);

    platform::Machine& machine_;
    mutable std::mutex parametersMutex_;
    stores::TUninstallParameters FParameters;
    std::atomic<bool> FIsExecuteFlag = false;
    std::atomic<bool> FBreakFlag = false;
    std::atomic<bool> FFillFlag = false;
    std::atomic<bool> terminated_ = false;
    std::atomic<bool> finished_ = false;
    std::atomic<int64_t> FDuration = 0;  // ms
    QString F_CurrErrorStr;
    int lastExitCode_ = -1;
    int64_t lastPid_ = 0;

    mutable std::mutex repeatMutex_;
    std::condition_variable repeatChanged_;
    bool repeatLoadList_ = false;

    mutable std::mutex sourcesMutex_;
    std::map<int32_t, ProgramSource> sources_;

    frame::MainThreadCalls mainThread_;
    std::thread thread_;
};

}  // namespace tidora::services
