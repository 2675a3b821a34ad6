// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/controller.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QThread>

#include <cstring>

#include "app/clean_setup.h"
#include "app/cli_session.h"
#include "app/demo_prefix.h"
#include "app/network_services.h"
#include "app/schedule_task.h"
#include "catalog/catalog_items.h"
#include "diagnostics/code_trace.h"
#include "diagnostics/date_time.h"
#include "diagnostics/interface_locale.h"
#include "diagnostics/level_checkpoints.h"
#include "engine/clean_group.h"
#include "engine/imitation_mode.h"
#include "frame/app_environment.h"
#include "frame/service_info.h"
#include "frame/single_instance.h"
#include "platform/winepfx/wine_prefix_machine.h"
#include "services/run_viewer.h"
#include "services/sys_information.h"
#include "services/uninstall_class.h"
#include "stores/history_database.h"

namespace tidora::app {

namespace {

// These are labels for LevelMark checkpoints: wLVL0 tags the ordinary start-up steps, the others
// the user type, the autorun wait, imitation, the regime, an uninstall start and a failed report
// request.
constexpr std::string_view wLVL0 = "wLVL0";
constexpr std::string_view wLVL1 = "wLVL1";
constexpr std::string_view wLVL_A = "wLVL_A";
constexpr std::string_view wLVL_Im = "wLVL_Im";
constexpr std::string_view wLVL_B = "wLVL_B";
constexpr std::string_view w_USERTYPESTR = "w_USERTYPESTR";
constexpr std::string_view wLVL_DEINSTALL = "wLVL_DEINSTALL";
constexpr std::string_view wLVL_ERR_R = "wLVL_ERR_R";

// The command line is exactly this one word, in any case.
bool onlyArgument(const std::vector<std::string>& args, const char* word) {
    // Needs exactly one argument, compared case-insensitively, so "s" counts as "S" but "S"
    // followed by anything else does not.
    return args.size() == 1 &&
           QString::fromStdString(args[0]).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

}  // namespace

THCRForm::THCRForm(frame::UserDialogs& dialogs, engine::ClipboardAccess* clipboard)
    : dialogs_(dialogs), clipboard_(clipboard) {
    // Only the intervals and handlers are set here; neither timer is started in the constructor.
    tmrProgress.setInterval(320);
    connect(&tmrProgress, &QTimer::timeout, this, [this] { tmrProgressTimer(); });
    tmrGetInformation.setInterval(200);
    connect(&tmrGetInformation, &QTimer::timeout, this, [this] { tmrGetInformationTimer(); });
}

StartOutcome THCRForm::FormCreate(const StartOptions& options, ViewFactory mainWindow,
                                  ViewFactory progressDialog, std::ostream& err) {
    // Kept for later; FormCreate itself builds only the main window.
    progressDialogFactory_ = std::move(progressDialog);
    // Start-up messages carry "tidora" rather than the command-line tool's name.
    machine_ = openPrefixMachine(options.prefix, err, "tidora");
    if (!machine_) {
        return StartOutcome::Failed;
    }
    frame::TwAppEnvironParams params = frame::tidoraAppParams();
    env_ = &frame::appCreateWithParams(params, *machine_, options.programPath, options.arguments);
    // A second start hands over to the first, which comes to the front, and ends.
    if (!env_->VerifyRepetition(std::string(), 4)) {
        const frame::TMDataHandling& guard = *env_->InstAppMsgr();
        // LockError 0 means the lock was made and another instance holds it; any other value is
        // kept for StartLockFailure and ends the start with NoLock.
        if (guard.LockError() == 0) {
            return StartOutcome::SecondInstance;
        }
        lockFailure_ = {guard.LockError(), guard.LockPath()};
        err << "tidora: the lock file " << guard.LockPath()
            << " could not be made: " << std::strerror(guard.LockError()) << '\n';
        return StartOutcome::NoLock;
    }
    diagnostics::SetTraceEnabled(false);
    catalog::SetCatalogOS(*machine_);

    diagnostics::LevelMark(wLVL0, "FormHCreate");
    f_ExitFlag = false;
    const QString prefixDir = QString::fromStdString(machine_->prefixDir());
    const QString program =
        QFileInfo(QString::fromStdString(options.programPath)).absoluteFilePath();
    const QString taskLibrary = QString::fromStdString(options.taskLibrary);
    // An uninstall start removes the scheduled task and ends without a window.
    if (env_->Regime() == frame::RunRegime::Uninstall) {
        diagnostics::LevelMark(wLVL0, "FormHCreate_bLoadSheduler_Uninstall");
        ScheduleTask task(*env_, prefixDir, program);
        QString error;
        if (task.Load(taskLibrary) && !task.Remove(error)) {
            err << "tidora: the scheduled task could not be deleted: " << error.toStdString()
                << '\n';
        }
        diagnostics::LevelMark(wLVL_DEINSTALL, "B_Exit");
        diagnostics::LevelReset();
        return StartOutcome::Ended;
    }
    frame::TwiniSettings& ini = env_->Ini();
    // "A" sets the autorun flag and "S" switches to the scheduled regime. A longer command line
    // such as "A S" does neither.
    AutoRunFlag = onlyArgument(options.arguments, "A");
    env_->SetAutoRunFlag(AutoRunFlag);
    if (onlyArgument(options.arguments, "S")) {
        env_->SetRegime(frame::RunRegime::Scheduled);
    }
    env_->SaveServiceInfoToIni(1);
    diagnostics::LevelMark(w_USERTYPESTR, env_->ServiceInfo().UserCategoryAbb());
    env_->SetBugReportCaption(
        env_->ServiceInfo().appVersionStr() + "|" + env_->ServiceInfo().UserName() + "|" +
        diagnostics::dateTimeText(QDateTime::currentDateTime(), diagnostics::interfaceLocale())
            .toStdString());
    network_ = std::make_unique<NetworkServices>(*env_, *machine_, dialogs_);
    network_->StartBugReports(QString::fromStdString(env_->BugReportCaption()));
    if (AutoRunFlag) {
        // Started at logon: the desktop settles first.
        diagnostics::LevelMark(wLVL_A, "Autorun");
        // Blocks the main thread for 4.8 s before the rest of start-up.
        QThread::msleep(4800);
    }

    diagnostics::LevelMark(wLVL0, "FormHCreate_b1");
    // Imitation is switched off before the setting is read. Writing the read value back leaves the
    // key in the ini even when it was missing.
    engine::SetImitationMode(false);
    const bool imitation = ini.ReadBool("USER", "IMIT", false);
    engine::SetImitationMode(imitation);
    if (imitation) {
        diagnostics::LevelMark(wLVL_Im, "Yes");
    }
    ini.WriteBool("USER", "IMIT", imitation);
    // The regime read from the user settings is written back and saved before the clean setup is
    // built.
    cClearRegime = UserCleanRegime(ini);
    ini.WriteInteger("USER", "CL_REGIME", static_cast<int32_t>(cClearRegime));
    ini.Save();
    // Without its history (switched off, or its file would not open) a run is not recorded
    // until the next start.
    const bool historyWanted = ini.ReadInteger("ALL", "HISTORY_REGIME", 1) > 0;
    diagnostics::LevelMark(wLVL0, "FormHCreate_b10");
    setup_ = std::make_unique<CleanSetup>(*machine_, *env_, dialogs_, clipboard_, historyWanted);
    // cHistoryRegime follows whether the history file actually opened, not the setting, so
    // History() returns null when the file failed.
    cHistoryRegime = setup_->historyOn ? 1 : 0;
    if (historyWanted && !setup_->historyOn) {
        diagnostics::LevelMark(wLVL1, "FormHCreate_NotHist");
    }
    engine::TCleanGroup& group = *setup_->group;
    group.StepModeFlag = ini.ReadBool("USER", "Step_Clean_regime", false);

    diagnostics::LevelMark(wLVL0, "FormHCreate_b11");
    // The progress record is made before the group's operation event is bound, since the event
    // handler forwards straight into it.
    FProgressRec = std::make_unique<RunProgress>(group);
    group.DoOperationEvent = [this](engine::TCleanGroup*, engine::TbaseCleanItem* item,
                                    engine::CleanOperation code, const QString& desc,
                                    double position) {
        FProgressRec->GroupProgressProc(item, code, desc, position);
    };
    group.DoAfterEvent = [this](engine::TCleanGroup*, bool aRunFlag, const QString& state,
                                const QString& size, const QString& counts,
                                const QString& duration) {
        AfterprocessProc(aRunFlag, state, size, counts, duration);
    };
    diagnostics::LevelMark(wLVL0, "FormHCreate_b_SetParams");
    group.SetParams(0);
    cExpRegime = 1;

    // In a scheduled run the regime from ScheduledCleanRegime replaces the user's and is saved
    // before the group's active states are derived from it.
    if (Regime() == frame::RunRegime::Scheduled) {
        cClearRegime = ScheduledCleanRegime(ini, cClearRegime);
        ini.WriteInteger("USER", "CL_REGIME", static_cast<int32_t>(cClearRegime));
        ini.Save();
    }
    diagnostics::LevelMark(wLVL_B, "FormHCreate_b_RS_CommRegime=" +
                                       std::to_string(static_cast<int32_t>(cClearRegime)));
    group.RenewActiveStatesFromRegime(cClearRegime);
    // The services come after the clean setup because they read tables of its working database.
    createServices();
    diagnostics::LevelMark(wLVL0, "FormHCreate_bLoadSheduler");
    schedule_ = std::make_unique<ScheduleTask>(*env_, prefixDir, program);
    // Start-up registration is skipped for the demo prefix and when the task library does not
    // load.
    if (schedule_->Load(taskLibrary) && !IsDemoPrefix(machine_->prefixDir())) {
        schedule_->RegisterAtStartUp();
    }

    diagnostics::LevelMark(wLVL0, "FormHCreate_B_CreateForms");
    // From here on, a message from another start can bring the window forward.
    env_->SetMessEvent(nullptr, [this](frame::TMessage& message, bool& continueFlag) {
        DoExt_InstanceMessage(message, continueFlag);
    });
    // A scheduled run makes no main window and does no update check; aRun starts the cleaning at
    // once. Analytics are told whether a window shows.
    if (Regime() == frame::RunRegime::Scheduled) {
        aRun();
    } else {
        view_ = mainWindow(*this);
        view_->BringToFront();
        network_->StartUpdateCheck(options.arguments);
    }
    network_->StartAnalytics(Regime() != frame::RunRegime::Scheduled);
    network_->ApplyMailParams();
    if (!network_->StartReportPageRequest()) {
        diagnostics::LevelMark(wLVL_ERR_R, "Error create req!");
    }
    diagnostics::LevelMark(wLVL0, "FormHCreate_a");
    return StartOutcome::Started;
}

THCRForm::~THCRForm() {
    diagnostics::LevelReset();
    // Set first so a late instance message no longer brings the window forward. The timers then
    // stop before the objects they read are freed.
    f_ExitFlag = true;
    tmrProgress.stop();
    tmrGetInformation.stop();
    // A late answer of the report page is dropped; the request and update threads end first.
    network_.reset();
    // The windows go first: they show what the objects below hold, and the uninstaller they wait
    // for is waited for no more.
    view_.reset();
    schedule_.reset();
    if (setup_) {
        // The group is freed ahead of the services and the rest of the setup.
        setup_->group.reset();
        diagnostics::TraceCmd(QStringLiteral("note:"), QStringLiteral("CurrCGroup.Free"));
    }
    // Runs while setup_ still exists, since freeServices resets the working database's events
    // through it.
    freeServices();
    setup_.reset();
    if (env_) {
        // The environment is freed before the machine it was created over.
        frame::appFreeEnvironment();
        env_ = nullptr;
    }
    machine_.reset();
}

void THCRForm::createServices() {
    stores::TBasedata_DM& db = setup_->db;
    diagnostics::LevelMark(wLVL0, "FormHCreate_b_cProgramViewer");
    // The program list stores its uninstall parameters into the working database's table.
    cProgList = std::make_unique<services::TUninstallClass>(*machine_, db.d_UninstallParameters);
    // Bound before the thread starts, which reads them; each runs on the main thread.
    cProgList->OnUninstall = [this](int32_t, const QString& aProgName) {
        uv_LastErr.clear();
        uv_LastProgname = aProgName;
    };
    cProgList->OnError = [this](int32_t, const QString&, const QString& aError) {
        uv_LastErr = aError;
    };
    cProgList->OnListLoaded = [this] {
        if (view_) {
            view_->SetControlsState(1);
        }
    };
    cProgList->OnBeforeListLoad = [this] {
        if (view_) {
            view_->SetControlsState(-20);
        }
    };
    diagnostics::LevelMark(wLVL0, "FormHCreate_a_cPrograms");

    diagnostics::LevelMark(wLVL0, "FormHCreate_b_cAutorunViewer");
    cAutoRunViewer = std::make_unique<services::TwRunViewer>(
        *machine_, frame::GetWindowsVersionCode(*machine_), env_->ServiceInfo().UserCatType(),
        machine_->is64Bit(), db.FDMemTable_Run);

    diagnostics::LevelMark(wLVL0, "FormHCreate_b_cSysInfo");
    cSysInfo = std::make_unique<services::TwSysInformation>(*machine_, QStringLiteral("/"));
    cSysInfo->BackInfoProc = [this](int32_t aRG) { DoSysInfoBackEvent(aRG); };
    // Collection starts now. When it calls back, DoSysInfoBackEvent starts tmrGetInformation,
    // which passes the description to the window.
    cSysInfo->trGetInfo(1);
}

// The program list, the autorun viewer, the collector, in the order they were made. Each thread is
// told to stop and joined before what it uses goes; the list's storage callbacks are cleared first.
void THCRForm::freeServices() {
    if (cProgList) {
        cProgList->ResetParameterEvents();
        if (setup_) {
            setup_->db.un_ResetEvents();
        }
        cProgList->SetBreakFlag(true);
        cProgList->Terminate();
        cProgList.reset();
    }
    cAutoRunViewer.reset();
    diagnostics::TraceCmd(QStringLiteral("note:"), QStringLiteral("cAutoRunViewer.Free"));
    cSysInfo.reset();
    diagnostics::TraceCmd(QStringLiteral("note:"), QStringLiteral("cSysInfo.Free"));
}

void THCRForm::FillServiceList(int32_t aTBIndex) {
    if (aTBIndex == 1) {
        if (!cProgList) {
            return;
        }
        // The clean group leaves the working database closed until a run; the list stores into it.
        setup_->db.ReconnectToBase(0);
        // The first visit to the tab starts the list's thread; later visits call
        // SetRepeatLoadList(false) on the thread already started.
        if (!cProgList->Started()) {
            cProgList->Start();
        } else {
            cProgList->SetRepeatLoadList(false);
        }
    } else if (cAutoRunViewer) {
        cAutoRunViewer->LoadList();
    }
}

// Both tabs are handled alike: only the program list has a break flag, and the autorun viewer is
// not stopped.
void THCRForm::BreakFillServiceLists(int32_t) {
    if (cProgList) {
        cProgList->SetBreakFlag(true);
    }
    if (view_) {
        view_->SetControlsState(1);
    }
}

void THCRForm::DoSysInfoBackEvent(int32_t) {
    // A scheduled run has no window to show the description, so the timer is not started.
    if (Regime() != frame::RunRegime::Scheduled) {
        tmrGetInformation.start();
    }
}

void THCRForm::tmrGetInformationTimer() {
    if (Regime() == frame::RunRegime::Scheduled || !cSysInfo || !view_) {
        return;
    }
    // The timer stops at its first useful tick whether or not text came, so an empty answer is not
    // asked for again until the next callback.
    tmrGetInformation.stop();
    // A machine that told nothing leaves the band and the stored description as they are.
    const QString text = cSysInfo->GetInfoString(0);
    if (text.isEmpty()) {
        return;
    }
    view_->SetCaptionDesc(text);
    env_->Ini().WriteString("SYSINFO", "DESC", text);
}

platform::Machine& THCRForm::Machine() const {
    return *machine_;
}

frame::RunRegime THCRForm::Regime() const {
    // Before the environment exists the regime reads as Normal.
    return env_ ? env_->Regime() : frame::RunRegime::Normal;
}

engine::TCleanGroup* THCRForm::CurrCGroup() const {
    return setup_ ? setup_->group.get() : nullptr;
}

stores::TBasedata_DM& THCRForm::WorkingDatabase() const {
    // Dereferences setup_ unconditionally, so it may only be called once start-up has built it.
    return setup_->db;
}

stores::THistorybaseDM* THCRForm::History() const {
    // Null either before the setup exists or when the history is off.
    return setup_ && cHistoryRegime > 0 ? &setup_->history : nullptr;
}

QString THCRForm::HistoryEntryBackup(int64_t historyId) const {
    stores::THistorybaseDM* history = History();
    return history ? history->BackupOfEntry(historyId) : QString();
}

BackupRestore THCRForm::RestoreHistoryEntryBackup(int64_t historyId) {
    stores::THistorybaseDM* history = History();
    // The history is checked first, so without one the detail is "no history" even while a run is
    // at work.
    if (!history || Running()) {
        BackupRestore refused;
        refused.status = BackupRestore::Status::Refused;
        refused.detail =
            history ? QStringLiteral("a run is at work") : QStringLiteral("no history");
        return refused;
    }
    return RestoreHistoryBackup(*machine_, *env_, *history, historyId, false);
}

bool THCRForm::ReconnectHistoryBase() {
    stores::THistorybaseDM* history = History();
    return history && history->ReConnectBase();
}

// Another start of the program handed over its command line: the window comes to the front.
void THCRForm::DoExt_InstanceMessage(frame::TMessage& aMess, bool& aCFlag) {
    // Only the instance message ID with LParam 0 is handled here. For it aCFlag is set false;
    // other messages leave the flag as it was.
    if (aMess.Msg == static_cast<uint32_t>(frame::TMDataHandling::kMessageID) &&
        aMess.LParam == 0) {
        aCFlag = false;
        if (view_ && !f_ExitFlag) {
            view_->BringToFront();
        }
    }
}

void THCRForm::closeController() {
    // closed_ makes closing happen only once, however many times it is asked. When set, onClosed
    // takes the place of quitting the application.
    if (closed_) {
        return;
    }
    closed_ = true;
    if (onClosed) {
        onClosed();
    } else {
        QCoreApplication::quit();
    }
}

}  // namespace tidora::app
