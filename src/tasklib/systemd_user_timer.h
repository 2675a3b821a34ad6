// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "tasklib/task_spec.h"

namespace tidora::tasklib::systemd {

// Whether the user's systemd instance answers systemctl --user.
bool userInstanceAnswers();

// $XDG_CONFIG_HOME/systemd/user (default ~/.config/systemd/user), where user units live.
QString unitFolder();

// The task as NAME.service (oneshot: the program with its arguments and environment) and
// NAME.timer (its starts, caught up when missed, wanted by timers.target): the calendar that
// keeps its interval, else the next starts after now of the chain from its start.
QString serviceText(const TaskSpec& task);
QString timerText(const TaskSpec& task, const QDateTime& now);

// The task of that name as its unit files and systemctl show it, with up to runs next starts as
// the host computes them (systemctl's next elapse, and systemd-analyze's calendar after it);
// nullopt with an empty error when either unit file is missing.
std::optional<TaskSpec> readTask(const QString& name, int runs, QString& error);
// Writes both units, reloads the instance, and starts the timer afresh, enabled. When the host
// refuses, the units before it are put back (none when there were none).
bool writeTask(const TaskSpec& task, QString& error);
// Switching a chain on moves its starts on to the ones after now first.
bool setTaskEnabled(const QString& name, bool enabled, QString& error);
// Stops and disables the timer, then removes both units.
bool deleteTask(const QString& name, QString& error);

}  // namespace tidora::tasklib::systemd
