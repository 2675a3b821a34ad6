// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "app/schedule_task.h"

namespace tidora::ui {

// An interval as the page writes it: "6 ч", "45 мин", "1 ч 30 мин".
QString IntervalText(int32_t minutes);

// What the host's scheduler has of the task, for the line under the schedule: whether it will
// start the cleaning and when, and whether it keeps the interval shown (shownMinutes). task is
// nullopt when the host has none (error empty) or it could not be read (error says why).
QString HostTaskText(const std::optional<app::ScheduledTask>& task, const QString& error,
                     int32_t shownMinutes);

// The refusal of an interval the host cannot keep, naming the nearest ones it keeps that can be
// chosen (from fewestMinutes to mostMinutes).
QString RefusedIntervalText(int32_t minutes, const app::IntervalCheck& check, int32_t fewestMinutes,
                            int32_t mostMinutes);

}  // namespace tidora::ui
