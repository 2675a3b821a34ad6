// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/registry_rows_backup.h"

#include "engine/found_rows.h"
#include "engine/reg_row_entry.h"
#include "helpers/registry_backup.h"

namespace tidora::engine {

// The name is cleared before anything else, so every failure, and the case with nothing to save,
// leaves it empty.
platform::OpResult BackupRegistryRows(const platform::Machine& machine, stores::TBasedata_DM& db,
                                      const std::vector<int32_t>& itemIds,
                                      stores::RegistryBackupSink* sink, QString* name) {
    name->clear();
    if (sink == nullptr) {
        return platform::OpResult::failure("no folder for registry backups was given");
    }
    // Entries from all the items gather into this one backup, and SaveBackup is called at most
    // once, so a run writes at most one backup.
    helpers::RegistryBackup backup(machine);
    for (const int32_t id : itemIds) {
        FoundRowsReader reader(db, RowTable::Regs, id);
        helpers::TwCleanRecord row;
        while (reader.next(row)) {
            const RegRowEntry entry = RegRowEntryOf(id, row);
            // A whole-key row saves the key together with its subkeys. Every other row saves just
            // the one value under its key.
            if (entry.wholeKey) {
                backup.addKeyTree(entry.root, entry.key);
            } else {
                backup.addValue(entry.root, entry.key, entry.value);
            }
        }
        // A backup of some of the entries would let the cleaning delete others unsaved.
        if (reader.failed()) {
            return platform::OpResult::failure(
                "the registry entries to be deleted could not be read from the working database");
        }
    }
    // If the file format cannot hold a key name, the whole backup fails. It is not saved with that
    // key left out.
    if (!backup.unwritable().empty()) {
        return platform::OpResult::failure("a registry file cannot hold the key name \"" +
                                           backup.unwritable() + "\"");
    }
    // With nothing to save, this returns success with an empty name, and the sink is not called.
    if (backup.empty()) {
        return platform::OpResult::success();
    }
    QString error;
    // The sink returns the saved backup's name. On failure it returns no value and puts the reason
    // in error.
    const std::optional<QString> saved =
        sink->SaveBackup(platform::formatRegFile(backup.keys()), &error);
    if (!saved) {
        return platform::OpResult::failure(error.toStdString());
    }
    *name = *saved;
    return platform::OpResult::success();
}

}  // namespace tidora::engine
