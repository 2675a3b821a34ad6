// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tidora::engine {
class TCleanGroup;
}
namespace tidora::stores {
class TBasedata_DM;
class TcExpData_DM;
}  // namespace tidora::stores

namespace tidora::app {

// The report of an analysis (aRunFlag false) or cleaning that just ended: its lines, with the
// state before cleaning and the cleaning index where the report keeps their place, and the index
// (10 a clean machine down to 0; -1 when the run did not finish or the statistics give none).
struct RunReport {
    QStringList lines;
    double index = -1;
};

// The statistics must be open over the working database's result table.
RunReport MakeRunReport(engine::TCleanGroup& group, stores::TcExpData_DM& statistics, bool aRunFlag,
                        const QString& appVersion);

// The report's line that a cleaning is missing from the history, with the reason.
QString HistoryNotRecordedLine(const QString& reason);

// The entries a finished cleaning (cleaned) could not remove; 0 after an analysis.
int64_t FailedEntries(const engine::TCleanGroup& group, bool cleaned);

// Whether the run's own result says it went to its end: analysis state 3, cleaning state 7.
bool RunFinished(const engine::TCleanGroup& group, bool aRunFlag);

// Why a run failed (its pass failed: the working database could not be used), for the terminal:
// "the working database could not be used" and the database's reason; for a cleaning that
// failed in its cleaning half also that what it deleted before is not told.
QString RunFailureReason(const engine::TCleanGroup& group, const stores::TBasedata_DM& db);

}  // namespace tidora::app
