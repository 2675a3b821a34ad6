// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/clean_group_worker.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

#include "diagnostics/code_trace.h"
#include "engine/clean_group.h"
#include "stores/working_database.h"

namespace tidora::engine {

namespace {

void trace(const char* command, const QString& text) {
    diagnostics::TraceCmd(QString::fromLatin1(command), text);
}

// One step below normal, so that a long scan leaves the desktop responsive.
void lowerThisThreadsPriority() {
    // On Linux, a thread id given with PRIO_PROCESS changes only that thread's nice value, so the
    // main thread keeps its priority. The result is not checked, so if the change is refused the
    // worker simply runs at normal priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 2);
}

// Maps a trKill regime to the word shown in its trace lines. Any value outside 0 to 3 traces as
// Other.
QString killOccasion(int32_t regime) {
    switch (regime) {
        case 0:
            return QStringLiteral("Destroy");
        case 1:
            return QStringLiteral("Analyze");
        case 2:
            return QStringLiteral("Run");
        case 3:
            return QStringLiteral("Cancel");
        default:
            return QStringLiteral("Other");
    }
}

}  // namespace

// Holds a reference to the group, so the group must outlive the worker. The thread does not exist
// until Start is called.
twThread::twThread(TCleanGroup& aGroup, int32_t aRegime, int32_t aID)
    : Group(aGroup), grRegime(aRegime), ActID(aID) {}

// Joining here means that destroying the worker blocks until its body has returned.
twThread::~twThread() {
    Join();
}

// The body runs on a new thread. finished_ is set only after Execute returns, and IsWorkerDone and
// the wait loop in trKill poll that flag.
void twThread::Start() {
    thread_ = std::thread([this] {
        lowerThisThreadsPriority();
        Execute();
        finished_ = true;
    });
}

void twThread::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

// Regime 1 only analyses. Any other regime analyses and then cleans only if the analysis found
// something. Failures go through showError. At the end, Sync_AfterProcess is handed to the main
// thread unless the worker was terminated.
void twThread::Execute() {
    TCleanCollectData& run = Group.Collectdata;
    if (grRegime == 1) {
        Group.FRunProcessFlag = RunPhase::Analysis;
        // Only Analyze results below -1 count as errors; -1, zero and positive counts produce no
        // message.
        if (Group.Analyze(ActID) < -1) {
            showError(QStringLiteral("Ошибка при попытке сохранить данные анализа"));
        }
    } else {
        Group.FRunProcessFlag = RunPhase::AnalysisHalf;
        const int32_t analysed = Group.Analyze(ActID);
        // The cancel flag is tested once more here: a cancel that came after the analysis
        // half must keep the cleaning half from deleting anything.
        if (analysed > 0 && !Terminated() && !run.cExitFlag) {
            // Sync_TweenProcess is handed to the main thread between the two halves, before the
            // phase flag moves to CleaningHalf.
            Group.mainThread_.run([this] { Sync_TweenProcess(); });
            Group.FRunProcessFlag = RunPhase::CleaningHalf;
            // Only a Run result of -10 is reported, and only when the worker was not terminated
            // meanwhile.
            if (Group.Run(ActID) == -10 && !Terminated()) {
                showError(QStringLiteral("Ошибка при обращении к данным при очистке"));
            }
        } else if (analysed < -1) {
            showError(QStringLiteral("Ошибка при обращении к данным анализа"));
        }
    }
    trace("note:", QStringLiteral("twThread.Execute_after_1"));
    // Terminated is tested twice: here, and again inside the main-thread call, because trKill may
    // terminate the worker between the hand-off and the call.
    if (!Terminated()) {
        Group.mainThread_.run([this] {
            if (!Terminated()) {
                Sync_AfterProcess();
            }
        });
    }
    trace("note:", QStringLiteral("twThread.Execute_afterAll"));
}

// Builds the text on the worker thread, appends the working database's recorded failure if there
// is one, then hands Sync_Error to the main thread. The other curr* fields keep their values. At
// the defaults (code 0, regime 0), the message "x" shows as "Error  x" in an error box.
void twThread::showError(const QString& message) {
    currErrMsg = message;
    if (const auto failure = Group.ctx_.database.RunFailure()) {
        currErrMsg += QStringLiteral("\r\nОшибка рабочей базы данных: ") + failure->shownReason();
    }
    Group.mainThread_.run([this] { Sync_Error(); });
}

// startWorker sets FCloseAppSign to 1, and trCancel overwrites it with its regime. A cancel with a
// regime of zero or below therefore skips the intermediate result.
void twThread::Sync_TweenProcess() {
    if (Group.FCloseAppSign > 0) {
        Group.inner_CalcResult(false, ActID);
    }
}

// Passes true only for regime 2, the run that also cleaned.
void twThread::Sync_AfterProcess() {
    if (Group.FCloseAppSign > 0) {
        Group.Calc_AfterProcess(grRegime == 2, ActID);
    }
}

// currErrRegime picks the dialog. Below 0: a confirmation whose answer becomes
// currErrContinueFlag. 0 or 1: an error box that always clears the flag. Above 1: a yes/no
// question where "no" clears the flag and "yes" keeps its earlier value. For example, code 7,
// message "x", regime 2 asks "Error 7 x".
void twThread::Sync_Error() {
    frame::UserDialogs& dialogs = Group.ctx_.dialogs;
    QString text = QStringLiteral("Error ");
    if (currErrCode > 0) {
        text += QString::number(currErrCode);
    }
    text += QLatin1Char(' ') + currErrMsg;
    if (currErrRegime < 0) {
        currErrContinueFlag =
            dialogs.Confirm(QString::number(currErrCode) + QLatin1Char(':') + currErrMsg);
    } else if (currErrRegime <= 1) {
        dialogs.ShowError(text);
        currErrContinueFlag = false;
    } else if (!dialogs.AskYesNo(text)) {
        currErrContinueFlag = false;
    }
}

// trKill stops and joins any previous worker before the new one is made, so a group has at most
// one worker. FProcessEnabled stays false while the run's flags are reset and the thread is
// started.
bool TCleanGroup::startWorker(int32_t grRegime, int32_t actID, int32_t killRegime) {
    FCloseAppSign = 1;
    f_time_Start = tickCount();
    f_time_End = f_time_Start;
    trKill(killRegime);
    FProcessEnabled = false;
    // A cancel counts until the next run starts, never longer and never less.
    Collectdata.cExitFlag = false;
    Collectdata.cRegistryRefusalShown = false;
    // The previous run's database failure is cleared so that showError reports only failures from
    // this run.
    ctx_.database.ClearRunFailure();
    FProcessThread = std::make_unique<twThread>(*this, grRegime, actID);
    ++FProcessThreadCount;
    FProcessThread->Start();
    FProcessEnabled = true;
    return false;
}

bool TCleanGroup::trAnalyze(int32_t actID) {
    return startWorker(1, actID, 1);
}

bool TCleanGroup::trRun(int32_t actID) {
    return startWorker(2, actID, 2);
}

// True when no worker exists, or when its body has returned even though it has not yet been
// joined.
bool TCleanGroup::IsWorkerDone() const {
    return !FProcessThread || FProcessThread->Finished();
}

// Cancels the worker, waits for it, then joins and frees it. With no worker, this only switches
// FProcessEnabled off and back on. While waiting, it drains mainThread_'s queue.
void TCleanGroup::trKill(int32_t aLogRegime) {
    FProcessEnabled = false;
    if (FProcessThread) {
        trace("enter:", QStringLiteral("TCleanGroup.trKill Regime=") + killOccasion(aLogRegime));
        Collectdata.cExitFlag = true;
        FProcessThread->Terminate();
        // The worker is never given up: it stops at its next check of the cancel flag, and
        // whatever it waits for on the main thread is run here meanwhile.
        while (!FProcessThread->Finished()) {
            mainThread_.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One last drain after the body has finished runs any call the worker queued just before
        // it ended.
        mainThread_.drain();
        FProcessThread->Join();
        FProcessThread.reset();
        --FProcessThreadCount;
        trace("note:", QStringLiteral("TCleanGroup.trKill Count=%1").arg(FProcessThreadCount));
        trace("exit:", QStringLiteral("TCleanGroup.trKill Regime=") + killOccasion(aLogRegime));
    }
    FProcessEnabled = true;
}

// Shows an error through the worker's Sync_Error on the main thread and returns the user's answer
// in aContinueFlag. The incoming value is what a "yes" keeps in regimes above 1. FProcessEnabled
// is off during the dialog and then restored to its earlier value. Without a worker, nothing is
// shown and the flag is unchanged.
void TCleanGroup::trErrMessage(int32_t rg, int32_t aerrCode, const QString& aErrStr,
                               bool& aContinueFlag) {
    const bool wasEnabled = FProcessEnabled.exchange(false);
    if (twThread* worker = FProcessThread.get()) {
        worker->currErrCode = aerrCode;
        worker->currErrMsg = aErrStr;
        worker->currErrRegime = rg;
        worker->currErrContinueFlag = aContinueFlag;
        mainThread_.run([worker] { worker->Sync_Error(); });
        aContinueFlag = worker->currErrContinueFlag;
    }
    FProcessEnabled = wasEnabled;
}

// Tells the current item, if any, to cancel, then kills the worker with the Cancel regime; it
// always returns true. Here the cancel flag is set only when an item is current; otherwise trKill
// sets it only if a worker exists.
bool TCleanGroup::trCancel(int32_t aRegime) {
    // Stored before the kill so that the worker's main-thread steps, which test FCloseAppSign > 0,
    // see the new value.
    FCloseAppSign = aRegime;
    if (TbaseCleanItem* item = FCurrItem.load()) {
        FProcessEnabled = false;
        Collectdata.cExitFlag = true;
        item->CancelOperation(0);
        trace("note:",
              (FProcessThread ? QStringLiteral("TCleanGroup.trcancel - tr, CurrItem ")
                              : QStringLiteral("TCleanGroup.trcancel - (tr=nil) CurrItem ")) +
                  item->GetNameStr());
    } else {
        trace("warn:", QStringLiteral("TCleanGroup.trcancel - CurrItem Not assigned!"));
    }
    trace("note:", QStringLiteral("TCleanGroup.trcancel - beforeTerminate Thread"));
    trKill(3);
    trace("note:", QStringLiteral("TCleanGroup.trcancel - after"));
    return true;
}

}  // namespace tidora::engine
