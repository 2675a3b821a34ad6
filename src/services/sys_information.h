// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/machine.h"

namespace tidora::services {

using TwBackInfoProc = std::function<void(int32_t aRG)>;

// A short description of the machine: the system from the machine itself (product name,
// version with its build, bitness, service pack) and the hardware from the host it runs on
// (processors, installed memory, display adapters), collected on a thread of its own.
//
// Threads. The collection fills a copy of its own and hands it to the main thread through a
// queued call, which stores it in aInfo and raises BackInfoProc there: the main thread never
// reads what the collection is writing. The destructor unbinds the notification and joins the
// thread; a hand-over still queued then is dropped.
class TwSysInformation {
public:
    // hostRoot: where the host's /proc, /sys and /usr/share are ("/" on a real host).
    TwSysInformation(const platform::Machine& machine, QString hostRoot,
                     TwBackInfoProc aBkInfoproc = nullptr);
    ~TwSysInformation();
    TwSysInformation(const TwSysInformation&) = delete;
    TwSysInformation& operator=(const TwSysInformation&) = delete;

    // Starts a collection on a new thread, after the previous one ended; returns false.
    bool trGetInfo(int32_t agregime);
    // Collects on the calling thread; 0 done, 1 when neither the machine nor the host told
    // anything.
    int32_t GetInfo(int32_t agregime);
    // The values joined with ", ": all for 0, the system's for 1, the hardware's for 2, none for
    // any other.
    QString GetInfoString(int32_t agetRg) const;

    // 0 system, 1 version and build, 2 bitness, 3 service pack, 5 processors, 8 memory ("7.89Gb"),
    // 10 display adapters; the others stay empty.
    std::array<QString, 11> aInfo;
    TwBackInfoProc BackInfoProc;

private:
    std::array<QString, 11> collect() const;

    const platform::Machine& machine_;
    QString hostRoot_;
    std::thread FProcessThread;
    std::unique_ptr<QObject> receiver_;
};

}  // namespace tidora::services
