// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/folder_file_watch.h"

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tidora::platform::winepfx {
namespace {

// Filesystems whose changes all pass through this kernel, so that inotify sees every one of them.
// Network and FUSE filesystems (NFS, SMB, 9p, sshfs) can change behind its back.
bool notifiesEveryChange(const std::string& folder) {
    struct statfs fs {};
    if (statfs(folder.c_str(), &fs) != 0) {
        return false;
    }
    constexpr unsigned long kLocal[] = {
        0xEF53,      // ext2/3/4
        0x58465342,  // xfs
        0x9123683E,  // btrfs
        0x01021994,  // tmpfs
        0xF2F52010,  // f2fs
        0x794C7630,  // overlayfs
        0x2FC12FC1,  // zfs
        0xCA451A4E,  // bcachefs
        0x3153464A,  // jfs
        0x52654973,  // reiserfs
        0x858458F6,  // ramfs
    };
    const auto type = static_cast<unsigned long>(fs.f_type);
    return std::find(std::begin(kLocal), std::end(kLocal), type) != std::end(kLocal);
}

}  // namespace

FolderFileWatch::FolderFileWatch(const std::string& folder, std::vector<std::string> names)
    : names_(std::move(names)), changed_(names_.size(), true) {
    if (!notifiesEveryChange(folder)) {
        return;
    }
    fd_.reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd_) {
        return;
    }
    constexpr uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                  IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                  IN_ONLYDIR;
    if (inotify_add_watch(fd_.get(), folder.c_str(), kChanges) < 0) {
        fd_.reset();
    }
}

bool FolderFileWatch::takeChange(size_t index) {
    const bool changed = !fd_ || changed_[index];
    changed_[index] = false;
    return changed;
}

void FolderFileWatch::readChanges() {
    alignas(inotify_event) char buffer[8192];
    while (fd_) {
        const ssize_t n = read(fd_.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // EAGAIN: nothing new. Any other failure leaves the kernel's word unknown.
            if (n == 0 || errno != EAGAIN) {
                fd_.reset();
            }
            return;
        }
        for (ssize_t at = 0; at < n;) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                std::fill(changed_.begin(), changed_.end(), true);
            } else if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                // The folder is no longer where the names point: only stat can tell from now on.
                fd_.reset();
            } else if (event.len > 0) {
                const std::string_view changedName(name, strnlen(name, event.len));
                for (size_t i = 0; i < names_.size(); ++i) {
                    if (names_[i] == changedName) {
                        changed_[i] = true;
                    }
                }
            }
        }
    }
}

}  // namespace tidora::platform::winepfx
