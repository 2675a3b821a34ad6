// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/run_approval.h"

#include <chrono>
#include <vector>

namespace tidora::services {
namespace {

// Run keys below Wow6432Node (in any case) map to StartupApproved\Run32, and all others to
// StartupApproved\Run, under the same root.
std::string approvalKey(const QString& runKey) {
    const bool wow = runKey.contains(QStringLiteral("Wow6432Node"), Qt::CaseInsensitive);
    return std::string(
               "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\") +
           (wow ? "Run32" : "Run");
}

}  // namespace

int32_t GetApprovedState(const platform::Machine& machine, platform::RegRoot root,
                         const QString& runKey, const QString& name) {
    const auto value = machine.value(root, approvalKey(runKey), name.toStdString());
    // A missing value, or one with no bytes, returns -1; the system then runs the entry.
    if (!value || value->data.empty()) {
        return -1;
    }
    // Windows writes 02/03 and also 06/07 for some entries: only the low bit says off.
    return (value->data[0] & 1) == 0 ? 1 : 0;
}

int32_t SetApprovedState(platform::Machine& machine, platform::RegRoot root, const QString& runKey,
                         const QString& name, bool on, QString* error) {
    const std::string key = approvalKey(runKey);
    // The approval key may not exist yet, so it is created before the value is written. A failure
    // returns -1 with its message.
    if (const platform::OpResult created = machine.createKey(root, key); !created) {
        *error = QString::fromStdString(created.error());
        return -1;
    }
    // Lays out 12 bytes: byte 0 is 2 for on or 3 for off, bytes 1 to 3 are zero, and bytes 4 to 11
    // hold the switch-off time (left zero for on).
    std::vector<uint8_t> data(12, 0);
    data[0] = on ? 2 : 3;
    if (!on) {
        // The time is the system clock as nanoseconds since the Unix epoch, converted by
        // fileTimeFromUnix.
        const platform::FileTime time =
            platform::fileTimeFromUnix(0, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count());
        // Stores the 64-bit time low byte first: byte i of the time goes into data[4 + i].
        for (size_t i = 0; i < 8; ++i) {
            data[4 + i] = static_cast<uint8_t>(time >> (8 * i));
        }
    }
    const platform::OpResult written =
        machine.setValue(root, key, platform::RegValue::fromBinary(name.toStdString(), data));
    // error is written only on failure, so it must point to a QString whenever a failure can
    // occur.
    if (!written) {
        *error = QString::fromStdString(written.error());
        return -100;
    }
    return 0;
}

}  // namespace tidora::services
