// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/backup_restore.h"
#include "app/run_progress.h"
#include "app/run_view.h"
#include "catalog/clean_regime.h"
#include "frame/message_hook.h"
#include "frame/run_regime.h"

namespace tidora::platform::winepfx {
class WinePrefixMachine;
}
namespace tidora::frame {
class TwAppEnvironment;
class UserDialogs;
}  // namespace tidora::frame
namespace tidora::stores {
class TBasedata_DM;
class THistorybaseDM;
}  // namespace tidora::stores
namespace tidora::engine {
class ClipboardAccess;
class TCleanGroup;
}  // namespace tidora::engine
namespace tidora::platform {
class Machine;
}
namespace tidora::services {
class TUninstallClass;
class TwRunViewer;
class TwSysInformation;
}  // namespace tidora::services

namespace tidora::app {

class CleanSetup;
class ScheduleTask;
class NetworkServices;

// How the program was started: the prefix (--prefix DIR, else $WINEPREFIX, else ~/.wine), the
// program file, and the rest of its command line ("S" a scheduled run, "A" a start from the
// logon autorun entry, /uninstall).
struct StartOptions {
    std::optional<std::string> prefix;
    std::string programPath;
    std::vector<std::string> arguments;
    // The task library to load; empty: where the program finds it.
    std::string taskLibrary;
};

enum class StartOutcome {
    Started,         // a window shows; the event loop runs the program
    SecondInstance,  // another start runs already and was brought to the front
    Ended,           // the start had nothing to show (an uninstall start)
    Failed,          // the prefix did not open
    NoLock,          // the single-instance lock file could not be made (LockFailure says why)
};

// The program's hidden controller: builds every long-lived object in the start-up order, opens
// the main window (or, in a scheduled run, cleans at once with the progress dialog), runs the
// analyses and cleanings (their actions, the progress relay on its timer, the report and history
// after a run), brings the window to the front when the program is started again, and tears
// everything down in reverse order. All of it on the main thread.
class THCRForm : public QObject {
public:
    using ViewFactory = std::function<std::unique_ptr<RunView>(THCRForm&)>;

    // The dialogs and the clipboard must outlive the controller.
    THCRForm(frame::UserDialogs& dialogs, engine::ClipboardAccess* clipboard);
    ~THCRForm() override;
    THCRForm(const THCRForm&) = delete;
    THCRForm& operator=(const THCRForm&) = delete;

    // The start-up. mainWindow makes the main window, progressDialog the scheduled run's dialog;
    // failures go to err.
    StartOutcome FormCreate(const StartOptions& options, ViewFactory mainWindow,
                            ViewFactory progressDialog, std::ostream& err);

    // The run actions. Analysis and cleaning start the group's worker and return at once.
    void aAnalize();
    void aRun();
    void aCancel();
    // Cancel a run and close the controller, which ends the program.
    void aClose();
    void aExit();
    // What closing the controller does; the application's quit unless set.
    std::function<void()> onClosed;

    // The history page opened: its view is read again. False while the history is off.
    bool ReconnectHistoryBase();
    // The services page opened on a tab: 1 the installed programs (the list's thread starts the
    // first time and reads the list again after that), any other the autorun entries.
    void FillServiceList(int32_t aTBIndex);
    // The services page was left: a list being read stops, and the window's controls come back.
    void BreakFillServiceLists(int32_t aTBIndex);

    // Why the start's single-instance lock file could not be made (errno) and its path; error 0
    // unless the start ended with NoLock.
    struct LockFailure {
        int error = 0;
        std::string path;
    };
    const LockFailure& StartLockFailure() const { return lockFailure_; }

    engine::TCleanGroup* CurrCGroup() const;
    stores::TBasedata_DM& WorkingDatabase() const;
    // Null while the history is off (switched off, or its file could not be opened).
    stores::THistorybaseDM* History() const;
    // Why the last cleaning's history entry could not be written; empty when it was.
    const QString& HistoryFailure() const { return historyFailure_; }
    // The registry backup the cleaning of a history entry made; empty when it has none.
    QString HistoryEntryBackup(int64_t historyId) const;
    // Writes that backup back into the registry; values there again with other data stay. Refused
    // while a run is at work.
    BackupRestore RestoreHistoryEntryBackup(int64_t historyId);
    frame::UserDialogs& Dialogs() const { return dialogs_; }
    platform::Machine& Machine() const;
    // The installed programs, the autorun entries and the machine description; null before the
    // start-up built them.
    services::TUninstallClass* ProgramList() const { return cProgList.get(); }
    services::TwRunViewer* AutoRunViewer() const { return cAutoRunViewer.get(); }
    services::TwSysInformation* SysInformation() const { return cSysInfo.get(); }
    // The program whose uninstaller was started last.
    const QString& LastUninstalledName() const { return uv_LastProgname; }
    frame::TwAppEnvironment& Environment() const { return *env_; }
    RunView* View() const { return view_.get(); }
    // A run's worker is at work.
    bool Running() const;
    // The scheduled task; null before the start-up reached it.
    ScheduleTask* Schedule() const { return schedule_.get(); }
    // The report page, the update check and the mail parameters; null before the start-up.
    NetworkServices* Network() const { return network_.get(); }

private:
    void startRun(bool cleaning);
    void tmrProgressTimer();
    void refreshViews();
    void AfterprocessProc(bool aRunFlag, const QString& aResStateDesc, const QString& AInfoSize,
                          const QString& AInfoCounts, const QString& ADeltaTimeStr);
    void DoExt_InstanceMessage(frame::TMessage& aMess, bool& aCFlag);
    void closeController();
    frame::RunRegime Regime() const;
    void createServices();
    // The collector has the description: the timer hands it to the window.
    void DoSysInfoBackEvent(int32_t aRG);
    void tmrGetInformationTimer();
    void freeServices();

    frame::UserDialogs& dialogs_;
    engine::ClipboardAccess* clipboard_;
    std::unique_ptr<platform::winepfx::WinePrefixMachine> machine_;
    frame::TwAppEnvironment* env_ = nullptr;
    std::unique_ptr<CleanSetup> setup_;
    std::unique_ptr<ScheduleTask> schedule_;
    std::unique_ptr<RunProgress> FProgressRec;
    std::unique_ptr<RunView> view_;
    std::unique_ptr<NetworkServices> network_;
    ViewFactory progressDialogFactory_;
    std::unique_ptr<services::TUninstallClass> cProgList;
    std::unique_ptr<services::TwRunViewer> cAutoRunViewer;
    std::unique_ptr<services::TwSysInformation> cSysInfo;

    LockFailure lockFailure_;
    TwResultRecord FResultRec;
    QString historyFailure_;
    QTimer tmrProgress;
    QTimer tmrGetInformation;
    QString uv_LastErr;
    QString uv_LastProgname;
    QElapsedTimer f_dt_Refresh;
    bool f_ExitFlag = false;
    bool closed_ = false;
    bool AutoRunFlag = false;
    int32_t cHistoryRegime = 0;
    catalog::CleanRegime cClearRegime = catalog::CleanRegime::Optimal;
    int32_t cExpRegime = 1;
};

}  // namespace tidora::app
