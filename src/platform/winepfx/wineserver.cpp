// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/wineserver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/unique_fd.h"
#include "platform/winepfx/unix_tree.h"

namespace tidora::platform::winepfx {
namespace {

// What identifies the server of one prefix.
struct PrefixServer {
    std::string folderName;  // server-DEV-INO
    uid_t owner = 0;
};

WineserverState cannotRuleOut(const std::string& what) {
    return {true, false, std::nullopt, "cannot look at " + what + ": " + std::strerror(errno)};
}

// The lock file at `relative` below the folder `dir`; lockFile names it in messages.
WineserverState lockState(int dir, const std::string& relative, const std::string& lockFile) {
    const UniqueFd fd(
        openat(dir, relative.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd) {
        return errno == ENOENT || errno == ENOTDIR ? WineserverState{} : cannotRuleOut(lockFile);
    }
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    if (fcntl(fd.get(), F_GETLK, &query) != 0) {
        return cannotRuleOut(lockFile);
    }
    if (query.l_type == F_UNLCK) {
        return {};
    }
    return {true, true, static_cast<long>(query.l_pid), "its lock " + lockFile};
}

// The folder the prefix's `wineserver` file names, when it holds a plain folder name.
std::optional<std::string> pointedFolder(const std::string& prefixDir) {
    const auto file = readSmallFile(AT_FDCWD, prefixDir + "/wineserver", 4096);
    if (!file) {
        return std::nullopt;
    }
    std::string name = file->text;
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r' || name.back() == ' ')) {
        name.pop_back();
    }
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string("/\0", 2)) != std::string::npos) {
        return std::nullopt;
    }
    return name;
}

// A per-user server folder of the prefix's owner: only the owner can run its server.
bool isOwnersFolder(int dir, const std::string& name, uid_t owner) {
    struct stat st {};
    return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == owner;
}

// The state of the server's lock in the per-user folder `folder` of the folder `root`, open as
// rootFd; the folder counts only when it is the owner's.
WineserverState serverIn(int rootFd, const std::string& root, const std::string& folder,
                         const PrefixServer& server) {
    const std::string lock = folder + "/" + server.folderName + "/lock";
    WineserverState state = lockState(rootFd, lock, root + "/" + lock);
    return state.running && isOwnersFolder(rootFd, folder, server.owner) ? state
                                                                         : WineserverState{};
}

// Debian's Wine leaves a folder behind at every server start, so a temp root may hold thousands:
// each is looked at relative to the root, and its owner only when its lock is held.
WineserverState searchTempRoot(const std::string& root, const PrefixServer& server,
                               const std::optional<std::string>& pointed) {
    const UniqueFd rootFd(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd) {
        return {};
    }
    std::set<std::string> folders;
    if (pointed) {
        folders.insert(*pointed);
    }
    if (DIR* dir = opendir(root.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name.starts_with("wine-") || name.starts_with(".wine-")) {
                folders.emplace(name);
            }
        }
        closedir(dir);
    }
    for (const std::string& folder : folders) {
        if (WineserverState state = serverIn(rootFd.get(), root, folder, server); state.running) {
            return state;
        }
    }
    return {};
}

// Wine keeps its server folders in <runtime>/wine when the owner has a runtime folder
// (/run/user/UID, made at login), whatever $TMPDIR says.
WineserverState searchRuntimeFolder(const std::string& runtimeRoot, const PrefixServer& server) {
    const std::string root = runtimeRoot + "/" + std::to_string(server.owner);
    const UniqueFd rootFd(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return rootFd ? serverIn(rootFd.get(), root, "wine", server) : WineserverState{};
}

// A server started with another $TMPDIR is found by where it works: its server folder.
WineserverState searchProcesses(const std::string& procDir, const PrefixServer& server) {
    DIR* dir = opendir(procDir.c_str());
    if (!dir) {
        return {};
    }
    WineserverState found;
    while (const dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') {
            continue;
        }
        const std::string process = procDir + "/" + entry->d_name;
        struct stat st {};
        if (stat(process.c_str(), &st) != 0 || st.st_uid != server.owner) {
            continue;
        }
        const auto comm = readSmallFile(AT_FDCWD, process + "/comm", 256);
        if (!comm || !comm->text.starts_with("wineserver")) {
            continue;
        }
        char cwd[4096];
        const ssize_t n = readlink((process + "/cwd").c_str(), cwd, sizeof cwd - 1);
        if (n < 0) {
            if (errno != ENOENT) {
                found = cannotRuleOut("the working folder of wineserver process " +
                                      std::string(entry->d_name));
                found.pid = pid;
                break;
            }
            continue;
        }
        std::string_view where(cwd, static_cast<size_t>(n));
        // A server whose folder was removed meanwhile still writes the hives when it ends.
        if (where.ends_with(" (deleted)")) {
            where.remove_suffix(std::strlen(" (deleted)"));
        }
        if (where.ends_with("/" + server.folderName)) {
            found = {true, true, pid, "its process"};
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

std::vector<std::string> wineTempRoots() {
    std::vector<std::string> roots;
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && tmpdir[0] == '/') {
        roots.emplace_back(tmpdir);
        while (roots.back().size() > 1 && roots.back().back() == '/') {
            roots.back().pop_back();
        }
    }
    if (roots.empty() || roots.front() != "/tmp") {
        roots.emplace_back("/tmp");
    }
    return roots;
}

WineserverState findWineserver(const std::string& prefixDir,
                               const std::vector<std::string>& tmpRoots, const std::string& procDir,
                               const std::string& runtimeRoot) {
    struct stat st {};
    if (::stat(prefixDir.c_str(), &st) != 0) {
        return {};
    }
    char name[64];
    std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    const PrefixServer server{name, st.st_uid};
    if (WineserverState state = searchRuntimeFolder(runtimeRoot, server); state.running) {
        return state;
    }
    const std::optional<std::string> pointed = pointedFolder(prefixDir);
    for (const std::string& root : tmpRoots) {
        if (WineserverState state = searchTempRoot(root, server, pointed); state.running) {
            return state;
        }
    }
    return searchProcesses(procDir, server);
}

}  // namespace tidora::platform::winepfx
