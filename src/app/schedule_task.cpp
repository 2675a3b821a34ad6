// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/schedule_task.h"

#include <QCryptographicHash>

#include "diagnostics/date_time.h"
#include "diagnostics/level_checkpoints.h"
#include "frame/app_environment.h"
#include "frame/task_scheduler.h"

namespace tidora::app {

namespace {

// Checkpoint label given to LevelMark when the library does not load.
constexpr std::string_view wLVL_TS = "wLVL_TS";
// A day in minutes, the fallback for the interval and the duration.
constexpr int32_t kDayMinutes = 1440;
// Cap on the readable part of the name; the hash keeps cut names distinct.
constexpr qsizetype kReadablePathLength = 80;

// A null text field in the record reads as an empty string.
QString text(const char16_t* p) {
    return p ? QString::fromUtf16(p) : QString();
}

}  // namespace

// Letters, digits, '_' and '.' stay, '/' becomes '-', anything else '_', e.g. "tidora" and
// /home/user/.wine give "tidora-home-user-.wine-" plus eight hex digits.
QString ScheduleTaskName(const std::string& shortName, const QString& prefixDir) {
    QString readable;
    for (const QChar c : prefixDir) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'_' || c == u'.';
        readable += plain ? c : (c == u'/' ? u'-' : u'_');
    }
    // Leading '-' and '.' are stripped repeatedly, so "-.x" becomes "x".
    while (readable.startsWith(u'-') || readable.startsWith(u'.')) {
        readable.remove(0, 1);
    }
    // Hashing the full path keeps names distinct when mapping or truncation makes two readable
    // parts equal.
    const QByteArray hash =
        QCryptographicHash::hash(prefixDir.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return QString::fromStdString(shortName) + u'-' + readable.left(kReadablePathLength) + u'-' +
           QString::fromLatin1(hash);
}

// A non-choosable "PLANNING" value falls through to "ALL" / "SH_REGIME", whose default is
// clRegime; OwnSelection there becomes User, and anything else non-choosable gives clRegime.
catalog::CleanRegime ScheduledCleanRegime(const frame::TwiniSettings& ini,
                                          catalog::CleanRegime clRegime) {
    const auto planned =
        static_cast<catalog::CleanRegime>(ini.ReadInteger("PLANNING", "Regime", -1));
    if (catalog::IsChoosableRegime(planned)) {
        return planned;
    }
    const auto scheduled = static_cast<catalog::CleanRegime>(
        ini.ReadInteger("ALL", "SH_REGIME", static_cast<int32_t>(clRegime)));
    if (scheduled == catalog::CleanRegime::OwnSelection) {
        return catalog::CleanRegime::User;
    }
    return catalog::IsChoosableRegime(scheduled) ? scheduled : clRegime;
}

// The record's text fields point into this object's u16string members, which is why copying is
// deleted: a copy would point into the other object's storage.
ScheduleTask::ScheduleTask(frame::TwAppEnvironment& env, const QString& prefixDir,
                           const QString& program)
    : env_(env) {
    name_ = ScheduleTaskName(env.Params().ShortName, prefixDir);
    const frame::TwiniSettings& ini = env.Ini();
    const QString user = QString::fromStdString(env.ServiceInfo().UserName());
    F_task.sType = 0;
    setText(nameText_, F_task.sName, name_);
    setText(userText_, F_task.sCreator, user);
    // The user field shares the creator's buffer.
    F_task.sUser = F_task.sCreator;
    setText(programText_, F_task.AppFileName, program);
    setText(parametersText_, F_task.AppParameters, kScheduledRunParameter);
    setText(commentText_, F_task.sComment,
            QString::fromStdString(env.Params().ShortName) +
                QStringLiteral(": scheduled cleaning of the Wine prefix ") + prefixDir);
    setText(environmentText_, F_task.sEnvironment, QStringLiteral("WINEPREFIX=") + prefixDir);
    F_task.sRepeatFlag = false;
    F_task.tTriggerType = 1;
    F_task.dDayInterval = 1;
    // A broken interval in the settings must not turn the schedule off.
    const int32_t interval = ini.ReadInteger("PLANNING", "Interval", kDayMinutes);
    // A zero or negative stored interval falls back to a day, e.g. 0 gives 1440.
    F_task.sInterval = interval > 0 ? interval : kDayMinutes;
    const int32_t duration = ini.ReadInteger("PLANNING", "Duration", kDayMinutes);
    F_task.sDuration = duration > 0 ? duration : kDayMinutes;
    F_task.sStartTime = diagnostics::daysFromDateTime(
        ini.ReadDatetime("PLANNING", "Time", QDateTime::currentDateTime()));
    F_tmpTask = F_task;
}

// The library is unloaded whether or not Load succeeded.
ScheduleTask::~ScheduleTask() {
    frame::FreeTaskScheduler();
}

// The pointer is taken right after assignment because reassigning storage can move its buffer.
void ScheduleTask::setText(std::u16string& storage, const char16_t*& field, const QString& value) {
    storage = value.toStdU16String();
    field = storage.c_str();
}

// An empty file name is passed on as is.
bool ScheduleTask::Load(const QString& libraryFile) {
    f_ptask = &F_task;
    FTSEnabled = frame::LoadTaskScheduler(libraryFile);
    if (!FTSEnabled) {
        diagnostics::LevelMark(wLVL_TS, "Error_in_load_Sheduler_dll");
    }
    return FTSEnabled;
}

// Does nothing unless Load succeeded; a task the host refuses to create turns scheduling off for
// this object.
void ScheduleTask::RegisterAtStartUp() {
    if (!FTSEnabled) {
        return;
    }
    const bool enabled = env_.Ini().ReadBool("PLANNING", "Enabled", true);
    // F_tmpTask receives what the host returns, so F_task keeps the wanted task.
    F_tmpTask = F_task;
    f_ptask = &F_tmpTask;
    if (frame::we_GetTask(name_, F_tmpTask)) {
        frame::we_SetTaskEnabled(name_, enabled);
        return;
    }
    f_ptask = &F_task;
    if (!frame::we_SetTask(F_task)) {
        FTSEnabled = false;
    } else if (!enabled) {
        frame::we_SetTaskEnabled(name_, false);
    }
}

// Interval and start come from F_task, as validated at construction or replaced by Apply; enabled
// and regime are read from the settings each call.
PlannedSchedule ScheduleTask::Planned() const {
    const frame::TwiniSettings& ini = env_.Ini();
    PlannedSchedule planned;
    planned.enabled = ini.ReadBool("PLANNING", "Enabled", true);
    planned.intervalMinutes = F_task.sInterval;
    planned.start = diagnostics::dateTimeFromDays(F_task.sStartTime);
    const auto regime =
        static_cast<catalog::CleanRegime>(ini.ReadInteger("PLANNING", "Regime", -1));
    if (catalog::IsChoosableRegime(regime)) {
        planned.regime = regime;
    }
    return planned;
}

// The new value stays in the in-memory settings even when saving fails.
bool ScheduleTask::StoreEnabled(bool enabled, QString& error) {
    frame::TwiniSettings& ini = env_.Ini();
    ini.WriteBool("PLANNING", "Enabled", enabled);
    if (!ini.Save()) {
        error = QStringLiteral("the settings could not be saved");
        return false;
    }
    return true;
}

bool ScheduleTask::SetEnabled(bool enabled, QString& error) {
    // The host first: a switch it refuses leaves the settings as they were, so that the next
    // start does not make it anyway.
    if (!frame::we_SetTaskEnabled(name_, enabled)) {
        error = frame::TaskSchedulerError();
        return false;
    }
    frame::TwiniSettings& ini = env_.Ini();
    const bool before = ini.ReadBool("PLANNING", "Enabled", true);
    // On a failed save both the in-memory setting and the host's switch are put back.
    if (!StoreEnabled(enabled, error)) {
        ini.WriteBool("PLANNING", "Enabled", before);
        frame::we_SetTaskEnabled(name_, before);
        return false;
    }
    return true;
}

bool ScheduleTask::Apply(int32_t intervalMinutes, const QDateTime& start,
                         std::optional<catalog::CleanRegime> regime, QString& error) {
    // The task wanted stays the one the host has until the host takes the new one.
    TeTaskItemRecord wanted = F_task;
    // The duration is set equal to the interval.
    wanted.sInterval = intervalMinutes;
    wanted.sDuration = intervalMinutes;
    wanted.sStartTime = diagnostics::daysFromDateTime(start);
    F_tmpTask = wanted;
    f_ptask = &F_tmpTask;
    // A refused task leaves F_task and the settings untouched.
    if (!frame::we_SetTask(F_tmpTask)) {
        error = frame::TaskSchedulerError();
        return false;
    }
    F_task = wanted;
    frame::TwiniSettings& ini = env_.Ini();
    // Without a choosable regime, the stored "PLANNING" / "Regime" keeps its old value.
    if (regime && catalog::IsChoosableRegime(*regime)) {
        ini.WriteInteger("PLANNING", "Regime", static_cast<int32_t>(*regime));
    }
    ini.WriteInteger("PLANNING", "Duration", intervalMinutes);
    ini.WriteInteger("PLANNING", "Interval", intervalMinutes);
    ini.WriteDatetime("PLANNING", "Time", start);
    // Here the host already runs the new task and F_task matches it; only the file lags.
    if (!ini.Save()) {
        error = QStringLiteral("the task is set, but the settings could not be saved");
        return false;
    }
    // A schedule switched off in the settings keeps its new task switched off.
    if (!ini.ReadBool("PLANNING", "Enabled", true) && !frame::we_SetTaskEnabled(name_, false)) {
        error = QStringLiteral("the task is set, but could not be switched off: ") +
                frame::TaskSchedulerError();
        return false;
    }
    return true;
}

bool ScheduleTask::Remove(QString& error) {
    if (frame::we_Deletetask(name_, 0)) {
        return true;
    }
    error = frame::TaskSchedulerError();
    // The delete error is kept and the switch-off error is appended to it, in that order.
    if (!frame::we_SetTaskEnabled(name_, false)) {
        error += QStringLiteral("; switching it off failed too: ") + frame::TaskSchedulerError();
    }
    return false;
}

IntervalCheck ScheduleTask::CheckInterval(int32_t intervalMinutes) const {
    IntervalCheck check;
    // The library fills the nearest kept intervals; the reason is taken only for a refused
    // interval.
    check.kept = frame::we_CheckInterval(intervalMinutes, check.belowMinutes, check.aboveMinutes);
    if (!check.kept) {
        check.reason = frame::TaskSchedulerError();
    }
    return check;
}

std::optional<ScheduledTask> ScheduleTask::Read(QString& error, int32_t runs) {
    F_tmpTask = F_task;
    f_ptask = &F_tmpTask;
    if (!frame::we_GetTask(name_, F_tmpTask)) {
        error = frame::TaskSchedulerError();
        return std::nullopt;
    }
    ScheduledTask task;
    task.enabled = F_tmpTask.tEnabledFlag;
    std::vector<double> starts;
    // With runs of 1 or less, or when the list cannot be had, only the record's next run is used:
    // e.g. runs 5 with the list failing and tNextRun positive gives one start, and tNextRun 0 or
    // runs 0 gives none.
    if (runs <= 1 || !frame::we_GetNextRuns(name_, runs, starts)) {
        starts.assign(F_tmpTask.tNextRun > 0 && runs > 0 ? 1 : 0, F_tmpTask.tNextRun);
    }
    for (double day : starts) {
        // Starts are day counts and are converted to date-times in order.
        task.nextRuns.push_back(diagnostics::dateTimeFromDays(day));
    }
    task.intervalMinutes = F_tmpTask.sInterval;
    task.program = text(F_tmpTask.AppFileName);
    task.parameters = text(F_tmpTask.AppParameters);
    task.environment = text(F_tmpTask.sEnvironment);
    task.scheduler = F_tmpTask.tScheduler;
    return task;
}

}  // namespace tidora::app
