// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/machine.h"
#include "services/uninstall_class.h"
#include "stores/working_database.h"

namespace tidora::services {

enum class UninstallResult {
    Removed,          // the uninstaller ended and the program's registration is gone
    StillRegistered,  // it ended, but the program is still registered (cancelled, or it failed)
    NotStarted,       // it could not be started
    Unconfirmed,      // it ended, but the registry could not be read back to check
    StillRunning,     // waiting for it was stopped: it runs on, and whether it removes is unknown
    NotListed,        // no such program in the list
};

// Why the registry could not be read back after an uninstaller.
enum class CheckFailure {
    None,
    ToolNotStarted,  // the machine's tool could not be started (checkCode: the errno)
    WaitStopped,     // waiting for the tool was stopped
    ToolTimedOut,    // the tool gave no answer in time
    ToolFailed,      // the tool failed (checkCode: its exit code)
};

struct UninstallOutcome {
    int64_t progId = 0;
    QString name;
    UninstallResult result = UninstallResult::NotListed;
    int exitCode = -1;
    int errorCode = 0;  // why it did not start, as the system numbers it (2: no such file)
    QString message;    // the same as the system says it
    int64_t pid = 0;    // the uninstaller's host process; 0 when none started
    // Waiting was stopped: for the uninstaller (StillRunning) or for the registry to settle
    // after it (Unconfirmed).
    bool waitStopped = false;
    // Unconfirmed: why, and the tool of the machine that was asked (wineserver, wine).
    CheckFailure checkFailure = CheckFailure::None;
    QString checkTool;
    int checkCode = 0;
};

// How long the machine's registry may take to settle after an uninstaller ended, while nothing
// else of the machine held it before; after that it is asked instead.
inline constexpr int kSettleTimeoutMs = 60000;
// How long one question about a key may take.
inline constexpr int kKeyQueryTimeoutMs = 30000;
// How long a registry holder that no program keeps any more may take to end by itself (Wine's
// server outlives its last program by three seconds).
inline constexpr int kLingerTimeoutMs = 5000;

// The command that uninstalls a listed program whose UninstallString is registered: for a
// Windows Installer product its removal by msiexec (ProductRemovalCommand), else with quiet the
// entry's QuietUninstallString where it has one, else registered.
QString UninstallCommandFor(const ProgramSource& source, const QString& registered, bool quiet);

// Runs the uninstallers of the programs with these IDs one after another, each to its end, on
// the calling thread, each with UninstallCommandFor. A program's row leaves the list only when,
// once the uninstaller ended, its uninstall key is gone, and for a Windows Installer product its
// product keys too (ProductKeyPaths). Where no other program of the machine held the registry
// before the uninstaller started, it is read once the registry settled; where one did (a
// program of the prefix keeps its wineserver up), or the registry does not settle, the registry
// those programs see is asked at once (Machine::keyQueryCommand). A holder found at the start is
// given kLingerTimeoutMs to end by itself first. stopRequested is asked before
// each program; onDone after each. wait follows each uninstaller (TUninstallClass::Uninstall)
// and each check; once waiting was stopped, no other program runs.
std::vector<UninstallOutcome> UninstallPrograms(
    platform::Machine& machine, TUninstallClass& programs, stores::TBasedata_DM& db,
    const std::vector<int64_t>& progIds, bool quiet, const std::function<bool()>& stopRequested,
    const std::function<void(const UninstallOutcome&)>& onDone, const UninstallWait& wait = {});

}  // namespace tidora::services
