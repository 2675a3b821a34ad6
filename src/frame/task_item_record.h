// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

// The task record the program and the task library exchange, and the library's exports. Plain C
// types only: the library is built on its own and loaded at run time. Texts are zero-terminated
// UTF-16; the caller's texts stay valid for the duration of a call, and the texts the library
// fills in (we_GetTask) stay valid until the next call into the library. Date-times count days
// since 1899-12-30, local time.
extern "C" {

struct TeTaskItemRecord {
    int32_t sType;
    const char16_t* sName;  // the task's name: the program's short name and the prefix
    const char16_t* sCreator;
    // The program the task starts, as a full path: the library lives apart from the program and
    // cannot find it by its bare name.
    const char16_t* AppFileName;
    const char16_t* IDStr;
    const char16_t* sComment;  // shown with the task (the unit's description)
    double sStartTime;         // the first start
    bool sRepeatFlag;
    int32_t sInterval;  // minutes between starts
    int32_t sDuration;  // minutes
    const char16_t* AppParameters;
    const char16_t* sUser;
    const char16_t* sPass;
    int32_t sPriorityCode;
    bool tUnlockFlag;
    bool tLockFlag;
    bool tConnectFlag;
    bool tDisconnectFlag;
    bool tLogonFlag;
    bool tStartupFlag;
    int32_t tTriggerType;
    int32_t dDayInterval;
    int32_t dWeekInterval;
    int32_t daysOfTheWeek;
    // What a host without a per-user registry needs besides: the environment of the started
    // program ("NAME=value" lines; WINEPREFIX names the machine it cleans) ...
    const char16_t* sEnvironment;
    // ... and what we_GetTask reports of the host: whether the task is switched on, its next
    // start as the host reports it (0 when none is due), and which scheduler holds it.
    bool tEnabledFlag;
    double tNextRun;
    int32_t tScheduler;
};

// tScheduler values.
enum TeTaskScheduler : int32_t {
    kTaskSchedulerNone = 0,
    kTaskSchedulerSystemdTimer = 1,  // a systemd user timer
    kTaskSchedulerCrontab = 2,       // the user's crontab
};

// The exports; only the lowest byte of a result counts (non-zero is true).
using we_GetTask_t = int32_t (*)(const char16_t* name, TeTaskItemRecord* record);
using we_SetTask_t = int32_t (*)(const TeTaskItemRecord* record);
using we_SetTaskEnabled_t = int32_t (*)(const char16_t* name, int32_t enabled);
using we_Deletetask_t = int32_t (*)(const char16_t* name, int32_t flags);
// Why the last call failed, in English; empty after a success, and when we_GetTask found no task
// of that name. Optional.
using we_GetLastError_t = const char16_t* (*)();
// Up to capacity next starts of the task as the host computes them, earliest first, into starts;
// their number into count (0 when none is due). False when there is no such task (the error
// empty) or it cannot be read. Optional.
using we_GetNextRuns_t = int32_t (*)(const char16_t* name, double* starts, int32_t capacity,
                                     int32_t* count);
// Whether the host's scheduler keeps starts every intervalMinutes exactly. When it does not, the
// nearest intervals it keeps below and above (0: none) go into below and above, and the error
// says so in a sentence that names them. Optional.
using we_CheckInterval_t = int32_t (*)(int32_t intervalMinutes, int32_t* below, int32_t* above);
}
