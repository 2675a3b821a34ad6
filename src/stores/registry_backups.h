// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace tidora::stores {

// Where a cleaning keeps what it is about to delete from the registry.
class RegistryBackupSink {
public:
    virtual ~RegistryBackupSink() = default;
    // Writes the bytes as a new backup, complete and synced to disk when it returns. Its name,
    // or nullopt with *error saying why not.
    virtual std::optional<QString> SaveBackup(std::string_view bytes, QString* error) = 0;
};

// One backup file.
struct RegistryBackupFile {
    QString name;  // "2026-12-13_01-45-12.reg", the name the history records
    QString path;  // where this process reaches it
    QDateTime time;
    qint64 size = 0;
};

// The registry backups of the cleanings: .reg files in a folder of the user data folder, named by
// the date and time of their cleaning. Only the newest `keep` stay.
class RegistryBackups : public RegistryBackupSink {
public:
    // folder: where this process reaches the backups folder (created at the first backup).
    RegistryBackups(QString folder, int keep);

    std::optional<QString> SaveBackup(std::string_view bytes, QString* error) override;
    // Oldest first; files of other names are not backups.
    std::vector<RegistryBackupFile> List() const;
    std::optional<RegistryBackupFile> Find(const QString& name) const;
    const QString& Folder() const { return folder_; }

private:
    void prune(const QString& justWritten) const;

    QString folder_;
    int keep_;
};

}  // namespace tidora::stores
