#include <algorithm>

#include "app/cli_commands.h"
#include "app/interrupt_guard.h"
#include "app/program_list_load.h"
#include "services/uninstall_sequence.h"

namespace tidora::app {
namespace {

using services::TUninstallOutcome;
using services::TUninstallResult;

QString outcomeText(const TUninstallOutcome& o) {
    switch (o.result) {
        case TUninstallResult::Removed:
            return QStringLiteral("removed");
        case TUninstallResult::StillRegistered:
            return QStringLiteral(
                       "the uninstaller ended (exit code %1) but the program is still "
                       "installed")
                .arg(o.exitCode);
        case TUninstallResult::NotStarted:
            return (o.errorCode ? QStringLiteral("not started (error %1): ").arg(o.errorCode)
                                : QStringLiteral("not started: ")) +
                   o.message;
        case TUninstallResult::Unconfirmed:
            return QStringLiteral("the uninstaller ended (exit code %1), but ").arg(o.exitCode) +
                   o.message;
        case TUninstallResult::NotListed:
            break;
    }
    return QStringLiteral("not in the list");
}

int runUninstall(const CliArguments& args, const CliIo& io) {
    const QStringList keys = args.arguments();
    if (keys.isEmpty()) {
        throw UsageError("name at least one KEY (see tidora-cli programs)");
    }
    const std::unique_ptr<CliSession> session =
        CliSession::open(args.prefix(), io.programPath, true, io.err);
    if (!session) {
        return kExitFailed;
    }
    const std::unique_ptr<LoadedPrograms> programs = loadPrograms(*session, io.err);
    if (!programs) {
        return kExitFailed;
    }
    // Every KEY is found before any uninstaller runs.
    std::vector<int64_t> ids;
    for (const QString& key : keys) {
        std::vector<int64_t> matches;
        for (const stores::TProgramRow& row : programs->db->ProgramsView().rows) {
            const auto source = programs->list->Source(static_cast<int32_t>(row.ProgID));
            if (source && (key.compare(source->subkeyName, Qt::CaseInsensitive) == 0 ||
                           key.compare(source->regPath, Qt::CaseInsensitive) == 0)) {
                matches.push_back(row.ProgID);
            }
        }
        if (matches.size() != 1) {
            io.err << "tidora-cli: "
                   << (matches.empty() ? "no installed program has the KEY '"
                                       : "more than one program has the KEY '")
                   << key.toStdString() << "'; see tidora-cli programs\n";
            return kExitFailed;
        }
        if (std::find(ids.begin(), ids.end(), matches[0]) == ids.end()) {
            ids.push_back(matches[0]);
        }
    }
    InterruptGuard interruptGuard;
    const auto outcomes = services::UninstallPrograms(
        session->machine(), *programs->list, *programs->db, ids,
        args.isSet(QStringLiteral("quiet")), [] { return InterruptGuard::interrupted(); },
        [&](const TUninstallOutcome& o) {
            io.out << (o.name + QStringLiteral(": ") + outcomeText(o)).toStdString() << '\n'
                   << std::flush;
        });
    if (outcomes.size() < ids.size()) {
        io.err << "tidora-cli: cancelled; the uninstallers not yet started were not run\n";
        return kExitCancelled;
    }
    for (const TUninstallOutcome& o : outcomes) {
        if (o.result != TUninstallResult::Removed) {
            return kExitIncomplete;
        }
    }
    return kExitDone;
}

}  // namespace

const CliCommand& uninstallCommand() {
    static const CliCommand command{
        QStringLiteral("uninstall"),
        QStringLiteral("run the uninstallers of installed programs"),
        QStringLiteral("KEY... [--quiet] [--prefix DIR]"),
        QStringLiteral(
            "Runs the uninstaller of each program named by its KEY (as 'programs' shows it), one\n"
            "after another, each to its end, under Wine for a prefix. A program counts as removed\n"
            "only when its uninstall key is gone afterwards. Exit code 4 when a program could\n"
            "not be removed; Ctrl+C lets the running uninstaller end and starts no other."),
        QStringLiteral("KEY..."),
        {prefixOption(),
         {{QStringLiteral("quiet")},
          QString(),
          QStringLiteral("run the quiet uninstall command where a program has one")}},
        runUninstall,
    };
    return command;
}

}  // namespace tidora::app
