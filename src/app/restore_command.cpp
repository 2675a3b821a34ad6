// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QFileInfo>

#include "app/backup_restore.h"
#include "app/cli_commands.h"
#include "app/cli_session.h"
#include "app/terminal_text.h"

namespace tidora::app {

namespace {

// A key is shown by its path alone. A value is shown as key: "name", and an empty value name is
// printed as "(default value)".
std::string shown(const helpers::RestoredEntry& e) {
    if (!e.isValue) {
        return terminalText(e.key);
    }
    return terminalText(e.key + ": " +
                        (e.value.empty() ? std::string("(default value)") : '"' + e.value + '"'));
}

// A backup by the name 'backups' lists, else a .reg file by its path.
std::optional<stores::RegistryBackupFile> findBackup(const stores::RegistryBackups& backups,
                                                     const QString& given) {
    // A name that 'backups' lists wins over a file path with the same text.
    if (auto listed = backups.Find(given)) {
        return listed;
    }
    const QFileInfo file(given);
    // Missing paths and directories both end here as not found.
    if (!file.isFile()) {
        return std::nullopt;
    }
    // A file given by path is described the way a listed backup is: its file name, path,
    // modification time and size.
    return stores::RegistryBackupFile{file.fileName(), file.filePath(), file.lastModified(),
                                      file.size()};
}

int runRestore(const CliArguments& args, const CliIo& io) {
    const QStringList words = args.arguments();
    // Exactly one word is taken. None or several throw UsageError with a hint, before any session
    // is opened.
    if (words.size() != 1) {
        throw UsageError(words.isEmpty() ? "which backup? ('tidora-cli backups' lists them)"
                                         : "one backup at a time");
    }
    const bool force = args.isSet(QStringLiteral("force"));
    const std::unique_ptr<CliSession> session =
        CliSession::open(args.prefix(), io.programPath, true, io.err);
    if (!session) {
        return kExitFailed;
    }
    const auto backup = findBackup(RegistryBackupsOf(session->env()), words.first());
    if (!backup) {
        io.err << "tidora-cli: no backup named " << terminalText(words.first()).toStdString()
               << " ('tidora-cli backups' lists them)\n";
        return kExitFailed;
    }
    const BackupRestore result = RestoreRegistryBackup(session->machine(), *backup, force);
    using Status = BackupRestore::Status;
    // On these two statuses the report is not printed, and the detail text explains why. Any other
    // status goes on to print the report.
    if (result.status == Status::Unreadable || result.status == Status::Refused) {
        io.err << "tidora-cli: " << terminalText(backup->name).toStdString()
               << " was not restored: " << terminalText(result.detail).toStdString() << '\n';
        return kExitFailed;
    }
    const helpers::RegistryRestoreReport& r = result.report;
    // Entries already present are only counted. Restored, skipped and failed entries are then
    // listed one per line.
    io.out << "Restored from " << terminalText(backup->name).toStdString() << ": "
           << r.restored.size() << " keys and values written back, " << r.unchanged.size()
           << " there already, " << r.skipped.size() << " skipped, " << r.failed.size()
           << " failed.\n";
    for (const helpers::RestoredEntry& e : r.restored) {
        io.out << "  restored  " << shown(e) << '\n';
    }
    for (const helpers::RestoredEntry& e : r.skipped) {
        // Each skipped entry carries its reason and the reminder that --force would overwrite it.
        io.out << "  skipped   " << shown(e) << " (" << terminalText(e.reason)
               << "; --force overwrites it)\n";
    }
    for (const helpers::RestoredEntry& e : r.failed) {
        io.out << "  failed    " << shown(e) << " (" << terminalText(e.reason) << ")\n";
    }
    // A partial restore exits with kExitIncomplete. When the report's result holds an error, that
    // error is written to err first.
    if (result.status == Status::Partly) {
        if (!r.result) {
            io.err << "tidora-cli: " << terminalText(r.result.error()) << '\n';
        }
        return kExitIncomplete;
    }
    return kExitDone;
}

}  // namespace

// Built once, as in the other commands. The force option takes no value and only sets the
// overwrite flag that runRestore reads.
const CliCommand& restoreCommand() {
    static const CliCommand command{
        QStringLiteral("restore"),
        QStringLiteral("put the registry entries of a backup back"),
        QStringLiteral("BACKUP [--prefix DIR] [--force]"),
        QStringLiteral(
            "Writes the keys and values of a registry backup back into the prefix's registry:\n"
            "BACKUP is a name 'tidora-cli backups' lists, or the path of a .reg file. A value\n"
            "that exists again with other data is left as it is and reported as skipped, unless\n"
            "--force; what is there already is not written again, so restoring twice changes\n"
            "nothing the second time. Refused while the prefix's wineserver runs, and while\n"
            "Tidora runs for the same user. Skipped or failed entries make the exit code 4."),
        QStringLiteral("BACKUP"),
        {prefixOption(),
         {{QStringLiteral("force")},
          QString(),
          QStringLiteral("overwrite values that exist again with other data")}},
        runRestore,
    };
    return command;
}

}  // namespace tidora::app
