// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/host_files.h"

namespace tidora::platform {
namespace {

// A holder that gives the lock up removes the file; whoever locked that file meanwhile holds a
// lock nobody else finds, and tries again on the file now at the path.
constexpr int kAttempts = 5;

bool isLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool stillAtPath(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

FileLock::FileLock(std::string path) : path_(std::move(path)) {
    if (isLink(path_)) {
        std::string ignored;
        moveAside(path_, asideStamp(), {}, &ignored);  // when it stays, the open below says so
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Made with its folder's owner, so that a run as root leaves a lock its user can take.
        createOwnedFile(path_);
        UniqueFd fd(open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd || flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            error_ = errno;
            return;
        }
        if (stillAtPath(fd.get(), path_)) {
            fd_ = std::move(fd);
            error_ = 0;
            return;
        }
    }
    error_ = EWOULDBLOCK;
}

FileLock::~FileLock() {
    // Removed while still locked, so that nobody takes the lock of a file about to go.
    if (fd_) {
        unlink(path_.c_str());
    }
}

}  // namespace tidora::platform
