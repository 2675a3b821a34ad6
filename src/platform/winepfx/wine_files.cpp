// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/wine_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <memory>
#include <string>
#include <system_error>

#include "platform/reg_types.h"
#include "platform/text_utf.h"
#include "platform/unique_fd.h"
#include "platform/windows_mask.h"
#include "platform/winepfx/unix_name.h"
#include "platform/winepfx/windows_path.h"

namespace tidora::platform::winepfx {
namespace {

// Lets a DirHandle close its stream on every return path of listEntries, the early ones included.
struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// The system's message for an errno value, used in the deletion failures below.
std::string errorText(int err) {
    return std::system_category().message(err);
}

FileTime fileTime(const statx_timestamp& t) {
    return fileTimeFromUnix(t.tv_sec, t.tv_nsec);
}

// Fills entry with what FindFirstFile reports of the entry `name` at dirFd, whose text name
// entry.name holds already; false when it is gone.
bool entryAt(int dirFd, const char* name, bool followLink, DirEntry& entry) {
    struct statx sx {};
    if (statx(dirFd, name, followLink ? 0 : AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
              &sx) != 0) {
        return false;
    }
    // Every field is set anew on each call, because listEntries passes the same DirEntry for the
    // whole listing.
    entry.attributes = 0;
    entry.size = 0;
    if (!(sx.stx_mode & S_IWUSR)) {
        entry.attributes |= FileAttr::ReadOnly;
    }
    if (entry.name.starts_with('.')) {
        entry.attributes |= FileAttr::Hidden;
    }
    if (S_ISDIR(sx.stx_mode)) {
        entry.attributes |= FileAttr::Directory;
    } else if (S_ISLNK(sx.stx_mode)) {
        entry.attributes |= FileAttr::ReparsePoint;
        // This second look follows the link; a broken link fails it and stays a plain reparse
        // point.
        struct stat target {};
        if (fstatat(dirFd, name, &target, 0) == 0 && S_ISDIR(target.st_mode)) {
            entry.attributes |= FileAttr::Directory;
        }
    } else if (S_ISREG(sx.stx_mode)) {
        entry.attributes |= FileAttr::Archive;
        entry.size = sx.stx_size;
    }
    // A FIFO or device that is writable and not dot-named sets no flag above, so it is reported as
    // Normal.
    if (entry.attributes == 0) {
        entry.attributes = FileAttr::Normal;
    }
    // The birth time is used only when the filesystem reports one; otherwise the status-change
    // time stands in for creation.
    entry.creationTime = fileTime((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime);
    entry.lastAccessTime = fileTime(sx.stx_atime);
    entry.lastWriteTime = fileTime(sx.stx_mtime);
    return true;
}

// The entries of the folder open at folderFd, each stat'ed relative to it; one DirEntry serves
// the whole listing.
bool listEntries(int folderFd, std::string_view mask,
                 const std::function<bool(const DirEntry&)>& onEntry) {
    // A descriptor of its own, so that every listing starts at the beginning.
    UniqueFd fd(openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // On success fdopendir takes over the descriptor, so fd gives it up below; on failure fd still
    // closes it.
    DirHandle dir(fd ? fdopendir(fd.get()) : nullptr);
    if (!dir) {
        return false;
    }
    fd.release();
    // The stream's own descriptor is the base for each entry's statx, so names are looked up in
    // the very folder being read.
    const int dirFd = dirfd(dir.get());
    DirEntry entry;
    for (;;) {
        // readdir returns null both at the end and on error, and only errno, cleared first, tells
        // them apart: true at the end, false on a read error.
        errno = 0;
        const dirent* raw = readdir(dir.get());
        if (!raw) {
            return errno == 0;
        }
        const std::string_view name = raw->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        // The mask is matched against the text form, the same name the callback receives.
        entry.name = unixNameToText(name);
        if (!matchesWindowsMask(entry.name, mask)) {
            continue;
        }
        // An entry that vanished between readdir and statx fails entryAt and is skipped; a
        // callback returning false ends the listing, which still counts as success.
        if (entryAt(dirFd, raw->d_name, false, entry) && !onEntry(entry)) {
            return true;
        }
    }
}

// Wraps one open folder descriptor; each list restarts from the top through listEntries, and each
// subfolder is opened relative to it.
class WineOpenFolder final : public Machine::OpenFolder {
public:
    explicit WineOpenFolder(UniqueFd fd) : fd_(std::move(fd)) {}

    bool list(std::string_view mask,
              const std::function<bool(const DirEntry&)>& onEntry) const override {
        return listEntries(fd_.get(), mask, onEntry);
    }

    std::unique_ptr<OpenFolder> subfolder(std::string_view name) const override {
        // One name of this folder, never a way up or further down.
        const std::string unixName = textToUnixName(name);
        if (unixName.empty() || unixName == "." || unixName == ".." ||
            unixName.find('/') != std::string::npos) {
            return nullptr;
        }
        // O_NOFOLLOW makes a linked subfolder fail to open, so the result is nullptr rather than a
        // folder outside the tree.
        UniqueFd fd(
            openat(fd_.get(), unixName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        return fd ? std::make_unique<WineOpenFolder>(std::move(fd)) : nullptr;
    }

private:
    UniqueFd fd_;
};

// Nullopt for a path parseWindowsPath refuses; otherwise whatever the resolver makes of it.
std::optional<PathResolver::Resolved> resolveText(const PathResolver& resolver,
                                                  std::string_view path) {
    const std::optional<WindowsPath> parsed = parseWindowsPath(path, nullptr);
    if (!parsed) {
        return std::nullopt;
    }
    return resolver.resolve(*parsed);
}

// True only for a path strictly below the folder on the same drive, with names compared ignoring
// case: "c:\a\b" is inside "C:\A", but "C:\A" itself and "C:\AB\x" are not.
bool isInside(const WindowsPath& path, const WindowsPath& folder) {
    if (path.drive != folder.drive || path.components.size() <= folder.components.size()) {
        return false;
    }
    for (size_t i = 0; i < folder.components.size(); ++i) {
        if (!equalsNoCase(path.components[i], folder.components[i])) {
            return false;
        }
    }
    return true;
}

// Looks at the entry itself, not at a link's target.
bool isLinkAt(int folderFd, const std::string& name) {
    struct stat st {};
    return fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equalsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

OpResult cannotDelete(std::string_view path, const std::string& reason) {
    return OpResult::failure("Cannot delete \"" + std::string(path) + "\": " + reason);
}

}  // namespace

bool WineFiles::listFolder(std::string_view folder, std::string_view mask,
                           const std::function<bool(const DirEntry&)>& onEntry) const {
    // False both when the folder cannot be opened and when its listing hits a read error.
    const std::unique_ptr<Machine::OpenFolder> opened = openFolder(folder);
    return opened && opened->list(mask, onEntry);
}

std::unique_ptr<Machine::OpenFolder> WineFiles::openFolder(std::string_view folder) const {
    const std::optional<PathResolver::Resolved> resolved = resolveText(resolver_, folder);
    if (!resolved) {
        return nullptr;
    }
    // Following links here is fine: a linked folder's own entries are listed, not walked.
    UniqueFd fd(open(resolved->unixPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd ? std::make_unique<WineOpenFolder>(std::move(fd)) : nullptr;
}

std::optional<DirEntry> WineFiles::stat(std::string_view path) const {
    const std::optional<WindowsPath> parsed = parseWindowsPath(path, nullptr);
    if (!parsed) {
        return std::nullopt;
    }
    const PathResolver::Resolved resolved = resolver_.resolve(*parsed);
    if (!resolved.exists) {
        return std::nullopt;
    }
    DirEntry entry;
    // The root has no name of its own, and it is the one case where a final link is followed, so
    // the drive's folder is described rather than Wine's link to it.
    const bool root = parsed->components.empty();
    if (!root) {
        // The name is the last part of the resolved Unix path, turned into its text form.
        entry.name = unixNameToText(
            std::string_view(resolved.unixPath).substr(resolved.unixPath.rfind('/') + 1));
    }
    if (!entryAt(AT_FDCWD, resolved.unixPath.c_str(), root, entry)) {
        return std::nullopt;
    }
    return entry;
}

bool WineFiles::exists(std::string_view path) const {
    const std::optional<PathResolver::Resolved> resolved = resolveText(resolver_, path);
    return resolved && resolved->exists;
}

OpResult WineFiles::deleteFile(std::string_view path, std::string_view withinFolder) const {
    // A fresh pass for each call: nothing is cached or pinned between files, and a missing file is
    // a failure because goneIsDeleted stays false.
    DeletionPass pass;
    return deleteFile(path, withinFolder, pass);
}

OpResult WineFiles::deleteFile(std::string_view path, std::string_view withinFolder,
                               DeletionPass& pass) const {
    std::string error;
    const std::optional<WindowsPath> target = parseWindowsPath(path, &error);
    if (!target) {
        return cannotDelete(path, error);
    }
    // With no search folder given, the drive's root is the bound, so any file on the drive
    // qualifies.
    std::optional<WindowsPath> within = WindowsPath{target->drive, {}};
    if (!withinFolder.empty()) {
        within = parseWindowsPath(withinFolder, &error);
        if (!within) {
            return cannotDelete(path, error);
        }
    }
    // The file must be strictly below the search folder, so naming the search folder itself is
    // refused here.
    if (!isInside(*target, *within)) {
        return cannotDelete(path, "it is not inside " + formatWindowsPath(*within));
    }
    const std::vector<std::string>& names = target->components;
    // These are the names between the search folder and the file: for within "C:\x" and path
    // "C:\x\a\b\f.txt", parents are ["a", "b"] and names.back() is "f.txt".
    std::vector<std::string> parents(
        names.begin() + static_cast<std::ptrdiff_t>(within->components.size()), names.end() - 1);
    // Keyed in upper case, so "c:\x" and "C:\X" reuse the same opened folder.
    const std::string withinKey = upperCase(formatWindowsPath(*within));
    // The previous file's folder is reused only for the same search folder and the same parent
    // names, compared exactly; any other file is walked down again from the drive's root.
    if (!pass.lastFolder || pass.lastWithin != withinKey || pass.lastParents != parents) {
        // Cleared first, so that a failure below leaves no folder from an earlier file to be
        // reused.
        pass.lastFolder.reset();
        UniqueFd folder;
        bool isLink = false;
        if (OpResult opened = openSearchFolder(path, *within, pass, folder, isLink); !opened) {
            return opened;
        }
        if (isLink && !parents.empty()) {
            return cannotDelete(path, formatWindowsPath(*within) +
                                          " is a symbolic link; only files directly in it are "
                                          "deleted");
        }
        for (const std::string& parent : parents) {
            // Each parent is found by name through the resolver, then opened without following a
            // link.
            const std::optional<std::string> unixName = resolver_.findEntry(folder.get(), parent);
            if (!unixName) {
                // With goneIsDeleted, a missing parent means the file is gone too, which counts as
                // deleted.
                return pass.goneIsDeleted
                           ? OpResult::success()
                           : cannotDelete(path, "the folder \"" + parent + "\" does not exist");
            }
            UniqueFd next(openat(folder.get(), unixName->c_str(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!next) {
                // errno is saved before isLinkAt runs, so that the message can tell a refused link
                // from other reasons.
                const int err = errno;
                return cannotDelete(
                    path, isLinkAt(folder.get(), *unixName)
                              ? "\"" + parent + "\" is a symbolic link, which is never followed"
                              : "cannot open the folder \"" + parent + "\": " + errorText(err));
            }
            folder = std::move(next);
        }
        // The pass takes ownership of the opened folder, and the next file with the same search
        // folder and parents starts from it.
        pass.lastFolder = std::move(folder);
        pass.lastWithin = withinKey;
        pass.lastParents = std::move(parents);
        pass.lastWithinIsLink = isLink;
    }
    // A linked search folder may be anywhere on the host: only broken shortcuts go there.
    if (pass.lastWithinIsLink && !endsWithNoCase(names.back(), ".lnk")) {
        // The check also covers folders reused from the pass, since lastWithinIsLink is stored
        // along with them.
        return cannotDelete(path, formatWindowsPath(*within) +
                                      " is a symbolic link; only shortcuts (.lnk) directly in it "
                                      "are deleted");
    }

    // The name as written usually is the file's own: one look then serves both the lookup and
    // the checks below.
    const int folderFd = pass.lastFolder.get();
    struct stat st {};
    // The first guess is the name as written, in its Unix form; only when lstat fails does the
    // resolver search the folder for it.
    std::optional<std::string> unixName = textToUnixName(names.back());
    if (fstatat(folderFd, unixName->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        unixName = resolver_.findEntry(folderFd, names.back());
        if (!unixName) {
            return pass.goneIsDeleted ? OpResult::success()
                                      : cannotDelete(path, "it does not exist");
        }
        // The entry found may vanish before this second look, and its errno is then reported.
        if (fstatat(folderFd, unixName->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int err = errno;
            return cannotDelete(path, errorText(err));
        }
    }
    // Folders get a refusal of their own rather than an error from unlinkat, which is called
    // without AT_REMOVEDIR.
    if (S_ISDIR(st.st_mode)) {
        return cannotDelete(path, "it is a folder");
    }
    // A link's own permission bits are not consulted, since only the link is removed; a regular
    // file without the owner's write bit is refused as read-only.
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) {
        return cannotDelete(path, "it is read-only");
    }
    if (unlinkat(folderFd, unixName->c_str(), 0) != 0) {
        const int err = errno;
        // A file removed by someone else between the look and the unlink counts as deleted only in
        // a pass that allows it.
        return err == ENOENT && pass.goneIsDeleted ? OpResult::success()
                                                   : cannotDelete(path, errorText(err));
    }
    return OpResult::success();
}

OpResult WineFiles::openSearchFolder(std::string_view path, const WindowsPath& within,
                                     DeletionPass& pass, UniqueFd& folder, bool& isLink) const {
    const std::string shown = formatWindowsPath(within);
    const std::optional<std::string> root = resolver_.driveRoot(within.drive);
    // The drive's own entry is Wine's mapping of the letter, and is followed.
    folder.reset(root ? open(root->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
    // A drive without a root in the prefix is never opened, so it fails here too.
    if (!folder) {
        return cannotDelete(path, "cannot open the drive of " + shown);
    }
    isLink = false;
    const std::vector<std::string>& names = within.components;
    // Each component is opened relative to the previous one without following links, so on the way
    // down only the drive's own mapping is followed.
    for (size_t i = 0; i < names.size(); ++i) {
        const std::optional<std::string> unixName = resolver_.findEntry(folder.get(), names[i]);
        if (!unixName) {
            return cannotDelete(path, "the folder \"" + names[i] + "\" does not exist");
        }
        UniqueFd next(openat(folder.get(), unixName->c_str(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // A link in the middle of the search folder's path is always refused; a link as its last
        // component is opened through the link unless the pass refuses linked search folders.
        if (!next && isLinkAt(folder.get(), *unixName)) {
            if (i + 1 < names.size()) {
                return cannotDelete(
                    path, "\"" + names[i] + "\" is a symbolic link, which is never followed");
            }
            if (pass.linked == LinkedSearchFolder::Refused) {
                return cannotDelete(path, shown + " is a symbolic link; nothing in it is deleted");
            }
            next.reset(openat(folder.get(), unixName->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            isLink = true;
        }
        if (!next) {
            const int err = errno;
            return cannotDelete(path,
                                "cannot open the folder \"" + names[i] + "\": " + errorText(err));
        }
        folder = std::move(next);
    }
    // The device and inode pin the search folder: the first file of a pass records them, and later
    // files are refused if the folder now resolves elsewhere or has become, or stopped being, a
    // link.
    struct stat st {};
    if (fstat(folder.get(), &st) != 0) {
        const int err = errno;
        return cannotDelete(path, "cannot look at " + shown + ": " + errorText(err));
    }
    const std::string key = upperCase(shown);
    // try_emplace inserts only under a key not seen before, and `first` tells whether it did.
    const auto [pin, first] =
        pass.pins.try_emplace(key, DeletionPass::Pin{st.st_dev, st.st_ino, isLink});
    if (!first && (pin->second.device != st.st_dev || pin->second.inode != st.st_ino ||
                   pin->second.link != isLink)) {
        return cannotDelete(path, shown +
                                      " is not the folder it was when this cleaning began; "
                                      "nothing in it is deleted");
    }
    return OpResult::success();
}

std::optional<DiskSpace> WineFiles::diskSpace(std::string_view path) const {
    const std::optional<PathResolver::Resolved> resolved = resolveText(resolver_, path);
    struct statvfs vfs {};
    // Nullopt for a path that does not parse or when statvfs fails; statvfs is asked about the
    // resolved path even when that path does not exist.
    if (!resolved || statvfs(resolved->unixPath.c_str(), &vfs) != 0) {
        return std::nullopt;
    }
    DiskSpace space;
    // The counts are in fragment units, so 1000 blocks with an f_frsize of 4096 give 4,096,000
    // bytes; free bytes count only the blocks available to unprivileged users.
    space.totalBytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    space.freeBytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    return space;
}

}  // namespace tidora::platform::winepfx
