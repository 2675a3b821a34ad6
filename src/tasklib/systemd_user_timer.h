#pragma once

#include <QString>

#include <optional>

#include "tasklib/task_spec.h"

namespace tidora::tasklib::systemd {

// Whether the user's systemd instance answers systemctl --user.
bool userInstanceAnswers();

// $XDG_CONFIG_HOME/systemd/user (default ~/.config/systemd/user), where user units live.
QString unitFolder();

// The task as NAME.service (oneshot: the program with its arguments and environment) and
// NAME.timer (the calendar of its starts, caught up when missed, wanted by timers.target).
QString serviceText(const TaskSpec& task);
QString timerText(const TaskSpec& task);

// The task of that name as its unit files and systemctl show it; nullopt with an empty error
// when either unit file is missing.
std::optional<TaskSpec> readTask(const QString& name, QString& error);
// Writes both units, reloads the instance, and enables and starts the timer.
bool writeTask(const TaskSpec& task, QString& error);
bool setTaskEnabled(const QString& name, bool enabled, QString& error);
// Stops and disables the timer, then removes both units.
bool deleteTask(const QString& name, QString& error);

}  // namespace tidora::tasklib::systemd
