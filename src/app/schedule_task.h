// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalog/clean_regime.h"
#include "frame/task_item_record.h"

namespace tidora::frame {
class TwAppEnvironment;
class TwiniSettings;
}  // namespace tidora::frame

namespace tidora::app {

// The parameter the task starts the program with.
inline const QString kScheduledRunParameter = QStringLiteral("s");

// The task's name: the program's short name and the prefix, so that each prefix (with settings of
// its own) has its own task. Readable in the host's task lists, unique by a hash of the path.
QString ScheduleTaskName(const std::string& shortName, const QString& prefixDir);

// The clean regime of a scheduled run: the schedule's own ("PLANNING" / "Regime") when it is one,
// else "ALL" / "SH_REGIME", else the user's (clRegime); 0 stands for 4.
catalog::CleanRegime ScheduledCleanRegime(const frame::TwiniSettings& ini,
                                          catalog::CleanRegime clRegime);

// The task as the host has it.
struct ScheduledTask {
    bool enabled = false;
    std::vector<QDateTime> nextRuns;  // as the host computes them, earliest first; empty: none due
    int32_t intervalMinutes = 0;      // the one the host keeps; 0: the starts are not evenly apart
    QString program;
    QString parameters;
    QString environment;
    int32_t scheduler = kTaskSchedulerNone;
};

// The schedule as the program wants it: the settings' "PLANNING" section and the task it registers.
struct PlannedSchedule {
    bool enabled = true;
    int32_t intervalMinutes = 0;
    QDateTime start;  // the first start, from which the starts are counted
    std::optional<catalog::CleanRegime> regime;  // the clean regime chosen for it, if any
};

// Whether the host keeps starts every interval exactly; when not, the nearest intervals it keeps
// (0: none on that side) and why, in the task library's words.
struct IntervalCheck {
    bool kept = false;
    int32_t belowMinutes = 0;
    int32_t aboveMinutes = 0;
    QString reason;
};

// The program's scheduled task over the task library: the task it wants (F_task, from the
// settings' "PLANNING" section), its working copy (F_tmpTask), and whether scheduling works
// (TSEnabled). Calls come on the main thread; the library is unloaded with this object.
class ScheduleTask {
public:
    // program: the program the task starts (a full path); prefixDir: the machine it cleans, as
    // the machine holds it (an absolute path).
    ScheduleTask(frame::TwAppEnvironment& env, const QString& prefixDir, const QString& program);
    ~ScheduleTask();
    ScheduleTask(const ScheduleTask&) = delete;
    ScheduleTask& operator=(const ScheduleTask&) = delete;

    // Loads the library (the file when given); without it scheduling stays off.
    bool Load(const QString& libraryFile = QString());
    // The start-up's registration: an existing task keeps its times and is switched on or off
    // as "PLANNING" / "Enabled" says; an absent one is created (and switched off when so set).
    void RegisterAtStartUp();
    bool TSEnabled() const { return FTSEnabled; }
    const QString& Name() const { return name_; }

    // The schedule as the settings hold it.
    PlannedSchedule Planned() const;
    // Writes "PLANNING" / "Enabled" and saves the settings.
    bool StoreEnabled(bool enabled, QString& error);
    // The task switched at once, then StoreEnabled; false with the reason, and then the task and
    // the settings are as they were.
    bool SetEnabled(bool enabled, QString& error);
    // Whether the host can keep the interval, before Apply is asked to.
    IntervalCheck CheckInterval(int32_t intervalMinutes) const;
    // Replaces the task by one of this interval from this start; only then are the "PLANNING"
    // keys written (with the regime when one a user chooses is given). The task stays off when
    // "Enabled" is off. An interval the host cannot keep is refused (the error says why, as
    // CheckInterval).
    bool Apply(int32_t intervalMinutes, const QDateTime& start,
               std::optional<catalog::CleanRegime> regime, QString& error);
    // Deletes the task; one that cannot be deleted is switched off instead, so it cleans no more.
    // False when it could not be deleted.
    bool Remove(QString& error);
    // The task as the host has it, with up to runs next starts; nullopt when there is none (error
    // empty) or it cannot be read.
    std::optional<ScheduledTask> Read(QString& error, int32_t runs = 1);

private:
    void setText(std::u16string& storage, const char16_t*& field, const QString& value);

    frame::TwAppEnvironment& env_;
    QString name_;
    std::u16string nameText_, userText_, programText_, parametersText_, commentText_,
        environmentText_;
    TeTaskItemRecord F_task{};
    TeTaskItemRecord F_tmpTask{};
    TeTaskItemRecord* f_ptask = &F_task;
    bool FTSEnabled = false;
};

}  // namespace tidora::app
