// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/run_report.h"

#include "engine/clean_group.h"
#include "stores/history_texts.h"
#include "stores/report_lines.h"
#include "stores/statistics.h"
#include "stores/working_database.h"

namespace tidora::app {

// Nothing is prefixed before the leading space, so the line keeps that space as written.
QString HistoryNotRecordedLine(const QString& reason) {
    return QStringLiteral(" Очистка не записана в историю: ") + reason;
}

int64_t FailedEntries(const engine::TCleanGroup& group, bool cleaned) {
    // A finished cleaning reports its file-system and registry failures separately, and they are
    // summed here; with cleaned false the result is 0 whatever RunResult holds.
    return cleaned ? group.RunResult().FilesFailed + group.RunResult().RegFailed : 0;
}

QString RunFailureReason(const engine::TCleanGroup& group, const stores::TBasedata_DM& db) {
    QString reason = QStringLiteral("the working database could not be used");
    // The database's message is appended only when it reports a failure, e.g. "locked" gives "the
    // working database could not be used: locked".
    if (const auto failure = db.RunFailure()) {
        reason += QStringLiteral(": ") + failure->message();
    }
    if (group.ProcessState() == engine::PassState::CleaningFailed) {
        reason += QStringLiteral(
            "; what the cleaning deleted before is neither reported nor "
            "recorded in the history");
    }
    return reason;
}

bool RunFinished(const engine::TCleanGroup& group, bool aRunFlag) {
    // Each kind of run is judged by its own result record, so a finished analysis before a
    // cleaning does not count as a finished cleaning.
    return aRunFlag ? group.RunResult().State == catalog::ItemState::CleaningFinished
                    : group.AnalyzeResult().State == catalog::ItemState::AnalysisFinished;
}

RunReport MakeRunReport(engine::TCleanGroup& group, stores::TcExpData_DM& statistics, bool aRunFlag,
                        const QString& appVersion) {
    RunReport report;
    group.FormatCalcResult(1, aRunFlag, appVersion, &report.lines, 1);
    // Statistics are copied and the index computed only for a finished run; otherwise the index
    // stays -1.
    if (RunFinished(group, aRunFlag)) {
        statistics.CopyResData(aRunFlag);
        const double coefficient = statistics.CalcKoeffs(0);
        // A negative coefficient leaves the index at -1; otherwise 0 gives 10, 0.25 gives 7.5 and
        // 1 gives 0.
        if (coefficient >= 0) {
            report.index = (1 - coefficient) * 10;
        }
    }
    // The index lines are written even for -1, with whatever grade text GetCleanGradeText returns
    // for it.
    stores::PutCleanIndexLines(report.lines, report.index, stores::GetCleanGradeText(report.index));
    return report;
}

}  // namespace tidora::app
