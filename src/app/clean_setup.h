// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "catalog/clean_paths.h"
#include "catalog/clean_regime.h"
#include "stores/history_database.h"
#include "stores/registry_backups.h"
#include "stores/statistics.h"
#include "stores/working_database.h"

namespace tidora::platform {
class Machine;
}
namespace tidora::frame {
class TwAppEnvironment;
class TwiniSettings;
class UserDialogs;
}  // namespace tidora::frame
namespace tidora::engine {
class ClipboardAccess;
class TCleanGroup;
}  // namespace tidora::engine

namespace tidora::app {

// The user's clean regime ("USER" / "CL_REGIME", 2 unless set); the 0 older settings hold stands
// for 4.
catalog::CleanRegime UserCleanRegime(const frame::TwiniSettings& ini);

// The data modules and the clean group as every start of Tidora builds them over a machine and
// its environment: the clean paths, the working database in the user data folder (recreated, its
// item settings kept in the settings store), the history when it is wanted and opens, the
// statistics over the per-item results, and the clean group with its items loaded.
class CleanSetup {
public:
    // The catalog's operating-system facts must be set already.
    CleanSetup(platform::Machine& machine, frame::TwAppEnvironment& env,
               frame::UserDialogs& dialogs, engine::ClipboardAccess* clipboard, bool withHistory);
    CleanSetup(const CleanSetup&) = delete;
    CleanSetup& operator=(const CleanSetup&) = delete;

    // Why the entry of a cleaning could not be written, and the same in Russian for its report.
    struct HistoryFailure {
        QString reason;
        QString shownReason;

        bool isEmpty() const { return reason.isEmpty(); }
    };
    // Writes the entry of a run that just ended into the history. Empty when it was written, or
    // when there was none to write (an analysis, an imitation, the history not wanted).
    HistoryFailure RecordInHistory(bool aRunFlag, double index, const QString& appVersion);

    catalog::TCleanPaths_DM paths;
    stores::TBasedata_DM db;
    stores::THistorybaseDM history;
    stores::RegistryBackups backups;
    stores::TcExpData_DM statistics;
    // Without a usable history runs go on; they are only not recorded, which RecordInHistory
    // reports.
    bool historyWanted = false;
    bool historyOn = false;
    // Last, so that it goes first: its worker writes into the database.
    std::unique_ptr<engine::TCleanGroup> group;
};

}  // namespace tidora::app
