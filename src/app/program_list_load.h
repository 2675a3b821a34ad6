// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <ostream>

#include "app/cli_session.h"
#include "app/headless_dialogs.h"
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

// Null, with a line on err, when the working database cannot be made.
std::unique_ptr<LoadedPrograms> loadPrograms(CliSession& session, std::ostream& err);

// What the command line takes as a program's KEY: its uninstall subkey's name, or the whole
// registry path when another listed program has a subkey of the same name.
QString programKey(const LoadedPrograms& programs, int64_t progId);

}  // namespace tidora::app
