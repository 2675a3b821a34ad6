// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helpers/folder_scanners.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/exclusions.h"
#include "helpers/file_checks.h"
#include "helpers/missing_file.h"
#include "platform/windows_mask.h"

namespace tidora::helpers {
namespace {

using platform::DirEntry;
using platform::Machine;
using OpenFolder = platform::Machine::OpenFolder;
using platform::FileAttr::ReadOnly;
using platform::FileAttr::System;

// Strips every trailing backslash, so "C:\Temp\\" becomes "C:\Temp"; childPath then adds exactly
// one back.
QString withoutTrailingBackslash(QString folder) {
    while (folder.size() > 3 && folder.endsWith('\\')) {
        folder.chop(1);
    }
    if (folder.size() == 3 && folder.endsWith('\\')) {
        folder.chop(1);  // "C:\" -> "C:" so that children are "C:\name"
    }
    return folder;
}

// Whether the walk may go below the search folder itself.
bool mayDescend(const Machine& machine, const QString& folder) {
    // A folder that cannot be stat'ed may still be descended; only a folder known to be a reparse
    // point is kept to its top level.
    const auto entry = machine.stat(folder.toStdString());
    return !entry || !entry->isReparsePoint();
}

// Sends a callback with no record so the caller can cancel between entries; with no callback set,
// the scan goes on.
bool heartbeat(const FoundCallback& found, int kind) {
    bool go = true;
    if (found) {
        found(kind, nullptr, go);
    }
    return go;
}

// folder + "\" + name in one allocation; listed names are nearly always ASCII.
QString childPath(const QString& folder, std::string_view name) {
    QString path;
    path.reserve(folder.size() + 1 + static_cast<qsizetype>(name.size()));
    path += folder;
    path += u'\\';
    // Pure ASCII bytes can be taken as Latin-1 with no UTF-8 decoding; any byte of 0x80 or more
    // sends the name through UTF-8.
    if (std::all_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        path += QLatin1String(name.data(), static_cast<qsizetype>(name.size()));
    } else {
        path += QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    return path;
}

// The last component of a path childPath made.
QStringView nameIn(const QString& path, const QString& folder) {
    // Skips the folder and the single backslash childPath put after it; the view points into path,
    // so it lasts only as long as path does.
    return QStringView(path).sliced(folder.size() + 1);
}

// Reports one file entry; false when the callback asked to stop.
bool reportFile(const FoundCallback& found, const QString& path, const DirEntry& entry,
                const QString& target = {}) {
    // With no callback, no record is built and the scan goes on.
    if (!found) {
        return true;
    }
    TwCleanRecord record;
    record.RecType = 1;
    record.Size = static_cast<int64_t>(entry.size);
    record.Date = FileTimeToDateTimeLocal(entry.lastWriteTime);
    // Both dates take the last write time.
    record.mDate = record.Date;
    record.State = RowState::MarkedForDeletion;
    record.Active = true;
    record.Name = path;
    // Value carries a shortcut's target and stays empty for plain files.
    record.Value = target;
    bool go = true;
    found(1, &record, go);
    return go;
}

bool isWritableFile(const DirEntry& entry, QStringView name, const QStringList& exclude,
                    const NameFilter& filter) {
    // Directories, reparse points and read-only files are never reported; the filter is asked
    // last, only for entries that pass every other test.
    return !entry.isDirectory() && !entry.isReparsePoint() && !(entry.attributes & ReadOnly) &&
           !IsNameExcluded(name, exclude) && CallNameFilter(1, name, filter);
}

bool isEnterableFolder(const DirEntry& entry, QStringView name, const QStringList& exclude,
                       const NameFilter& filter) {
    // A reparse-point folder is never entered, so links and junctions cannot lead the walk in a
    // loop.
    return entry.isDirectory() && !entry.isReparsePoint() && !IsNameExcluded(name, exclude) &&
           CallNameFilter(2, name, filter);
}

// State shared by all levels of one scan's recursion; once stopped is set, every level ends its
// listing and skips any pending reports.
struct Scan {
    const Machine& machine;
    const FoundCallback& found;
    const NameFilter& filter;
    const QStringList& exclude;
    bool stopped = false;
};

void filesOf(Scan& scan, const OpenFolder& open, const QString& folder, const std::string& mask,
             bool recurse) {
    // Listing with the mask means sub-folders are met only when their own names match it, so with
    // "*.tmp" a folder "Sub" is never entered.
    open.list(mask, [&](const DirEntry& entry) {
        if (!heartbeat(scan.found, -1)) {
            scan.stopped = true;
            return false;
        }
        const QString path = childPath(folder, entry.name);
        const QStringView name = nameIn(path, folder);
        // Without recurse, a matching folder falls through to the file test, which rejects it.
        if (recurse && isEnterableFolder(entry, name, scan.exclude, scan.filter)) {
            if (const auto sub = open.subfolder(entry.name)) {
                // When the recursive call returns, scan.stopped tells this level to stop as well.
                filesOf(scan, *sub, path, mask, recurse);
            }
        } else if (isWritableFile(entry, name, scan.exclude, scan.filter) &&
                   !reportFile(scan.found, path, entry)) {
            scan.stopped = true;
        }
        // Returning false ends the listing early.
        return !scan.stopped;
    });
}

// One listing per folder: sub-folders are walked as they come, the folder's own matching files
// are reported after them.
void tree(Scan& scan, const OpenFolder& open, const QString& folder, const std::string& mask,
          bool recurse) {
    std::vector<DirEntry> files;
    // Listing every entry lets folders of any name be walked; the mask is applied to file names
    // here instead.
    open.list("*.*", [&](const DirEntry& entry) {
        if (!heartbeat(scan.found, -1)) {
            scan.stopped = true;
            return false;
        }
        if (entry.isDirectory()) {
            const QString path = childPath(folder, entry.name);
            if (recurse &&
                isEnterableFolder(entry, nameIn(path, folder), scan.exclude, scan.filter)) {
                if (const auto sub = open.subfolder(entry.name)) {
                    tree(scan, *sub, path, mask, recurse);
                }
            }
        } else if (platform::matchesWindowsMask(entry.name, mask)) {
            // Matching files are held until the listing ends, so they are reported only after all
            // sub-folders have been walked.
            files.push_back(entry);
        }
        return !scan.stopped;
    });
    for (const DirEntry& entry : files) {
        // A stop raised inside a sub-folder or by an earlier report skips the remaining files.
        if (scan.stopped) {
            return;
        }
        const QString path = childPath(folder, entry.name);
        if (isWritableFile(entry, nameIn(path, folder), scan.exclude, scan.filter) &&
            !reportFile(scan.found, path, entry)) {
            scan.stopped = true;
        }
    }
}

// Shortcuts to shell objects (no target), to network paths and to excluded places stay, and so
// does every target not shown to be missing.
bool isBrokenTarget(const Machine& machine, const QString& target, const QStringList& exclude) {
    // A target containing "\\" anywhere is kept, and an empty target has no drive letter, so
    // IsMissingFile returns false for it.
    return !target.contains("\\\\") && !IsPathExcluded(target, exclude) &&
           IsMissingFile(machine, target);
}

void shortcuts(Scan& scan, const OpenFolder& open, const QString& folder, bool recurse) {
    open.list("*.*", [&](const DirEntry& entry) {
        if (!heartbeat(scan.found, -1)) {
            scan.stopped = true;
            return false;
        }
        const QString path = childPath(folder, entry.name);
        const QStringView name = nameIn(path, folder);
        // Reparse points and excluded names are skipped outright, folders and files alike, before
        // the filter is asked.
        if (entry.isReparsePoint() || IsNameExcluded(name, scan.exclude)) {
            return true;
        }
        if (entry.isDirectory()) {
            // The reparse and exclusion tests above already cover what isEnterableFolder checks,
            // so only the filter is left to ask.
            if (recurse && CallNameFilter(2, name, scan.filter)) {
                if (const auto sub = open.subfolder(entry.name)) {
                    shortcuts(scan, *sub, path, recurse);
                }
            }
        } else if (name.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive) &&
                   !(entry.attributes & (ReadOnly | System)) &&
                   CallNameFilter(1, name, scan.filter)) {
            // The target is trimmed before any of the missing-file checks.
            const QString target = GetShortcutTarget(scan.machine, path).trimmed();
            if (isBrokenTarget(scan.machine, target, scan.exclude) &&
                !reportFile(scan.found, path, entry, target)) {
                scan.stopped = true;
            }
        }
        return !scan.stopped;
    });
}

// Counts with no callback, filter or exclusions, so it cannot be stopped; reparse points are
// skipped, and only files that are not read-only and that match the mask are counted.
void count(const OpenFolder& open, const std::string& mask, bool recurse, int64_t& files,
           uint64_t& bytes) {
    open.list("*.*", [&](const DirEntry& entry) {
        if (entry.isReparsePoint()) {
            return true;
        }
        if (entry.isDirectory()) {
            if (recurse) {
                if (const auto sub = open.subfolder(entry.name)) {
                    count(*sub, mask, recurse, files, bytes);
                }
            }
        } else if (!(entry.attributes & ReadOnly) &&
                   platform::matchesWindowsMask(entry.name, mask)) {
            ++files;
            bytes += entry.size;
        }
        return true;
    });
}

}  // namespace

bool ScanFolderFiles(const Machine& machine, int, const QString& aFolder, const QString& aMask,
                     bool aRecurse, const NameFilter& aFilter, const FoundCallback& aFound,
                     const QStringList& aExclude) {
    const QString folder = withoutTrailingBackslash(aFolder);
    Scan scan{machine, aFound, aFilter, aExclude};
    // A folder that cannot be opened leaves stopped false, so the call returns true with nothing
    // found.
    if (const auto open = machine.openFolder(folder.toStdString())) {
        // mayDescend is asked only for the search folder; below it, isEnterableFolder keeps
        // reparse points out.
        filesOf(scan, *open, folder, aMask.toStdString(), aRecurse && mayDescend(machine, folder));
    }
    return !scan.stopped;
}

bool ScanFolderTree(const Machine& machine, int, const QString& aFolder, const QString& aMask,
                    bool aRecurse, const NameFilter& aFilter, const FoundCallback& aFound,
                    const QStringList& aExclude) {
    const QString folder = withoutTrailingBackslash(aFolder);
    Scan scan{machine, aFound, aFilter, aExclude};
    if (const auto open = machine.openFolder(folder.toStdString())) {
        tree(scan, *open, folder, aMask.toStdString(), aRecurse && mayDescend(machine, folder));
    }
    return !scan.stopped;
}

bool ScanShortcuts(const Machine& machine, int, const QString& aFolder, const QString&,
                   const NameFilter& aFilter, const FoundCallback& aFound,
                   const QStringList& aExclude) {
    const QString folder = withoutTrailingBackslash(aFolder);
    Scan scan{machine, aFound, aFilter, aExclude};
    if (const auto open = machine.openFolder(folder.toStdString())) {
        // Shortcuts are searched through the whole tree unless the search folder is itself a
        // reparse point.
        shortcuts(scan, *open, folder, mayDescend(machine, folder));
    }
    return !scan.stopped;
}

int64_t GetFolderFilesInfo(const Machine& machine, const QString& aFolder, const QString& aMask,
                           double& aSizeK) {
    const QString folder = withoutTrailingBackslash(aFolder);
    int64_t files = 0;
    uint64_t bytes = 0;
    // A folder that does not exist gives 0 files and aSizeK 0.
    if (PathExistsNoRedirect(machine, folder)) {
        if (const auto open = machine.openFolder(folder.toStdString())) {
            count(*open, aMask.toStdString(), mayDescend(machine, folder), files, bytes);
        }
    }
    // Thousands here are decimal: 1,536,000 bytes gives aSizeK 1536.0.
    aSizeK = static_cast<double>(bytes) * 0.001;
    return files;
}

QString GetShortcutTarget(const Machine& machine, const QString& aLinkPath) {
    return QString::fromStdString(machine.shortcutTarget(aLinkPath.toStdString()));
}

}  // namespace tidora::helpers
