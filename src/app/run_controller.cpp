// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/controller.h"

#include "app/clean_setup.h"
#include "app/run_report.h"
#include "engine/clean_group.h"
#include "frame/app_environment.h"
#include "stores/history_database.h"
#include "stores/statistics.h"
#include "stores/working_database.h"

namespace tidora::app {

namespace {

// The grids follow a run at most this often.
constexpr qint64 kViewRefreshMs = 2000;

QString actionNameOf(int32_t actionID) {
    switch (actionID) {
        case 1:
            return QStringLiteral("Проверка файловой системы");
        case 2:
            return QStringLiteral("Проверка реестра Windows");
        default:
            return QString();
    }
}

}  // namespace

void THCRForm::aAnalize() {
    startRun(false);
}

void THCRForm::aRun() {
    startRun(true);
}

void THCRForm::startRun(bool cleaning) {
    if (!CurrCGroup() || Running()) {
        return;
    }
    FProgressRec->Reset();
    if (Regime() == frame::RunRegime::Scheduled) {
        if (!view_) {
            view_ = progressDialogFactory_(*this);
        }
        view_->SetHomedata(cleaning ? 1 : 0, CurrCGroup()->GetCommRegimeDesc(0), 1);
        view_->BringToFront();
    } else if (view_) {
        view_->SetPositionData(FProgressRec->Current());
    }
    // The first refresh of the grids comes with the first tick: the run has emptied them.
    f_dt_Refresh.invalidate();
    tmrProgressTimer();
    tmrProgress.start();
    cleaning ? CurrCGroup()->trRun(0) : CurrCGroup()->trAnalyze(0);
}

bool THCRForm::Running() const {
    // A failed pass stays failed until the next one, which it must not hold up.
    return CurrCGroup() &&
           (engine::PassRunning(CurrCGroup()->ProcessState()) || !CurrCGroup()->IsWorkerDone());
}

void THCRForm::aCancel() {
    tmrProgress.stop();
    if (!CurrCGroup()) {
        return;
    }
    CurrCGroup()->trCancel(1);
    // A cancelled run gets no report; its grids show what it found until it stopped.
    refreshViews();
}

void THCRForm::aClose() {
    tmrProgress.stop();
    if (CurrCGroup()) {
        CurrCGroup()->trCancel(0);
    }
    closeController();
}

void THCRForm::aExit() {
    if (CurrCGroup()) {
        CurrCGroup()->trCancel(0);
    }
    closeController();
}

void THCRForm::refreshViews() {
    setup_->db.RefreshSelTables();
    if (view_) {
        view_->ViewsRefreshed();
    }
}

// The window learns of a run only here: every 320 ms the progress, every 2000 ms the grids. The
// worker's notifications only update the progress record, under its lock.
void THCRForm::tmrProgressTimer() {
    if (view_) {
        view_->SetPositionData(FProgressRec->Current());
    }
    if (Running() && (!f_dt_Refresh.isValid() || f_dt_Refresh.elapsed() > kViewRefreshMs)) {
        refreshViews();
        f_dt_Refresh.start();
    }
}

// Runs on the main thread while the worker waits for it, once a run went to its end.
void THCRForm::AfterprocessProc(bool aRunFlag, const QString& aResStateDesc,
                                const QString& AInfoSize, const QString& AInfoCounts,
                                const QString& ADeltaTimeStr) {
    engine::TCleanGroup& group = *CurrCGroup();
    FResultRec.actionName = actionNameOf(group.CurrActionID());
    FResultRec.resCode = group.GetCurrentItemState();
    FResultRec.operationName = aRunFlag ? QStringLiteral("Очистка") : QStringLiteral("Анализ");
    FResultRec.countStr =
        QStringLiteral("Выполнено: %1/%2").arg(group.CurrItemCount()).arg(group.ActiveItemsCount());
    FResultRec.runSign = group.RunProcessFlag();
    FResultRec.actionID = group.CurrActionID();
    FResultRec.StateDesc = aResStateDesc;
    FResultRec.infoSizeStr = AInfoSize;
    FResultRec.infoCountStr = AInfoCounts;
    FResultRec.operationTimeStr = ADeltaTimeStr;

    tmrProgress.stop();
    if (view_) {
        view_->SetResultData(FResultRec);
    }
    refreshViews();
    // A failed run has no report and no index; the worker showed why it failed.
    if (engine::PassFailed(group.ProcessState()) || f_ExitFlag) {
        return;
    }
    // The run's own result decides, never what an earlier run left in the other record.
    if (!RunFinished(group, aRunFlag) || cExpRegime <= 0) {
        return;
    }
    const QString version = QString::fromStdString(env_->ServiceInfo().appVersionStr());
    const RunReport report = MakeRunReport(group, setup_->statistics, aRunFlag, version);
    const CleanSetup::HistoryFailure notRecorded =
        setup_->RecordInHistory(aRunFlag, report.index, version);
    historyFailure_ = notRecorded.reason;
    if (stores::THistorybaseDM* history = History()) {
        history->ReConnectBase();
    }
    QStringList lines = report.lines;
    if (!notRecorded.isEmpty()) {
        lines.append(HistoryNotRecordedLine(notRecorded.shownReason));
    }
    if (view_) {
        view_->ShowResultReport(report.index, lines.join(QLatin1Char('\n')));
    }
}

}  // namespace tidora::app
