// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>

#include "helpers/registry_restore.h"
#include "platform/machine.h"
#include "stores/registry_backups.h"

namespace tidora::frame {
class TwAppEnvironment;
}
namespace tidora::stores {
class THistorybaseDM;
}

namespace tidora::app {

// The registry backups of the user data folder ("backups" in it), keeping the newest number of
// them the settings ask for (ALL, REG_BACKUPS; 30 unless set, at least 1).
stores::RegistryBackups RegistryBackupsOf(frame::TwAppEnvironment& env);

// What restoring a backup did.
struct BackupRestore {
    enum class Status {
        Done,        // everything is back (restored, or there already)
        Partly,      // some entries were skipped or failed (the report says which and why)
        NoBackup,    // the history entry has no backup, or its file is gone
        Unreadable,  // the file cannot be read or is no registry file (detail says where)
        Refused,     // the registry cannot be changed now (detail says why); nothing changed
    };
    Status status = Status::Done;
    QString backup;  // the backup's name
    QString detail;
    helpers::RegistryRestoreReport report;
};

// Writes a backup file's keys and values back (see RestoreRegistryKeys).
BackupRestore RestoreRegistryBackup(platform::Machine& machine,
                                    const stores::RegistryBackupFile& backup, bool force);

// Restores the registry backup the history entry with this ID recorded: what the History page
// offers for a cleaning. Values that exist again with other data stay unless force.
BackupRestore RestoreHistoryBackup(platform::Machine& machine, frame::TwAppEnvironment& env,
                                   stores::THistorybaseDM& history, int64_t historyId, bool force);

}  // namespace tidora::app
