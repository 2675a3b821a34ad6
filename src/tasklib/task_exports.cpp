// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// The task library's exports: one task per name on the host's scheduler, a systemd user timer
// where the user's instance answers, else a crontab entry.
#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <optional>
#include <string>

#include "diagnostics/date_time.h"
#include "frame/task_item_record.h"
#include "tasklib/systemd_user_timer.h"
#include "tasklib/task_calendar.h"
#include "tasklib/user_crontab.h"

// C linkage and default visibility keep the exported names unmangled and visible outside the
// library.
#define TIDORA_TASKS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using tidora::tasklib::TaskSpec;
namespace systemd = tidora::tasklib::systemd;
namespace crontab = tidora::tasklib::crontab;

// The message of the last failing call, cleared by each call that succeeds through outcome;
// we_GetLastError hands out a pointer into it that is valid until the next call changes it.
std::u16string gLastError;

// The most next starts one call computes.
constexpr int32_t kMostRuns = 256;

// What we_GetTask hands out stays here until the next call.
struct FilledTexts {
    // The record's text pointers point into these strings, so they are replaced by the next fill.
    std::u16string name, program, parameters, environment, comment;
} gFilled;

// Always returns 0, so callers can return it as their result.
int32_t failure(const QString& why) {
    gLastError = why.toStdU16String();
    return 0;
}

int32_t outcome(bool done, const QString& error) {
    if (!done) {
        return failure(error);
    }
    gLastError.clear();
    return 1;
}

QString text(const char16_t* p) {
    return p ? QString::fromUtf16(p) : QString();
}

// The name, or nullopt with the error set.
std::optional<QString> taskName(const char16_t* p) {
    const QString name = text(p);
    if (!tidora::tasklib::validTaskName(name)) {
        failure(QStringLiteral("'%1' is not a usable task name").arg(name));
        return std::nullopt;
    }
    return name;
}

// The record as a task, every text checked; nullopt with the error set.
std::optional<TaskSpec> taskOf(const TeTaskItemRecord* r) {
    if (!r) {
        failure(QStringLiteral("no task record"));
        return std::nullopt;
    }
    const std::optional<QString> name = taskName(r->sName);
    if (!name) {
        return std::nullopt;
    }
    TaskSpec t;
    t.name = *name;
    t.program = text(r->AppFileName);
    // Parameters are split on spaces, so through this record no single argument can contain a
    // space.
    t.arguments = text(r->AppParameters).split(u' ', Qt::SkipEmptyParts);
    t.environment = text(r->sEnvironment).split(u'\n', Qt::SkipEmptyParts);
    t.description = text(r->sComment);
    if (t.description.isEmpty()) {
        t.description = QStringLiteral("Scheduled task ") + t.name;
    }
    // Checks run in a fixed order, and only the first failure's message is kept.
    if (!QDir::isAbsolutePath(t.program) || t.program.contains(u'\0')) {
        failure(QStringLiteral("the program to start must be given with its full path"));
        return std::nullopt;
    }
    for (const QString& entry : t.environment) {
        if (!tidora::tasklib::environmentEntry(entry)) {
            failure(QStringLiteral("'%1' is not an environment entry NAME=value").arg(entry));
            return std::nullopt;
        }
    }
    for (const QString& s : QStringList{t.program, t.description} + t.arguments + t.environment) {
        if (!tidora::tasklib::oneLineText(s)) {
            failure(QStringLiteral("the task's texts must not hold control characters"));
            return std::nullopt;
        }
    }
    if (r->sInterval < 1) {
        failure(QStringLiteral("the interval must be at least one minute"));
        return std::nullopt;
    }
    t.intervalMinutes = r->sInterval;
    t.start = tidora::diagnostics::dateTimeFromDays(r->sStartTime);
    // A start that does not convert, or a day count of zero or less, means the task starts from
    // now.
    if (!t.start.isValid() || r->sStartTime <= 0) {
        t.start = QDateTime::currentDateTime();
    }
    return t;
}

void fill(TeTaskItemRecord& r, const TaskSpec& t, int32_t scheduler) {
    // The strings are stored in gFilled before their pointers are taken, so the pointers do not
    // dangle once this returns.
    gFilled = {t.name.toStdU16String(), t.program.toStdU16String(),
               t.arguments.join(u' ').toStdU16String(), t.environment.join(u'\n').toStdU16String(),
               t.description.toStdU16String()};
    r.sName = gFilled.name.c_str();
    r.AppFileName = gFilled.program.c_str();
    r.AppParameters = gFilled.parameters.c_str();
    r.sEnvironment = gFilled.environment.c_str();
    r.sComment = gFilled.comment.c_str();
    r.sStartTime = tidora::diagnostics::daysFromDateTime(t.start);
    r.sInterval = t.intervalMinutes;
    // The duration is reported as the interval itself.
    r.sDuration = t.intervalMinutes;
    r.tEnabledFlag = t.enabled;
    r.tNextRun = tidora::diagnostics::daysFromDateTime(t.nextRuns.empty() ? QDateTime()
                                                                          : t.nextRuns.front());
    r.tScheduler = scheduler;
}

// The task on the host's scheduler with up to runs next starts; whether that is a systemd timer.
std::optional<TaskSpec> readTask(const QString& name, int runs, bool& timers, QString& error) {
    // The scheduler is chosen again on every call, so a systemd instance that stops answering
    // turns later calls to the crontab.
    timers = systemd::userInstanceAnswers();
    return timers ? systemd::readTask(name, runs, error) : crontab::readTask(name, runs, error);
}

}  // namespace

TIDORA_TASKS_EXPORT int32_t we_GetTask(const char16_t* name, TeTaskItemRecord* record) {
    const std::optional<QString> n = taskName(name);
    if (!n) {
        return 0;
    }
    if (!record) {
        return failure(QStringLiteral("no task record"));
    }
    QString error;
    bool timers = false;
    // One run is enough here, since only the first next start is filled into the record.
    const std::optional<TaskSpec> task = readTask(*n, 1, timers, error);
    if (!task) {
        // A missing task thus returns 0 with an empty last error, which tells it apart from a
        // failed read.
        return failure(error);  // empty: there is no such task
    }
    fill(*record, *task, timers ? kTaskSchedulerSystemdTimer : kTaskSchedulerCrontab);
    return outcome(true, {});
}

TIDORA_TASKS_EXPORT int32_t we_GetNextRuns(const char16_t* name, double* starts, int32_t capacity,
                                           int32_t* count) {
    const std::optional<QString> n = taskName(name);
    if (!n) {
        return 0;
    }
    // A capacity of 0 with no buffer is allowed; *count is set to 0 before reading, so a failure
    // leaves no starts counted.
    if (!count || capacity < 0 || (capacity > 0 && !starts)) {
        return failure(QStringLiteral("no room for the starts"));
    }
    *count = 0;
    QString error;
    bool timers = false;
    // Asking for at most capacity runs (and at most kMostRuns) keeps the loop below inside the
    // caller's buffer.
    const std::optional<TaskSpec> task = readTask(*n, std::min(capacity, kMostRuns), timers, error);
    if (!task) {
        return failure(error);
    }
    for (const QDateTime& t : task->nextRuns) {
        starts[(*count)++] = tidora::diagnostics::daysFromDateTime(t);
    }
    return outcome(true, {});
}

TIDORA_TASKS_EXPORT int32_t we_CheckInterval(int32_t intervalMinutes, int32_t* below,
                                             int32_t* above) {
    // Both outputs are zeroed first, so they read 0 whenever the interval is accepted or is below
    // one minute.
    for (int32_t* nearest : {below, above}) {
        if (nearest) {
            *nearest = 0;
        }
    }
    if (intervalMinutes < 1) {
        return failure(QStringLiteral("the interval must be at least one minute"));
    }
    // A systemd timer keeps every interval: by its calendar where one keeps it, else as a chain.
    if (tidora::tasklib::calendarKeeps(intervalMinutes) || systemd::userInstanceAnswers()) {
        return outcome(true, {});
    }
    // Only cron is left here. Example 100: below 96, above 105, and the result is 0 with the
    // reason set.
    const tidora::tasklib::NearestIntervals nearest = tidora::tasklib::nearestKept(intervalMinutes);
    if (below) {
        *below = nearest.below;
    }
    if (above) {
        *above = nearest.above;
    }
    return failure(tidora::tasklib::notKeptReason(intervalMinutes, QStringLiteral("cron")));
}

TIDORA_TASKS_EXPORT int32_t we_SetTask(const TeTaskItemRecord* record) {
    const std::optional<TaskSpec> task = taskOf(record);
    if (!task) {
        return 0;
    }
    QString error;
    const bool done = systemd::userInstanceAnswers() ? systemd::writeTask(*task, error)
                                                     : crontab::writeTask(*task, error);
    return outcome(done, error);
}

TIDORA_TASKS_EXPORT int32_t we_SetTaskEnabled(const char16_t* name, int32_t enabled) {
    const std::optional<QString> n = taskName(name);
    if (!n) {
        return 0;
    }
    QString error;
    // Only the low byte counts, so 0x100 switches the task off.
    const bool on = (enabled & 0xff) != 0;
    const bool done = systemd::userInstanceAnswers() ? systemd::setTaskEnabled(*n, on, error)
                                                     : crontab::setTaskEnabled(*n, on, error);
    return outcome(done, error);
}

// The second argument is ignored.
TIDORA_TASKS_EXPORT int32_t we_Deletetask(const char16_t* name, int32_t) {
    const std::optional<QString> n = taskName(name);
    if (!n) {
        return 0;
    }
    QString error;
    const bool done = systemd::userInstanceAnswers() ? systemd::deleteTask(*n, error)
                                                     : crontab::deleteTask(*n, error);
    return outcome(done, error);
}

TIDORA_TASKS_EXPORT const char16_t* we_GetLastError() {
    return gLastError.c_str();
}
