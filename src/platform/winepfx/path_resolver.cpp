// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/path_resolver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/text_utf.h"
#include "platform/unique_fd.h"
#include "platform/winepfx/short_name.h"
#include "platform/winepfx/unix_name.h"
#include "platform/winepfx/unix_tree.h"

namespace tidora::platform::winepfx {
namespace {

// Coarse enough for every local file system's mtime resolution (FAT has two seconds).
constexpr time_t kMtimeGranularitySeconds = 2;
// Listings are dropped wholesale past this many folders, so a long scan keeps memory bounded.
constexpr size_t kMaxCachedFolders = 4096;

bool sameTime(const timespec& a, const timespec& b) {
    // Both fields must be equal; any difference, even in nanoseconds, counts as a change.
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The names of an absolute path, empty and "." ones left out; nullopt when ".." makes the
// lexical form unreliable.
std::optional<std::vector<std::string>> pathNames(std::string_view path) {
    std::vector<std::string> names;
    // "/home//x/./y" gives {"home", "x", "y"}; "/a/../b" gives nullopt.
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name == "..") {
            return std::nullopt;
        }
        if (!name.empty() && name != ".") {
            names.emplace_back(name);
        }
    }
    return names;
}

// The first entry of a folder, in the order it lists them, whose name equals textName case
// ignored or, for a legal 8.3 name, whose short name it is.
std::optional<std::string> firstListedMatch(const std::string& folder, std::string_view textName) {
    // The folder is read afresh each time, without the listing cache, so the match is the first in
    // directory order rather than the sorted choice findListed makes.
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return std::nullopt;
    }
    // Short names are computed for each entry only when the looked-up name could be one.
    const bool mayBeShort = isLegalShortName(textName);
    std::optional<std::string> found;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        // Names are compared in their text form, the same form textName is given in.
        const std::string text = unixNameToText(name);
        const std::optional<std::string> shortName =
            mayBeShort ? wineShortName(text) : std::nullopt;
        if (equalsNoCase(text, textName) || (shortName && equalsNoCase(*shortName, textName))) {
            found = std::string(name);
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

PathResolver::PathResolver(std::string prefixDir) : prefixDir_(std::move(prefixDir)) {
    // Trailing slashes are dropped, except for a lone "/", so "/p/" becomes "/p" and the paths
    // built below get no doubled slash.
    while (prefixDir_.size() > 1 && prefixDir_.back() == '/') {
        prefixDir_.pop_back();
    }
}

std::optional<std::string> PathResolver::driveRoot(char drive) const {
    // Setting bit 0x20 lowercases an ASCII letter ('C' 0x43 becomes 'c' 0x63); anything that is
    // not a letter then fails the range check.
    const char letter = static_cast<char>(drive | 0x20);
    if (letter < 'a' || letter > 'z') {
        return std::nullopt;
    }
    std::string root = prefixDir_ + "/dosdevices/" + letter + ":";
    struct stat st {};
    // lstat checks the entry itself, so a link whose target is gone still counts as a drive.
    if (lstat(root.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return root;
}

std::vector<char> PathResolver::drives() const {
    std::vector<char> letters;
    DIR* dir = opendir((prefixDir_ + "/dosdevices").c_str());
    if (!dir) {
        return letters;
    }
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        // Only entries named one lower-case letter and a colon count; names such as "c::" or
        // "com1" are skipped.
        if (name[0] >= 'a' && name[0] <= 'z' && name[1] == ':' && name[2] == '\0') {
            letters.push_back(name[0]);
        }
    }
    closedir(dir);
    // readdir gives no order, so the letters are sorted.
    std::sort(letters.begin(), letters.end());
    return letters;
}

PathResolver::Resolved PathResolver::resolve(const WindowsPath& path) const {
    const std::optional<std::string> root = driveRoot(path.drive);
    Resolved result;
    // A missing drive still yields a path, built the same way, with exists false.
    result.unixPath = root ? *root : prefixDir_ + "/dosdevices/" + path.drive + ":";
    struct stat st {};
    // stat follows the drive link, so a link whose target is gone makes every component after it
    // unresolved.
    result.exists = root && stat(root->c_str(), &st) == 0;
    for (size_t i = 0; i < path.components.size(); ++i) {
        const std::string& component = path.components[i];
        // Once a component is not found, exists stays false and every later one is appended as
        // given, in Unix form, with no lookups.
        if (result.exists) {
            const std::string exact = result.unixPath + "/" + textToUnixName(component);
            // The exact name is tried first; lstat counts a dangling link as found.
            if (lstat(exact.c_str(), &st) == 0) {
                result.unixPath = exact;
                continue;
            }
            const UniqueFd folder(
                open(result.unixPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            // Then a case-insensitive match from the cached listing.
            std::optional<std::string> found =
                folder ? findListed(folder.get(), component) : std::nullopt;
            // Programs record the short names Wine gives them (C:\PROG~FBU\...): what such a
            // name reaches is there, not missing.
            if (!found && folder && component.find('~') != std::string::npos &&
                isLegalShortName(component)) {
                // The short-name scan is only for names with a '~' that are legal 8.3 names, and
                // it bypasses the cache.
                found = firstListedMatch(result.unixPath, component);
            }
            if (found) {
                result.unixPath += "/" + *found;
                continue;
            }
            result.exists = false;
        }
        result.unixPath += "/" + textToUnixName(component);
    }
    return result;
}

std::optional<PathResolver::ProgramFile> PathResolver::resolveProgram(
    const WindowsPath& path) const {
    const std::optional<std::string> root = driveRoot(path.drive);
    if (!root) {
        return std::nullopt;
    }
    // The root itself contributes no name, so names has one entry per component.
    ProgramFile file{*root, {}};
    for (const std::string& component : path.components) {
        // stat follows links, so an exact name that is a dangling link falls back to the folder
        // scan.
        std::optional<std::string> found = textToUnixName(component);
        struct stat st {};
        if (::stat((file.unixPath + "/" + *found).c_str(), &st) != 0) {
            found = firstListedMatch(file.unixPath, component);
            // Any component with no match makes the whole program path unresolved.
            if (!found) {
                return std::nullopt;
            }
        }
        file.unixPath += "/" + *found;
        file.names.push_back(std::move(*found));
    }
    return file;
}

std::optional<std::string> PathResolver::toWindows(const std::string& unixPath) const {
    if (unixPath.empty() || unixPath.front() != '/') {
        return std::nullopt;
    }
    // Up to two candidates: the path as written, and the path with its parent folder resolved, so
    // a link along the way can still fall under a drive root.
    std::vector<std::vector<std::string>> candidates;
    if (auto names = pathNames(unixPath)) {
        candidates.push_back(std::move(*names));
    }
    // The item itself may be gone (a trashed file), so only its folder is resolved.
    const size_t slash = unixPath.find_last_of('/');
    // An empty base when the path ends in '/'; the resolved folder is then used alone.
    const std::string base = unixPath.substr(slash + 1);
    if (base != "." && base != "..") {
        // A parent at slash 0 is "/" itself.
        if (const auto folder = realPath(slash == 0 ? "/" : unixPath.substr(0, slash))) {
            if (auto names = pathNames(*folder)) {
                if (!base.empty()) {
                    names->push_back(base);
                }
                candidates.push_back(std::move(*names));
            }
        }
    }

    struct Match {
        char drive = 0;
        size_t rootNames = 0;
        size_t candidate = 0;
    };
    std::optional<Match> best;
    // A drive other than z: beats z:; otherwise the longer root wins. On a tie the first match is
    // kept, and drives come in letter order.
    const auto better = [](const Match& a, const Match& b) {
        const bool aZ = a.drive == 'z';
        const bool bZ = b.drive == 'z';
        return aZ != bZ ? !aZ : a.rootNames > b.rootNames;
    };
    for (const char letter : drives()) {
        const std::string entry = prefixDir_ + "/dosdevices/" + letter + ":";
        std::vector<std::vector<std::string>> roots;
        // Each drive is tried both as its dosdevices entry and as where that leads, so a path
        // through either form matches.
        for (const auto& root : {std::optional<std::string>(entry), realPath(entry)}) {
            if (root) {
                if (auto names = pathNames(*root)) {
                    roots.push_back(std::move(*names));
                }
            }
        }
        for (const auto& root : roots) {
            for (size_t i = 0; i < candidates.size(); ++i) {
                const auto& names = candidates[i];
                // The root must be a name-by-name prefix: c: at {"p", "drive_c"} matches {"p",
                // "drive_c", "windows", "x.exe"}, giving "C:\windows\x.exe"; a z: root of "/" has
                // no names and matches every candidate.
                if (root.size() <= names.size() &&
                    std::equal(root.begin(), root.end(), names.begin())) {
                    const Match match{letter, root.size(), i};
                    if (!best || better(match, *best)) {
                        best = match;
                    }
                }
            }
        }
    }
    if (!best) {
        return std::nullopt;
    }
    // The letter is upper-cased; a path equal to the root itself gives "C:\".
    std::string path(1, static_cast<char>(best->drive - 'a' + 'A'));
    path += ":\\";
    const auto& names = candidates[best->candidate];
    for (size_t i = best->rootNames; i < names.size(); ++i) {
        path += unixNameToText(names[i]);
        if (i + 1 < names.size()) {
            path += '\\';
        }
    }
    return path;
}

std::optional<std::string> PathResolver::findEntry(int folderFd, std::string_view textName) const {
    const std::string exact = textToUnixName(textName);
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW, so an exact name that is a dangling link is still returned.
    if (fstatat(folderFd, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return exact;
    }
    return findListed(folderFd, textName);
}

std::optional<std::string> PathResolver::findListed(int folderFd, std::string_view textName) const {
    struct stat folder {};
    // The folder is keyed by device and inode, so one folder reached through different paths
    // shares one listing.
    if (fstat(folderFd, &folder) != 0) {
        return std::nullopt;
    }
    const std::string key = upperCase(textName);
    const std::lock_guard lock(mutex_);
    // Past the limit every listing is dropped, not just the oldest.
    if (listings_.size() >= kMaxCachedFolders) {
        listings_.clear();
    }
    // A new folder gets an empty, unsettled listing, so it is read just below.
    FolderListing& listing = listings_[{folder.st_dev, folder.st_ino}];
    // An unsettled listing is reread even when the mtime has not changed.
    if (!listing.settled || !sameTime(listing.mtime, folder.st_mtim)) {
        timespec now{};
        // The time is taken before reading, so settling is judged against when the listing
        // started.
        clock_gettime(CLOCK_REALTIME, &now);
        // A descriptor of its own, so the caller's read position stays untouched.
        UniqueFd listFd(openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        DIR* dir = listFd ? fdopendir(listFd.get()) : nullptr;
        if (dir) {
            // The DIR now owns the descriptor and closedir closes it.
            listFd.release();
        } else {
            // The entry just created is removed, so a failed read leaves no empty listing behind.
            listings_.erase({folder.st_dev, folder.st_ino});
            return std::nullopt;
        }
        listing.byUpperName.clear();
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            auto [it, added] =
                listing.byUpperName.try_emplace(upperCase(unixNameToText(name)), std::string(name));
            // Names differing only in case: pick one the same way every time.
            if (!added && std::string_view(it->second) > name) {
                it->second = name;
            }
        }
        closedir(dir);
        listing.mtime = folder.st_mtim;
        // Settled only when the folder's mtime is more than two seconds old: mtime 100 and now 101
        // leave it unsettled, so the next lookup reads it again.
        listing.settled = now.tv_sec - folder.st_mtim.tv_sec > kMtimeGranularitySeconds;
    }
    const auto it = listing.byUpperName.find(key);
    if (it == listing.byUpperName.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace tidora::platform::winepfx
