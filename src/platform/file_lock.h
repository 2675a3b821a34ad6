// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cerrno>
#include <string>

#include "platform/unique_fd.h"

namespace tidora::platform {

// An exclusive lock on a file of this process's own (flock), held while the object lives; the
// kernel drops it when the process ends, however it ends, so no lock outlives its holder. The
// file goes when the lock is given up.
class FileLock {
public:
    // Makes the file when missing (as createOwnedFile makes it; a link in its place is moved aside
    // first) and takes the lock without waiting.
    explicit FileLock(std::string path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return static_cast<bool>(fd_); }
    // Another process holds the lock.
    bool heldElsewhere() const { return error_ == EWOULDBLOCK; }
    // Why the lock is not held (errno): EWOULDBLOCK when another process holds it, otherwise why
    // the file could not be made or locked; 0 while held.
    int error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    UniqueFd fd_;
    int error_ = 0;
};

}  // namespace tidora::platform
