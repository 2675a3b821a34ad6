// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/uninstall_sequence.h"

#include "services/host_process.h"
#include "services/installer_product.h"

namespace tidora::services {
namespace {

// Whether the program is still registered once the machine has stored what the uninstaller
// changed; nullopt when that cannot be told.
std::optional<bool> stillRegistered(platform::Machine& machine, const ProgramSource& source,
                                    const std::function<bool()>& stopWaiting,
                                    UninstallOutcome& outcome) {
    QString& message = outcome.message;
    if (const auto settle = machine.registrySettleCommand()) {
        const HostRun run = RunHostCommand(*settle, {kSettleTimeoutMs, nullptr, stopWaiting});
        const QString program = QString::fromStdString(settle->program);
        // Whatever kept it from ending well, the registry may not be stored yet.
        QString why;
        if (!run.started) {
            why = QStringLiteral("the registry could not be checked: %1").arg(run.startError);
        } else if (run.waitStopped) {
            outcome.waitStopped = true;
            why = QStringLiteral("the registry was not checked: waiting for %1 was stopped")
                      .arg(program);
        } else if (!run.finished) {
            why = QStringLiteral(
                      "the registry could not be checked: %1 did not end (other programs "
                      "of the machine still run)")
                      .arg(program);
        } else if (run.exitCode != 0) {
            why = QStringLiteral("the registry could not be checked: %1 failed (exit code %2)")
                      .arg(program)
                      .arg(run.exitCode);
        }
        if (!why.isEmpty()) {
            message = why;
            return std::nullopt;
        }
    }
    return machine.keyExists(source.root, source.key.toStdString()) ||
           IsProductRegistered(machine, source.productCode);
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
                const auto still = stillRegistered(machine, *source, wait.stopWaiting, outcome);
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
