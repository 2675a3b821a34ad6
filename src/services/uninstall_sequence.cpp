// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/uninstall_sequence.h"

#include <algorithm>
#include <optional>
#include <string>

#include "helpers/reg_paths.h"
#include "services/host_process.h"
#include "services/installer_product.h"

namespace tidora::services {
namespace {

// A key whose presence says that a program is still registered.
struct RegistrationKey {
    platform::RegRoot root = platform::RegRoot::LocalMachine;
    std::string key;
};

std::vector<RegistrationKey> registrationKeys(const ProgramSource& source) {
    std::vector<RegistrationKey> keys{{source.root, source.key.toStdString()}};
    for (const QString& path : ProductKeyPaths(source.productCode)) {
        RegistrationKey product;
        QString key;
        helpers::SplitRegPath(path, product.root, key);
        product.key = key.toStdString();
        keys.push_back(product);
    }
    return keys;
}

bool anyKeyExists(const platform::Machine& machine, const std::vector<RegistrationKey>& keys) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](const RegistrationKey& k) { return machine.keyExists(k.root, k.key); });
}

// Runs a tool of the machine for the check; nullopt, with the reason in outcome, when it could
// not start or waiting for it was stopped.
std::optional<HostRun> runTool(const platform::HostCommand& command, int timeoutMs,
                               const std::function<bool()>& stopWaiting,
                               UninstallOutcome& outcome) {
    const HostRun run = RunHostCommand(command, {timeoutMs, nullptr, stopWaiting});
    outcome.checkTool = QString::fromStdString(command.program);
    if (!run.started) {
        outcome.checkFailure = CheckFailure::ToolNotStarted;
        outcome.checkCode = run.startErrno;
        return std::nullopt;
    }
    if (run.waitStopped) {
        outcome.checkFailure = CheckFailure::WaitStopped;
        outcome.waitStopped = true;
        return std::nullopt;
    }
    return run;
}

// The answer of one question to the registry the machine's programs see: whether the key exists;
// nullopt, with the reason in outcome, when there is none.
std::optional<bool> queryKey(const platform::Machine& machine, const RegistrationKey& k,
                             const std::function<bool()>& stopWaiting, UninstallOutcome& outcome) {
    const auto query = machine.keyQueryCommand(k.root, k.key);
    if (!query) {
        return machine.keyExists(k.root, k.key);
    }
    const auto run = runTool(*query, kKeyQueryTimeoutMs, stopWaiting, outcome);
    if (!run) {
        return std::nullopt;
    }
    if (!run->finished) {
        outcome.checkFailure = CheckFailure::ToolTimedOut;
        return std::nullopt;
    }
    if (run->exitCode == 0 || run->exitCode == 1) {
        return run->exitCode == 0;
    }
    outcome.checkFailure = CheckFailure::ToolFailed;
    outcome.checkCode = run->exitCode;
    return std::nullopt;
}

// Asks the registry that the programs of the machine see, which its holder has not stored yet.
std::optional<bool> askHolder(const platform::Machine& machine,
                              const std::vector<RegistrationKey>& keys,
                              const std::function<bool()>& stopWaiting, UninstallOutcome& outcome) {
    for (const RegistrationKey& k : keys) {
        const auto exists = queryKey(machine, k, stopWaiting, outcome);
        if (!exists || *exists) {
            return exists;
        }
    }
    // "No such key" is also what a tool that could not read the registry at all may answer: the
    // same question about a key every machine has tells whether the answers hold.
    const auto works =
        queryKey(machine, {platform::RegRoot::LocalMachine, "Software"}, stopWaiting, outcome);
    if (!works) {
        return std::nullopt;
    }
    if (!*works) {
        outcome.checkFailure = CheckFailure::ToolFailed;
        outcome.checkCode = 1;
        return std::nullopt;
    }
    return false;
}

// Whether the program is still registered after its uninstaller ended; nullopt when that cannot
// be told. heldBefore: another program of the machine held the registry when the uninstaller
// started, so it will not settle when the uninstaller is done.
std::optional<bool> stillRegistered(platform::Machine& machine, const ProgramSource& source,
                                    bool heldBefore, const std::function<bool()>& stopWaiting,
                                    UninstallOutcome& outcome) {
    const std::vector<RegistrationKey> keys = registrationKeys(source);
    const auto settle = heldBefore ? std::nullopt : machine.registrySettleCommand();
    if (!heldBefore && !settle) {
        return anyKeyExists(machine, keys);
    }
    if (settle) {
        const auto run = runTool(*settle, kSettleTimeoutMs, stopWaiting, outcome);
        if (!run) {
            return std::nullopt;
        }
        if (run->finished && run->exitCode != 0) {
            outcome.checkFailure = CheckFailure::ToolFailed;
            outcome.checkCode = run->exitCode;
            return std::nullopt;
        }
        if (run->finished) {
            return anyKeyExists(machine, keys);
        }
        // Another program of the machine keeps it: one started meanwhile, or one the uninstaller
        // left running.
    }
    return askHolder(machine, keys, stopWaiting, outcome);
}

}  // namespace

QString UninstallCommandFor(const ProgramSource& source, const QString& registered, bool quiet) {
    if (!source.productCode.isEmpty()) {
        return ProductRemovalCommand(source.productCode, quiet);
    }
    return quiet && !source.quietCommand.isEmpty() ? source.quietCommand : registered;
}

std::vector<UninstallOutcome> UninstallPrograms(
    platform::Machine& machine, TUninstallClass& programs, stores::TBasedata_DM& db,
    const std::vector<int64_t>& progIds, bool quiet, const std::function<bool()>& stopRequested,
    const std::function<void(const UninstallOutcome&)>& onDone, const UninstallWait& wait) {
    std::vector<UninstallOutcome> outcomes;
    programs.UErrors.clear();
    // A holder that only outlives programs that ended a moment ago goes by itself; one that is
    // still there afterwards is kept by another program, and the registry is asked instead.
    if (const auto settle = machine.registrySettleCommand(); settle && machine.registryHolder()) {
        RunHostCommand(*settle, {kLingerTimeoutMs, nullptr, wait.stopWaiting});
    }
    for (const int64_t id : progIds) {
        if (stopRequested && stopRequested()) {
            break;
        }
        UninstallOutcome outcome;
        outcome.progId = id;
        const stores::ProgramsSnapshot view = db.ProgramsView();
        const int index = view.indexOfProgId(id);
        const auto source = programs.Source(static_cast<int32_t>(id));
        if (index < 0 || !source) {
            outcome.message = QStringLiteral("not in the list");
        } else {
            const stores::ProgramRow& row = view.rows[static_cast<size_t>(index)];
            outcome.name = row.ProgName;
            const bool heldBefore = machine.registryHolder().has_value();
            const int32_t ran =
                programs.Uninstall(static_cast<int32_t>(id), row.ProgName,
                                   UninstallCommandFor(*source, row.ProgCmd, quiet), wait);
            outcome.pid = programs.LastPid();
            if (ran < 0) {
                outcome.result = UninstallResult::NotStarted;
                outcome.message = programs.CurrErrorStr();
                outcome.errorCode = programs.UErrors.back().eCode;
            } else if (ran == 0) {
                outcome.result = UninstallResult::StillRunning;
                outcome.waitStopped = true;
            } else {
                outcome.exitCode = programs.LastExitCode();
                const auto still =
                    stillRegistered(machine, *source, heldBefore, wait.stopWaiting, outcome);
                outcome.result = !still   ? UninstallResult::Unconfirmed
                                 : *still ? UninstallResult::StillRegistered
                                          : UninstallResult::Removed;
                if (outcome.result == UninstallResult::Removed && !db.DeleteProgramRow(id)) {
                    stores::TProgram gone;
                    gone.Id = static_cast<int32_t>(id);
                    db.un_DeleteProgram(gone);
                }
            }
        }
        outcomes.push_back(outcome);
        if (onDone) {
            onDone(outcome);
        }
        if (outcome.waitStopped) {
            break;
        }
    }
    return outcomes;
}

}  // namespace tidora::services
