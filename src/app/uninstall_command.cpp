// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <cstring>
#include <optional>

#include "app/cli_commands.h"
#include "app/cli_session.h"
#include "app/interrupt_guard.h"
#include "app/program_list_load.h"
#include "app/terminal_text.h"
#include "services/uninstall_sequence.h"

namespace tidora::app {
namespace {

using services::UninstallOutcome;
using services::UninstallResult;

// Why the registry could not be read back after the uninstaller.
QString checkFailureText(const UninstallOutcome& o) {
    // Each reason gets its own sentence; for ToolNotStarted, checkCode is read as an errno value
    // through strerror.
    switch (o.checkFailure) {
        case services::CheckFailure::ToolNotStarted:
            return QStringLiteral("the registry could not be checked: %1 could not be started (%2)")
                .arg(o.checkTool, QString::fromLocal8Bit(std::strerror(o.checkCode)));
        case services::CheckFailure::WaitStopped:
            return QStringLiteral("the registry was not checked: waiting for %1 was stopped")
                .arg(o.checkTool);
        case services::CheckFailure::ToolTimedOut:
            return QStringLiteral("the registry could not be checked: %1 did not answer")
                .arg(o.checkTool);
        // ToolFailed and None leave the switch and share the exit-code message below it.
        case services::CheckFailure::ToolFailed:
        case services::CheckFailure::None:
            break;
    }
    // For example, checkTool "X" with checkCode 1 gives "the registry could not be checked: X
    // failed (exit code 1)".
    return QStringLiteral("the registry could not be checked: %1 failed (exit code %2)")
        .arg(o.checkTool)
        .arg(o.checkCode);
}

// The phrase printed after a program's name, one for each result.
QString outcomeText(const UninstallOutcome& o) {
    switch (o.result) {
        case UninstallResult::Removed:
            return QStringLiteral("removed");
        case UninstallResult::StillRegistered:
            return QStringLiteral(
                       "the uninstaller ended (exit code %1) but the program is still "
                       "installed")
                .arg(o.exitCode);
        case UninstallResult::NotStarted:
            // An errorCode of 0 leaves out the parentheses; errorCode 2 gives "not started (error
            // 2): " followed by the message.
            return (o.errorCode ? QStringLiteral("not started (error %1): ").arg(o.errorCode)
                                : QStringLiteral("not started: ")) +
                   o.message;
        case UninstallResult::Unconfirmed:
            // Joins the uninstaller's exit code with the reason the registry could not be checked
            // afterwards.
            return QStringLiteral("the uninstaller ended (exit code %1), but ").arg(o.exitCode) +
                   checkFailureText(o);
        case UninstallResult::StillRunning:
            return QStringLiteral(
                       "stopped waiting; the uninstaller (process %1) still runs, so whether the "
                       "program is removed is not known")
                .arg(o.pid);
        // NotListed, and any value outside the listed cases, falls through to "not in the list".
        case UninstallResult::NotListed:
            break;
    }
    return QStringLiteral("not in the list");
}

// Resolves every KEY to exactly one program, then runs their uninstallers in order while watching
// for Ctrl+C, and maps the outcomes to an exit code.
int runUninstall(const CliArguments& args, const CliIo& io) {
    const QStringList keys = args.arguments();
    if (keys.isEmpty()) {
        // The usage error is raised before any session is opened.
        throw UsageError("name at least one KEY (see tidora-cli programs)");
    }
    const std::unique_ptr<CliSession> session =
        CliSession::open(args.prefix(), io.programPath, true, io.err);
    if (!session) {
        return kExitFailed;
    }
    const std::unique_ptr<LoadedPrograms> programs = loadPrograms(
        session->machine(), session->userFile(session->env().AppFileName() + ".wcd"), io.err);
    if (!programs) {
        return kExitFailed;
    }
    // Every KEY is found before any uninstaller runs.
    std::vector<int64_t> ids;
    // A KEY matches a row when it equals the row's subkey name or registry path, ignoring case.
    // Rows without a source never match.
    for (const QString& key : keys) {
        std::vector<int64_t> matches;
        for (const stores::ProgramRow& row : programs->db->ProgramsView().rows) {
            const auto source = programs->list->Source(static_cast<int32_t>(row.ProgID));
            if (source && (key.compare(source->subkeyName, Qt::CaseInsensitive) == 0 ||
                           key.compare(source->regPath, Qt::CaseInsensitive) == 0)) {
                matches.push_back(row.ProgID);
            }
        }
        // A KEY with no match, or with several, stops the whole command before any uninstaller has
        // run. The KEY is escaped before it is echoed.
        if (matches.size() != 1) {
            io.err << "tidora-cli: "
                   << (matches.empty() ? "no installed program has the KEY '"
                                       : "more than one program has the KEY '")
                   << terminalText(key).toStdString() << "'; see tidora-cli programs\n";
            return kExitFailed;
        }
        // Two KEYs that name the same program (its subkey name and its path, say) add it only
        // once, in the order it was first named.
        if (std::find(ids.begin(), ids.end(), matches[0]) == ids.end()) {
            ids.push_back(matches[0]);
        }
    }
    // The first Ctrl+C starts no other uninstaller and says which one runs; a second one, or
    // SIGTERM, stops waiting for it.
    InterruptGuard interruptGuard(InterruptGuard::Termination::AsSecondCtrlC);
    std::optional<services::RunningUninstaller> running;
    size_t done = 0;
    bool told = false;
    services::UninstallWait wait;
    // Records the uninstaller that is running so stopWaiting can name it; the outcome callback
    // clears it again.
    wait.onStarted = [&](const services::RunningUninstaller& r) { running = r; };
    wait.stopWaiting = [&] {
        const int presses = InterruptGuard::presses();
        // The notice is printed once, only on the first press and only while an uninstaller runs.
        // With 3 programs and done 0, it adds that the later ones will not be uninstalled; for the
        // last program it does not.
        if (presses == 1 && running && !told) {
            told = true;
            io.err << "tidora-cli: waiting for the uninstaller of "
                   << terminalText(running->progName).toStdString() << " (process " << running->pid
                   << ") to end"
                   << (done + 1 < ids.size() ? "; the programs after it will not be uninstalled"
                                             : "")
                   << ". Press Ctrl+C again to stop waiting; the uninstaller keeps running.\n"
                   << std::flush;
        }
        // Waiting stops from the second press on.
        return presses >= 2;
    };
    // The interrupted predicate keeps further uninstallers from starting. The outcome callback
    // prints each result as soon as it arrives and flushes, so results already reached stay
    // visible if waiting is stopped later.
    const auto outcomes = services::UninstallPrograms(
        session->machine(), *programs->list, *programs->db, ids,
        args.isSet(QStringLiteral("quiet")), [] { return InterruptGuard::interrupted(); },
        [&](const UninstallOutcome& o) {
            running.reset();
            ++done;
            // The name is escaped together with the outcome text, because it comes from the
            // prefix.
            io.out << terminalText(o.name + QStringLiteral(": ") + outcomeText(o)).toStdString()
                   << '\n'
                   << std::flush;
        },
        wait);
    // A stopped wait means an uninstaller may still be running, so its outcome is not final.
    const bool waitStopped = std::any_of(outcomes.begin(), outcomes.end(),
                                         [](const UninstallOutcome& o) { return o.waitStopped; });
    // Fewer outcomes than programs means some were never started. For example, with 3 KEYs and
    // Ctrl+C during the first, there is 1 outcome, and the exit code is kExitCancelled even if
    // that program was removed.
    if (waitStopped || outcomes.size() < ids.size()) {
        io.err << "tidora-cli: cancelled"
               << (outcomes.size() < ids.size() ? "; the uninstallers not yet started were not run"
                                                : "")
               << '\n';
        return kExitCancelled;
    }
    // Without a cancellation, a single result other than Removed makes the run incomplete.
    for (const UninstallOutcome& o : outcomes) {
        if (o.result != UninstallResult::Removed) {
            return kExitIncomplete;
        }
    }
    return kExitDone;
}

}  // namespace

const CliCommand& uninstallCommand() {
    // Built once on the first call and shared by every caller.
    static const CliCommand command{
        QStringLiteral("uninstall"),
        QStringLiteral("run the uninstallers of installed programs"),
        QStringLiteral("KEY... [--quiet] [--prefix DIR]"),
        QStringLiteral(
            "Runs the uninstaller of each program named by its KEY (as 'programs' shows it), one\n"
            "after another, each to its end, under Wine for a prefix. Only a Windows program is\n"
            "started: an executable (PE) file or a .bat/.cmd batch file; a missing program is\n"
            "refused as error 2, any other (a Unix program, say) as error 193. A Windows\n"
            "Installer product (WindowsInstaller=1, its KEY a product code) is removed by\n"
            "msiexec /x {code}, with /qn under --quiet: its own command would only open the\n"
            "package's maintenance mode. A program counts as removed only when its uninstall\n"
            "key (and a product's key in the installer's product list) is gone afterwards. Exit\n"
            "code 4 when a program could not be removed.\n"
            "Ctrl+C lets the running uninstaller end, starts no other and says which one runs\n"
            "(its name and process ID). A second Ctrl+C, or SIGTERM, stops waiting for it: the\n"
            "uninstaller keeps running, its program stays listed, and the exit code is 3."),
        QStringLiteral("KEY..."),
        {prefixOption(),
         {{QStringLiteral("quiet")},
          QString(),
          QStringLiteral(
              "run the quiet uninstall command where a program has one, and msiexec with /qn")}},
        runUninstall,
    };
    return command;
}

}  // namespace tidora::app
