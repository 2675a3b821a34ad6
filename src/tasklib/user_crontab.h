// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "tasklib/task_spec.h"

namespace tidora::tasklib::crontab {

// The task's lines of a crontab: one per minute of the hour it starts at (and per group of
// weekdays with the same times), each ending in a comment that names the task; a switched-off
// task's lines are commented out. Empty, with the error, when the task cannot be carried by
// crontab lines: an interval no calendar keeps (the error names the nearest ones that are), or
// '%' and '\' (they change meaning there).
QStringList taskLines(const TaskSpec& task, QString& error);

// The task of that name in the crontab text, with up to runs next starts by cron's rules; nullopt
// when it has no line there.
std::optional<TaskSpec> taskIn(const QString& crontab, const QString& name, int runs);
// The crontab text without the task's lines, and with the lines put in their place (at the end
// when the task had none).
QString withTask(const QString& crontab, const QString& name, const QStringList& lines);

// The user's crontab through the crontab tool; nullopt with an error when it cannot be read
// (none yet is an empty text).
std::optional<QString> readCrontab(QString& error);
bool installCrontab(const QString& text, QString& error);

// The four operations over the user's crontab.
std::optional<TaskSpec> readTask(const QString& name, int runs, QString& error);
bool writeTask(const TaskSpec& task, QString& error);
bool setTaskEnabled(const QString& name, bool enabled, QString& error);
bool deleteTask(const QString& name, QString& error);

}  // namespace tidora::tasklib::crontab
