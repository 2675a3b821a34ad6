// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/unix_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/unique_fd.h"

namespace tidora::platform::winepfx {
namespace {

// Bounds the recursion of both walks. Deeper folders add nothing to contentSize and make
// removeTree report a failure.
constexpr int kMaxDepth = 256;

UniqueFd openFolder(int parentFd, const std::string& name) {
    // O_NOFOLLOW and O_DIRECTORY make a symbolic link or a non-folder fail. Remover::remove relies
    // on the errno set here to decide what to do.
    return UniqueFd(openat(parentFd, name.c_str(),
                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
}

// Sums st_size of regular files only; links, devices and the like add nothing. Entries that vanish
// or cannot be opened are skipped, and a folder that cannot be listed counts 0.
uint64_t contentSize(int folderFd, int depth) {
    uint64_t total = 0;
    const auto names = folderEntryNames(folderFd);
    if (!names) {
        return 0;
    }
    for (const std::string& name : *names) {
        struct stat st {};
        if (fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISREG(st.st_mode)) {
            total += static_cast<uint64_t>(st.st_size);
        } else if (S_ISDIR(st.st_mode) && depth < kMaxDepth) {
            if (const UniqueFd sub = openFolder(folderFd, name)) {
                total += contentSize(sub.get(), depth + 1);
            }
        }
    }
    return total;
}

class Remover {
public:
    // Depth-first: children go before their folder. A failure is recorded and the walk goes on
    // with the siblings, after which the parent usually fails too and is counted as well.
    void remove(int parentFd, const std::string& name, const std::string& shown, int depth) {
        UniqueFd folder = openFolder(parentFd, name);
        if (!folder) {
            const int err = errno;
            // An entry that is already gone counts as removed.
            if (err == ENOENT) {
                return;
            }
            // Not a folder (or a link, which O_NOFOLLOW refuses): the entry itself goes.
            if (err == ENOTDIR || err == ELOOP) {
                if (unlinkat(parentFd, name.c_str(), 0) != 0 && errno != ENOENT) {
                    fail(shown, errno);
                }
                return;
            }
            fail(shown, err);
            return;
        }
        // The folder at depth 256 is opened but not entered.
        if (depth >= kMaxDepth) {
            failWith(shown, "the folders are nested too deeply");
            return;
        }
        struct stat st {};
        // Adds owner read, write and search rights when write or search is missing, so that
        // entries can be listed and unlinked. If fchmod fails, the problem shows up later as a
        // listing or unlink error.
        if (fstat(folder.get(), &st) == 0 &&
            (st.st_mode & (S_IWUSR | S_IXUSR)) != (S_IWUSR | S_IXUSR)) {
            fchmod(folder.get(), (st.st_mode & 07777) | S_IRWXU);
        }
        const auto names = folderEntryNames(folder.get());
        if (!names) {
            failWith(shown, "its content cannot be listed");
            return;
        }
        for (const std::string& child : *names) {
            remove(folder.get(), child, shown + "/" + child, depth + 1);
        }
        // The folder's descriptor is closed before the folder is removed through its parent.
        folder.reset();
        if (unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
            fail(shown, errno);
        }
    }

    OpResult result() const {
        // Example: three failures give "cannot remove X: reason (and 2 more)".
        if (failures_ == 0) {
            return OpResult::success();
        }
        return OpResult::failure(failures_ == 1 ? firstError_
                                                : firstError_ + " (and " +
                                                      std::to_string(failures_ - 1) + " more)");
    }

private:
    void fail(const std::string& shown, int err) { failWith(shown, std::strerror(err)); }
    void failWith(const std::string& shown, const std::string& reason) {
        // Every failure is counted, but only the first message is kept.
        if (failures_++ == 0) {
            firstError_ = "cannot remove " + shown + ": " + reason;
        }
    }

    size_t failures_ = 0;
    std::string firstError_;
};

}  // namespace

// Returns the names in readdir order, without "." and "..". Gives nullopt when dup or fdopendir
// fails, in which case UniqueFd closes the copy.
std::optional<std::vector<std::string>> folderEntryNames(int folderFd) {
    // A descriptor of its own: closedir closes it, and the caller's stays open.
    UniqueFd own(dup(folderFd));
    DIR* dir = own ? fdopendir(own.get()) : nullptr;
    if (!dir) {
        return std::nullopt;
    }
    // Once fdopendir succeeds, the DIR owns the copy and closedir closes it, so UniqueFd must let
    // go of it.
    own.release();
    // The copy shares the read position with folderFd, which an earlier listing moved.
    rewinddir(dir);
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    closedir(dir);
    return names;
}

uint64_t folderContentSize(int parentFd, const std::string& name) {
    // Gives 0 when name is not a folder that can be opened, including a symbolic link to one.
    const UniqueFd folder = openFolder(parentFd, name);
    return folder ? contentSize(folder.get(), 0) : 0;
}

OpResult removeTree(int parentFd, const std::string& name, const std::string& shownPath) {
    Remover remover;
    remover.remove(parentFd, name, shownPath, 0);
    return remover.result();
}

std::optional<std::string> realPath(const std::string& path) {
    // Given null, realpath allocates the result with malloc, so it is freed after copying. nullopt
    // when the path cannot be resolved.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) {
        return std::nullopt;
    }
    std::string result = real;
    std::free(real);
    return result;
}

}  // namespace tidora::platform::winepfx
