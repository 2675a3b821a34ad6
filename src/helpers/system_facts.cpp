// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helpers/system_facts.h"

#include <chrono>

#include "helpers/file_checks.h"

namespace tidora::helpers {

QString GetSpecialFolder(const platform::Machine& machine, int aCSIDL) {
    return QString::fromStdString(machine.specialFolder(aCSIDL));
}

QString GetTempFolder(const platform::Machine& machine) {
    return QString::fromStdString(machine.tempPath());
}

QString GetWindowsFolder(const platform::Machine& machine) {
    // Surrounding whitespace is trimmed so that the first character is the drive letter.
    return QString::fromStdString(machine.windowsFolder()).trimmed();
}

QChar GetSystemDriveLetter(const platform::Machine& machine) {
    const QString windows = GetWindowsFolder(machine);
    // "C:\Windows" gives 'C'; an empty folder gives a null QChar.
    return windows.isEmpty() ? QChar() : windows.front();
}

bool Is64BitWindows(const platform::Machine& machine, int aMode) {
    // Mode 1 falls to the default and gives false, like any mode other than 0 and 2.
    switch (aMode) {
        case 0:
            return machine.is64Bit();
        case 2:
            // This is a substring test: any architecture text containing "64" counts as 64-bit. A
            // missing variable reads as empty and gives false.
            return QString::fromStdString(
                       machine.environmentVariable("PROCESSOR_ARCHITECTURE").value_or(""))
                .contains("64");
        default:
            return false;
    }
}

void GetOSVersion(const platform::Machine& machine, int& aMajor, int& aMinor) {
    const platform::WindowsVersion version = machine.windowsVersion();
    aMajor = static_cast<int>(version.major);
    aMinor = static_cast<int>(version.minor);
}

// NT version 6.1 gives 7, 6.2 gives 8, and 10.0 falls to the default and gives 10.
int GetWinVersionCode(int aPlatform, int aMajor, int aMinor) {
    if (aPlatform != 2) {
        return 255;
    }
    switch (aMajor) {
        case 3:
            return 1;
        case 4:
            return aMinor == 90 ? 3 : 2;
        case 5:
            return aMinor == 0 ? 4 : 5;
        case 6:
            return aMinor == 0 ? 6 : aMinor == 1 ? 7 : 8;
        default:
            return 10;
    }
}

// The ticks per second come from the steady clock's period ratio: a period of 1/1000000000 second
// gives 1000000000.
int64_t GetPerfFrequency() {
    using Period = std::chrono::steady_clock::period;
    return Period::den / Period::num;
}

bool GetDiskSpaceMB(const platform::Machine& machine, const QString& aRoot, double& aTotal,
                    double& aFree) {
    QString root = aRoot;
    // The root gets a trailing backslash, so "C:" and "C:\" ask for the same drive.
    if (!root.endsWith('\\')) {
        root += '\\';
    }
    const auto space = machine.diskSpace(root.toStdString());
    // Bytes are divided by 1048576, so 536870912000 bytes read as 512000 MB. When the query fails,
    // both outputs are 0 and the result is false.
    aTotal = space ? static_cast<double>(space->totalBytes) / 1048576.0 : 0;
    aFree = space ? static_cast<double>(space->freeBytes) / 1048576.0 : 0;
    return space.has_value();
}

bool GetSystemDiskSpaceMB(const platform::Machine& machine, double& aTotal, double& aFree) {
    // The drive letter and a colon, such as "C:", go to GetDiskSpaceMB, which adds the backslash.
    return GetDiskSpaceMB(machine, QString(GetSystemDriveLetter(machine)) + ":", aTotal, aFree);
}

bool QueryRecycleBin(const platform::Machine& machine, int64_t& aCount, int64_t& aSize) {
    const auto summary = machine.recycleBinSummary();
    aCount = summary ? static_cast<int64_t>(summary->count) : 0;
    aSize = summary ? static_cast<int64_t>(summary->size) : 0;
    return summary.has_value();
}

bool GetRecycleBinCount(const platform::Machine& machine, int64_t& aCount) {
    int64_t size = 0;
    // The size is read but dropped, and whether the bin could be read is not passed on.
    QueryRecycleBin(machine, aCount, size);
    return true;
}

bool EmptyRecycleBin(platform::Machine& machine) {
    return machine.emptyRecycleBin().ok();
}

bool EnumRecycleBin(const platform::Machine& machine, const FoundCallback& aFound) {
    int64_t index = 0;
    bool stopped = false;
    // Returning false from this callback stops the listing. stopped records that the callee ended
    // it rather than the listing.
    const bool listed = machine.listRecycleBin([&](const platform::RecycledItem& item) {
        bool go = true;
        if (aFound) {
            // The heartbeat goes out before every item, whether it is reported or not.
            aFound(-4, nullptr, go);
        }
        if (!go) {
            stopped = true;
            return false;
        }
        // The index counts every listed item, so the ids of reported records can have gaps where
        // unreported items were passed over.
        ++index;
        if (!aFound) {
            return true;
        }
        TwCleanRecord record;
        record.RecType = 1;
        record.id = index;
        record.State = RowState::MarkedForDeletion;
        record.Active = true;
        record.wvalue = 1;
        // Items whose location is unknown are not reported, as the shell shows no column for them.
        record.pID = item.originalPath.empty() ? -1 : 0;
        record.Name = item.originalPath.empty() ? QString::fromStdString(item.name)
                                                : QString::fromStdString(item.originalPath);
        record.Date = FileTimeToDateTimeLocal(item.deletionTime);
        record.Size = static_cast<int64_t>(item.size);
        if (record.pID >= 0) {
            aFound(3, &record, go);
            if (!go) {
                stopped = true;
                return false;
            }
        }
        return true;
    });
    // Returns false when the listing itself fails or when the callee stopped it.
    return listed && !stopped;
}

}  // namespace tidora::helpers
