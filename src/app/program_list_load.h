// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <ostream>

#include "app/headless_dialogs.h"
#include "platform/machine.h"
#include "services/uninstall_class.h"
#include "stores/working_database.h"

namespace tidora::app {

// The installed programs read into a new working database, as the window's programs page reads
// them: on the list's own thread, the main thread running its events meanwhile.
struct LoadedPrograms {
    std::unique_ptr<HeadlessDialogs> dialogs;
    std::unique_ptr<stores::TBasedata_DM> db;
    std::unique_ptr<services::TUninstallClass> list;
    double seconds = 0;  // how long reading the list took
};

// The programs of the machine read into a working database made anew at databaseFile
// (stores::kInMemoryDatabase for one that leaves nothing on disk). Null, with a line on err, when
// it cannot be made.
std::unique_ptr<LoadedPrograms> loadPrograms(platform::Machine& machine,
                                             const QString& databaseFile, std::ostream& err);

// What the command line takes as a program's KEY: its uninstall subkey's name, or the whole
// registry path when another listed program has a subkey of the same name.
QString programKey(const LoadedPrograms& programs, int64_t progId);

}  // namespace tidora::app
