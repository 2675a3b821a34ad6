// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/op_result.h"

namespace tidora::platform {

// Files this process writes on its host (POSIX): hives and backups in a prefix, the settings and
// databases of the user data folder. A run as root on another user's files must leave them to
// that user, so each new file gets its ownership before it takes its place, and a file whose
// ownership cannot be given is not written at all.

struct FileOwnership {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;  // permission bits
};

// What a file written at path gets: the owner, group and mode of the file it replaces; else the
// owner and group of the folder it goes into, with the folder's permissions less the execute
// bits (a 0755 folder gives 0644). nullopt, with *error set, when neither can be looked at.
std::optional<FileOwnership> ownershipFor(const std::string& path, std::string* error);

// Whether files this process creates can be given the owner and group: they are its own, or it
// runs as root. The failure says whose they are.
OpResult canGiveOwnership(const FileOwnership& ownership);

// A temporary file next to its target (target + ".tidora-XXXXXX") that replaces the target in
// one step on commit: readers see either the old file or the whole new one. It holds a lock
// while it lives, so removeStaleReplacements leaves it alone; without commit it is removed.
class ReplacementFile {
public:
    static std::optional<ReplacementFile> create(const std::string& target,
                                                 const FileOwnership& ownership,
                                                 std::string* error);
    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&&) = delete;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    OpResult write(std::string_view bytes);
    // Syncs the file, renames it over the target and syncs the folder.
    OpResult commit();
    const std::string& path() const { return path_; }

private:
    ReplacementFile(std::string target, std::string path, int fd);

    std::string target_;
    std::string path_;
    int fd_ = -1;
};

// Replaces (or creates) the file at path with bytes, with ownership, else ownershipFor(path).
OpResult replaceFileContents(const std::string& path, std::string_view bytes,
                             const std::optional<FileOwnership>& ownership = std::nullopt);

// Removes the temporaries ReplacementFile left for target when its process was killed: only
// target + ".tidora-" + six letters or digits, regular files that no live writer holds.
void removeStaleReplacements(const std::string& target);

struct SmallFile {
    std::string text;
    struct stat st {};
};

// A regular file of at most maxBytes, read without following a final link and without waiting
// on a FIFO or device (folderFd may be AT_FDCWD with an absolute name). When it cannot be read,
// *error (when given) says why.
std::optional<SmallFile> readSmallFile(int folderFd, const std::string& name, size_t maxBytes,
                                       std::string* error = nullptr);

// Creates an empty file at path with ownershipFor(path); succeeds when a file is there already.
OpResult createOwnedFile(const std::string& path);

// Creates the folder (its parent must exist) with the owner, group and permissions of its
// parent; succeeds when a folder is there already.
OpResult createOwnedFolder(const std::string& path);

// Renames the entry at path (a link itself, never what it points to) together with the entries
// path + suffix beside it to one free name, path + ".damaged-" + stamp (then "-2", "-3"... when
// one of the new names is taken), so that nothing of it is lost and nothing is followed. The new
// name of path, empty when nothing was there; nullopt, with *error, when a rename failed.
std::optional<std::string> moveAside(const std::string& path, std::string_view stamp,
                                     std::initializer_list<std::string_view> suffixes,
                                     std::string* error);

// The local time as moveAside's stamps show it: "YYYYMMDD-HHMMSS".
std::string asideStamp();

// A folder this process keeps files of its own in, as createOwnedFolder makes it; a symbolic link
// at path is moved aside first, so that nothing written into the folder lands where it leads.
OpResult ensureRealFolder(const std::string& path);

}  // namespace tidora::platform
