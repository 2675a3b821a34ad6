// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/backup_restore.h"

#include <QFile>

#include "frame/app_environment.h"
#include "platform/reg_file.h"
#include "stores/history_database.h"

namespace tidora::app {
namespace {

// Far above any backup of a cleaning; a larger file is not one of them.
constexpr qint64 kMaxBackupBytes = qint64{256} << 20;

}  // namespace

// The folder is UserLocalPath with "backups" appended directly, so that path has to end with a
// separator. The number of backups kept is REG_BACKUPS in section ALL, 30 when unset.
stores::RegistryBackups RegistryBackupsOf(frame::TwAppEnvironment& env) {
    return stores::RegistryBackups(
        QString::fromStdString(env.UserLocalPath()) + QStringLiteral("backups"),
        env.Ini().ReadInteger("ALL", "REG_BACKUPS", 30));
}

BackupRestore RestoreRegistryBackup(platform::Machine& machine,
                                    const stores::RegistryBackupFile& backup, bool force) {
    BackupRestore result;
    result.backup = backup.name;
    QFile file(backup.path);
    // Every failure before the restore gives Unreadable, with the file's path at the start of
    // detail.
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = BackupRestore::Status::Unreadable;
        result.detail = backup.path + QStringLiteral(": ") + file.errorString();
        return result;
    }
    // Checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kMaxBackupBytes) {
        result.status = BackupRestore::Status::Unreadable;
        result.detail = backup.path + QStringLiteral(": too large for a registry backup");
        return result;
    }
    const QByteArray bytes = file.readAll();
    std::string error;
    const auto keys =
        platform::parseRegFile(std::string_view(bytes.constData(), bytes.size()), &error);
    if (!keys) {
        result.status = BackupRestore::Status::Unreadable;
        result.detail = backup.path + QStringLiteral(": ") + QString::fromStdString(error);
        return result;
    }
    // Refused when the report failed having restored and failed nothing; Partly when it failed
    // after doing something, or when anything was skipped or failed. For example, a successful
    // report with 3 restored and 1 skipped is Partly; otherwise the status stays Done.
    result.report = helpers::RestoreRegistryKeys(machine, *keys, force);
    if (!result.report.result && result.report.restored.empty() && result.report.failed.empty()) {
        result.status = BackupRestore::Status::Refused;
    } else if (!result.report.result || !result.report.skipped.empty() ||
               !result.report.failed.empty()) {
        result.status = BackupRestore::Status::Partly;
    }
    result.detail = QString::fromStdString(result.report.result.error());
    return result;
}

BackupRestore RestoreHistoryBackup(platform::Machine& machine, frame::TwAppEnvironment& env,
                                   stores::THistorybaseDM& history, int64_t historyId, bool force) {
    // An empty name means the history entry recorded no backup. A name that Find cannot resolve
    // means the file has gone, so the two cases get different details.
    const QString name = history.BackupOfEntry(historyId);
    const auto backup = name.isEmpty() ? std::nullopt : RegistryBackupsOf(env).Find(name);
    if (!backup) {
        BackupRestore result;
        result.status = BackupRestore::Status::NoBackup;
        result.backup = name;
        result.detail =
            name.isEmpty()
                ? QStringLiteral("history entry %1 has no registry backup").arg(historyId)
                : QStringLiteral("the registry backup %1 is gone").arg(name);
        return result;
    }
    return RestoreRegistryBackup(machine, *backup, force);
}

}  // namespace tidora::app
