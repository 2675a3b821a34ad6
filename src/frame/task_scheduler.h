// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "frame/task_item_record.h"

namespace tidora::frame {

// The task library, loaded at run time; one handle for the process. Without it scheduling is
// off and everything else works on. All calls come on the main thread.

// Loads file when given; else the library next to the program, else in the library folder beside
// the program's (as installed, and as built), else by its name through the system's library
// search. True when it loaded.
bool LoadTaskScheduler(const QString& file = QString());
// Unloads it when loaded and forgets the handle.
void FreeTaskScheduler();
bool TaskSchedulerLoaded();

// The exports of the same names, looked up at every call: false when the library is not loaded
// or lacks the export, else the export's result (its lowest byte).
bool we_GetTask(const QString& name, TeTaskItemRecord& record);
bool we_SetTask(const TeTaskItemRecord& record);
bool we_SetTaskEnabled(const QString& name, bool enabled);
bool we_Deletetask(const QString& name, int32_t flags);
bool we_GetNextRuns(const QString& name, int32_t capacity, std::vector<double>& starts);
bool we_CheckInterval(int32_t intervalMinutes, int32_t& below, int32_t& above);

// Why the last call failed, as the library says it (English), or that it is not loaded.
QString TaskSchedulerError();

}  // namespace tidora::frame
