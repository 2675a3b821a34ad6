// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/uninstall_class.h"

#include <QElapsedTimer>

#include <chrono>

#include "helpers/file_checks.h"
#include "helpers/missing_file.h"
#include "helpers/path_vars.h"
#include "helpers/program_lookup.h"
#include "helpers/reg_paths.h"
#include "services/host_process.h"
#include "services/icon_png.h"
#include "services/icon_reference.h"
#include "services/installer_product.h"
#include "services/uninstall_command.h"

namespace tidora::services {
namespace {

// The keys are read in this order, so the Wow6432Node entries come first, then the machine's
// native ones, then the user's.
const QString kUninstallKeys[] = {
    QStringLiteral("HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"),
    QStringLiteral("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"),
    QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"),
};
// The shortest time between the table refreshes made by refreshEvery2s.
constexpr int64_t kRefreshIntervalMs = 2000;
// 2 is the system's file-not-found code, reported when the uninstaller cannot be found.
constexpr int32_t kFileNotFound = 2;
constexpr int32_t kBadExeFormat = 193;  // ERROR_BAD_EXE_FORMAT

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whether a program path names a place where the system looks for a file: a bare name (searched
// for) or a local absolute path. A relative path, a Unix path or a network path is none.
bool isLookedFor(const platform::Machine& machine, const QString& program) {
    // A bare name counts because the system searches for it. A path with a folder counts only when
    // the machine takes it as local.
    return !helpers::HasFolderPart(program) || machine.localPath(program.toStdString());
}

}  // namespace

TUninstallClass::TUninstallClass(platform::Machine& machine,
                                 const stores::TUninstallParameters& aLRec)
    : machine_(machine), FParameters(aLRec) {}

TUninstallClass::~TUninstallClass() {
    // Terminate wakes Execute from its wait and raises the stop flags, so a load in progress can
    // end.
    Terminate();
    if (!thread_.joinable()) {
        return;
    }
    // The thread may wait for a call onto this (the main) thread: run those until it ends.
    while (!finished_) {
        mainThread_.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    mainThread_.drain();
    thread_.join();
}

void TUninstallClass::Start() {
    // A second Start while the thread exists does nothing. The list is loaded again only through
    // SetRepeatLoadList.
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { Execute(); });
    }
}

void TUninstallClass::Terminate() {
    {
        // Both flags change under the mutex that Execute's wait uses, so the wake-up cannot be
        // lost between its check and its sleep.
        std::lock_guard lock(repeatMutex_);
        terminated_ = true;
        FBreakFlag = true;
    }
    repeatChanged_.notify_all();
}

bool TUninstallClass::RepeatLoadList() const {
    std::lock_guard lock(repeatMutex_);
    return repeatLoadList_;
}

void TUninstallClass::SetRepeatLoadList(bool value) {
    {
        std::lock_guard lock(repeatMutex_);
        repeatLoadList_ = value;
    }
    repeatChanged_.notify_all();
}

void TUninstallClass::Execute() {
    // Each pass loads once, sets repeatLoadList_, and sleeps until SetRepeatLoadList(false) clears
    // it or Terminate runs. Clearing the flag is how a caller asks for another load.
    while (!terminated_) {
        FIsExecuteFlag = false;
        // The stop flag is lowered on every pass, so a stop that ended the last load does not end
        // the next one at once.
        FBreakFlag = false;
        FFillFlag = false;
        LoadList();
        std::unique_lock lock(repeatMutex_);
        repeatLoadList_ = true;
        repeatChanged_.wait(lock, [this] { return !repeatLoadList_ || terminated_; });
    }
    finished_ = true;
}

stores::TUninstallParameters TUninstallClass::parameters() const {
    std::lock_guard lock(parametersMutex_);
    // A copy is returned, so the handlers are called without holding the lock.
    return FParameters;
}

void TUninstallClass::ResetParameterEvents() {
    std::lock_guard lock(parametersMutex_);
    // Everything except the open-table handler is reset, and sysFlag is set back to true.
    const stores::NotifyEvent opened = FParameters.onOpenTable;
    FParameters = stores::TUninstallParameters{};
    FParameters.sysFlag = true;
    FParameters.onOpenTable = opened;
}

void TUninstallClass::onMain(const std::function<void()>& fn) {
    if (fn) {
        mainThread_.run(fn);
    }
}

std::optional<ProgramSource> TUninstallClass::Source(int32_t progId) const {
    std::lock_guard lock(sourcesMutex_);
    const auto found = sources_.find(progId);
    return found == sources_.end() ? std::nullopt : std::optional(found->second);
}

void TUninstallClass::LoadList() {
    // exchange makes a second concurrent call return at once instead of loading twice.
    if (FIsExecuteFlag.exchange(true)) {
        return;
    }
    onMain(OnBeforeListLoad);
    const int64_t started = nowMs();
    // The table is cleared and sources_ emptied together before reading, because sources are keyed
    // by row Id.
    onMain(parameters().onClearData);
    {
        std::lock_guard lock(sourcesMutex_);
        sources_.clear();
    }
    for (const QString& key : kUninstallKeys) {
        if (!IsStopRequested()) {
            ReadDataFromReg1(key);
        }
    }
    // The table is refreshed after the uninstall keys and again after the installer icons, so rows
    // appear before the slower icon pass.
    onMain(parameters().onRefreshTable);
    if (!IsStopRequested()) {
        AddingFindIconFromReg();
        if (!IsStopRequested()) {
            onMain(parameters().onRefreshTable);
        }
    }
    FDuration = nowMs() - started;
    // The window's enable rules read these flags when it hears the list loaded, so they say so
    // first: raised before them, the end of the load looked like a load still running.
    const bool completed = !IsStopRequested();
    FFillFlag = completed;
    FIsExecuteFlag = false;
    if (completed) {
        onMain(OnListLoaded);
    }
}

void TUninstallClass::refreshEvery2s(int64_t& since) {
    // Refreshes happen at most once per 2000 ms. With one entry every 300 ms, the seventh entry,
    // at 2100 ms, is the first to refresh.
    if (!IsStopRequested() && nowMs() - since > kRefreshIntervalMs) {
        onMain(parameters().onRefreshTable);
        since = nowMs();
    }
}

QByteArray TUninstallClass::iconPng(const QString& reference) const {
    // A reference with no file gives an empty result, which the callers treat as no icon.
    const IconReference ref = ParseIconReference(machine_, reference);
    const auto icon = ref.file.isEmpty()
                          ? std::nullopt
                          : machine_.fileIcon(ref.file.toStdString(), ref.index, kProgramIconSize);
    return icon ? IconToPng(*icon) : QByteArray();
}

void TUninstallClass::readIcon(const KeyValues& values, stores::TProgram& rec) {
    // The default icon is used when DisplayIcon is blank, when a stop was requested, or when the
    // icon could not be read. prgIconSign is 1 for the program's own icon and 0 for the default.
    const QString displayIcon = ReadProgRegText(values, QStringLiteral("DisplayIcon"), {});
    if (!displayIcon.trimmed().isEmpty() && !IsStopRequested()) {
        rec.IconStreamRef = iconPng(displayIcon);
        if (!rec.IconStreamRef.isEmpty()) {
            rec.prgIconSign = 1;
            return;
        }
    }
    rec.IconStreamRef = DefaultProgramIconPng();
    rec.prgIconSign = 0;
}

void TUninstallClass::ReadDataFromReg1(const QString& aPath) {
    platform::RegRoot root = platform::RegRoot::LocalMachine;
    QString key;
    helpers::SplitRegPath(aPath, root, key);
    const auto names = machine_.subkeyNames(root, key.toStdString());
    if (!names) {
        return;
    }
    int64_t lastRefresh = nowMs();
    for (const std::string& name : *names) {
        if (IsStopRequested()) {
            return;
        }
        const QString subkey = key + QLatin1Char('\\') + QString::fromStdString(name);
        const auto values = machine_.values(root, subkey.toStdString());
        // Only subkeys with an uninstall command of either kind are read further.
        if (!values || (!HasProgRegValue(*values, QStringLiteral("UninstallString")) &&
                        !HasProgRegValue(*values, QStringLiteral("QuietUninstallString")))) {
            continue;
        }
        stores::TProgram rec;
        const auto written = machine_.keyLastWriteTime(root, subkey.toStdString());
        // The key's last write time is used as the install date, and 0 when it is unknown.
        rec.InstallDate = written ? helpers::FileTimeToDateTimeLocal(*written) : 0;
        // The name is the first non-empty value of the three, and failing those the subkey name.
        for (const char* nameValue : {"DisplayName", "QuietDisplayName", "APPName"}) {
            if (rec.PrgName.isEmpty()) {
                rec.PrgName = ReadProgRegText(*values, QLatin1String(nameValue), {});
            }
        }
        if (rec.PrgName.isEmpty()) {
            rec.PrgName = QString::fromStdString(name);
        }
        rec.Publisher = ReadProgRegText(*values, QStringLiteral("Publisher"), {});
        // iSize is -1 when EstimatedSize is absent.
        rec.iSize = ReadProgRegInteger(*values, QStringLiteral("EstimatedSize"), -1);
        rec.Size = EstimatedSizeText(rec.iSize);
        rec.PrgVersion = ReadProgRegText(*values, QStringLiteral("DisplayVersion"), {});
        rec.Command = ReadProgRegText(*values, QStringLiteral("UninstallString"), {});
        const QString quiet = ReadProgRegText(*values, QStringLiteral("QuietUninstallString"), {});
        // The quiet command is used when the normal one is blank. It is also kept on its own in
        // the program's source.
        if (rec.Command.trimmed().isEmpty()) {
            rec.Command = quiet;
        }
        // An entry that names no uninstaller offers nothing to run.
        if (rec.Command.trimmed().isEmpty()) {
            continue;
        }
        rec.prgSysComponent = ReadProgRegInteger(*values, QStringLiteral("SystemComponent"), 0);
        readIcon(*values, rec);
        if (IsStopRequested()) {
            return;
        }
        const QString subkeyName = QString::fromStdString(name);
        // Only an entry with WindowsInstaller set to 1 whose subkey name is a product code gets
        // that code in its source.
        const bool product =
            ReadProgRegInteger(*values, QStringLiteral("WindowsInstaller"), 0) == 1 &&
            IsProductCode(subkeyName);
        AddProgramRecord(rec, {root, subkey,
                               helpers::RootIndexToName(helpers::RootKeyToIndex(root)) +
                                   QLatin1Char('\\') + subkey,
                               subkeyName, quiet.trimmed(), product ? subkeyName : QString()});
        if (!IsStopRequested()) {
            onMain(AfterAddItem);
        }
        refreshEvery2s(lastRefresh);
    }
}

void TUninstallClass::AddProgramRecord(const stores::TProgram& aRec, const ProgramSource& source) {
    const stores::TUninstallParameters p = parameters();
    stores::TProgram rec = aRec;
    bool accepted = true;
    // The probe starts with Id 0. A handler that sets it above 0 rejects the entry.
    if (!rec.PrgName.isEmpty() && p.onGetRecord) {
        stores::TProgram probe = rec;
        probe.dOperation = 0;
        probe.Id = 0;
        p.onGetRecord(probe);
        accepted = probe.Id <= 0;
    }
    // Entries are filtered out by this name, and the comparison is case-sensitive.
    if (rec.PrgName.contains(QStringLiteral("Security Update for Microsoft"), Qt::CaseSensitive)) {
        accepted = false;
    }
    // System components are added only while sysFlag is set.
    if (!p.sysFlag && rec.prgSysComponent != 0) {
        accepted = false;
    }
    if (!accepted || !p.onAddRecord || terminated_) {
        return;
    }
    p.onAddRecord(rec);
    // The source is kept only when the handler reports success and a positive Id, which is the key
    // Source() looks it up by.
    if (rec.dResult && rec.Id > 0) {
        std::lock_guard lock(sourcesMutex_);
        sources_[rec.Id] = source;
    }
}

void TUninstallClass::AddingFindIconFromReg() {
    int64_t lastRefresh = nowMs();
    for (const QString& path : kInstallerProductKeys) {
        platform::RegRoot root = platform::RegRoot::LocalMachine;
        QString key;
        helpers::SplitRegPath(path, root, key);
        const auto names = machine_.subkeyNames(root, key.toStdString());
        if (!names) {
            continue;
        }
        for (const std::string& name : *names) {
            if (IsStopRequested()) {
                return;
            }
            const auto values = machine_.values(
                root, (key + QLatin1Char('\\') + QString::fromStdString(name)).toStdString());
            if (values) {
                const QString productName =
                    ReadProgRegText(*values, QStringLiteral("ProductName"), {});
                const QString iconPath = helpers::ExpandPathVars(
                    machine_, ReadProgRegText(*values, QStringLiteral("ProductIcon"), {}));
                const stores::TUninstallParameters p = parameters();
                stores::TProgram found;
                // Id -1 means not found. Only a handler that sets a positive Id leads to an icon.
                found.Id = -1;
                if (p.onFindFirstRecord && !terminated_) {
                    found.dOperation = 10;
                    found.prgIconSign = 0;
                    found.Command = QStringLiteral("MSIEXEC,{,}");
                    found.PrgName = productName;
                    p.onFindFirstRecord(QStringLiteral("ProgIcoSign,ProgCmd,ProgName"), found);
                }
                // The found row gets the product's icon only when the icon file exists and
                // converts to PNG, and then goes back through onAddRecord with it.
                if (found.Id > 0 && !IsStopRequested() && !iconPath.isEmpty() &&
                    machine_.exists(iconPath.toStdString()) && p.onAddRecord) {
                    found.IconStreamRef = iconPng(iconPath);
                    if (!found.IconStreamRef.isEmpty()) {
                        p.onAddRecord(found);
                    }
                }
            }
            // The refresh check runs for every product subkey, including those whose values could
            // not be read.
            refreshEvery2s(lastRefresh);
        }
    }
}

int32_t TUninstallClass::Uninstall(int32_t aID, const QString& APrgName, const QString& aPrgCMD,
                                   const UninstallWait& wait) {
    F_CurrErrorStr.clear();
    lastExitCode_ = -1;
    lastPid_ = 0;
    // Installers write commands as REG_EXPAND_SZ ("%ProgramFiles%\App\unins000.exe"), which
    // the system expands before it starts them; wine would not.
    const UninstallCommand command = SplitUninstallCommand(
        machine_, QString::fromStdString(machine_.expandEnvironment(aPrgCMD.toStdString())));
    const QString file = helpers::FindProgramFile(machine_, command.program);
    int32_t code = 0;
    QString message;
    bool waitStopped = false;
    // The uninstaller is refused before starting in three cases: no program at all, a program
    // missing where the system would look (code 2), or a file that is not a Windows program or is
    // found nowhere (code 193).
    if (command.program.trimmed().isEmpty()) {
        message = QStringLiteral("Ошибка команды запуска деинсталлятора");
    } else if (file.isEmpty() && (helpers::IsProgramMissing(machine_, command.program) ||
                                  isLookedFor(machine_, command.program))) {
        code = kFileNotFound;
        message = QStringLiteral("Не удается найти указанный файл.");
    } else if (file.isEmpty() || !helpers::IsWindowsProgramFile(machine_, file)) {
        // Wine would start a Unix program too, detached, and report it ended at once.
        code = kBadExeFormat;
        message = QStringLiteral("%1 не является приложением Win32.").arg(command.program);
    } else {
        std::vector<std::string> arguments;
        for (const QString& a : command.arguments) {
            arguments.push_back(a.toStdString());
        }
        const platform::HostCommand host = machine_.programCommand(file.toStdString(), arguments);
        HostWait hostWait;
        hostWait.onStarted = [&](int64_t pid) {
            // lastPid_ is set as soon as the process starts, before the wait ends.
            lastPid_ = pid;
            if (wait.onStarted) {
                wait.onStarted({aID, APrgName, pid});
            }
        };
        hostWait.stopWaiting = wait.stopWaiting;
        const HostRun run = RunHostCommand(host, hostWait);
        if (!run.started) {
            message = QStringLiteral("Не удается запустить %1: %2")
                          .arg(QString::fromStdString(host.program), run.startError);
        } else if (run.waitStopped) {
            // A stopped wait is not an error, and the exit code stays -1.
            waitStopped = true;
        } else {
            lastExitCode_ = run.exitCode;
        }
    }
    if (!message.isEmpty()) {
        F_CurrErrorStr = message;
        // Each failure is kept in UErrors as well as reported through OnError.
        UErrors.push_back({APrgName, QString(), command.program, message, code, aID});
        onMain([&] {
            if (OnError) {
                OnError(aID, APrgName, message);
            }
        });
    }
    // OnUninstall is raised after every call, whether it failed or not.
    onMain([&] {
        if (OnUninstall) {
            OnUninstall(aID, APrgName);
        }
    });
    // Returns -1 on error, 0 when the wait was stopped, and 1 when the uninstaller ended, with its
    // exit code in lastExitCode_.
    return !message.isEmpty() ? -1 : waitStopped ? 0 : 1;
}

}  // namespace tidora::services
