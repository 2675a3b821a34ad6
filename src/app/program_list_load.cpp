// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/program_list_load.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace tidora::app {

std::unique_ptr<LoadedPrograms> loadPrograms(platform::Machine& machine,
                                             const QString& databaseFile, std::ostream& err) {
    auto loaded = std::make_unique<LoadedPrograms>();
    // The database takes the dialogs by reference, so they are made first; the struct declares
    // dialogs before db, so db is destroyed before the dialogs it refers to.
    loaded->dialogs = std::make_unique<HeadlessDialogs>(err);
    loaded->db = std::make_unique<stores::TBasedata_DM>(*loaded->dialogs);
    if (!loaded->db->connectToSQLite(1, databaseFile, false)) {
        err << "tidora-cli: the working database cannot be made\n";
        return nullptr;
    }
    loaded->list =
        std::make_unique<services::TUninstallClass>(machine, loaded->db->d_UninstallParameters);
    QEventLoop loop;
    // The callback is set before Start so that the list's loaded notification ends the wait. Until
    // it fires, loop.exec() keeps the main thread processing events.
    loaded->list->OnListLoaded = [&loop] { loop.quit(); };
    QElapsedTimer timer;
    timer.start();
    loaded->list->Start();
    loop.exec();
    // The count is in nanoseconds, so 1 500 000 000 becomes 1.5 seconds.
    loaded->seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    return loaded;
}

// Returns an empty string when the program has no source.
QString programKey(const LoadedPrograms& programs, int64_t progId) {
    const auto source = programs.list->Source(static_cast<int32_t>(progId));
    if (!source) {
        return {};
    }
    // Each call scans every row, so keying all programs compares every pair. The names are
    // compared without case, so "Foo" and "foo" both get their full registry path.
    for (const stores::ProgramRow& row : programs.db->ProgramsView().rows) {
        const auto other = programs.list->Source(static_cast<int32_t>(row.ProgID));
        if (row.ProgID != progId && other &&
            other->subkeyName.compare(source->subkeyName, Qt::CaseInsensitive) == 0) {
            return source->regPath;
        }
    }
    return source->subkeyName;
}

}  // namespace tidora::app
