// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/unique_fd.h"

namespace tidora::platform {
namespace {

// Temporaries are named target + this infix + mkostemp's six characters; create builds the name
// from it and isTemporaryName recognises it, so both read the same constant.
constexpr std::string_view kTemporaryInfix = ".tidora-";
constexpr size_t kTemporaryRandomChars = 6;  // mkostemp's XXXXXX

// The part before the last slash: "hive" gives ".", "/hive" gives "/", "/a/b" gives "/a".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The permissions a new entry takes from its folder. A folder everyone shares (sticky, as /tmp)
// says nothing about who may write what is in it.
mode_t modeFromFolder(mode_t folderMode, mode_t keep) {
    // keep drops the bits a new entry must not take: a 0755 folder with keep 0666 gives a file
    // 0644; keep 02777 for folders passes setgid on but not sticky or setuid. A sticky 01777
    // folder gives a file 0666, then 0644 once group and other write are dropped.
    mode_t mode = folderMode & keep;
    if (folderMode & S_ISVTX) {
        mode &= ~mode_t{S_IWGRP | S_IWOTH};
    }
    return mode;
}

// Reads errno as it is now, so each caller builds its message right after the call that failed.
std::string errnoText() {
    return std::strerror(errno);
}

// Works on the open descriptor, so the entry changed is the one opened, whatever the path names
// meanwhile. Owner and mode are only changed when they differ, so a process that is not root does
// not fail on a file that already has them. Owner goes first because a change of owner can clear
// setuid and setgid, which the fchmod then restores.
OpResult giveOwnership(int fd, const FileOwnership& ownership, const std::string& shownPath) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return OpResult::failure("cannot look at " + shownPath + ": " + errnoText());
    }
    if ((st.st_uid != ownership.uid || st.st_gid != ownership.gid) &&
        fchown(fd, ownership.uid, ownership.gid) != 0) {
        return OpResult::failure("cannot give " + shownPath + " the owner " +
                                 std::to_string(ownership.uid) + " and group " +
                                 std::to_string(ownership.gid) +
                                 " of what it belongs to: " + errnoText());
    }
    if ((st.st_mode & 07777) != ownership.mode && fchmod(fd, ownership.mode) != 0) {
        return OpResult::failure("cannot set the permissions of " + shownPath + ": " + errnoText());
    }
    return OpResult::success();
}

// For base "system.reg", "system.reg.tidora-a1B2c3" matches: 10 + 8 + 6 = 24 characters.
// "system.reg.tidora-backup" has the same length and six letters too, which is why it is turned
// away first.
bool isTemporaryName(std::string_view name, std::string_view base) {
    // ".tidora-backup" has the shape too, but is the backup kept beside a hive.
    if (name.ends_with(".tidora-backup") ||
        name.size() != base.size() + kTemporaryInfix.size() + kTemporaryRandomChars ||
        !name.starts_with(base) ||
        name.substr(base.size(), kTemporaryInfix.size()) != kTemporaryInfix) {
        return false;
    }
    // Only letters and digits, the characters mkostemp puts in place of XXXXXX.
    for (const char c : name.substr(base.size() + kTemporaryInfix.size())) {
        const bool alphanumeric =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric) {
            return false;
        }
    }
    return true;
}

}  // namespace

// lstat, so a link, a folder or a missing entry at path is not followed and falls back to the
// folder, whose stat does follow links.
std::optional<FileOwnership> ownershipFor(const std::string& path, std::string* error) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        return FileOwnership{st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
    }
    const std::string folder = folderOf(path);
    if (stat(folder.c_str(), &st) != 0) {
        if (error) {
            *error = "cannot look at the folder " + folder + ": " + errnoText();
        }
        return std::nullopt;
    }
    return FileOwnership{st.st_uid, st.st_gid, modeFromFolder(st.st_mode, 0666)};
}

// Root may give any owner. Any other process may only keep its own uid and choose its effective
// group or one of its supplementary groups. getgroups(0) asks for the count; a second call that
// returns another count is taken as not a member, and a negative count leaves the list empty.
OpResult canGiveOwnership(const FileOwnership& ownership) {
    if (geteuid() == 0) {
        return OpResult::success();
    }
    if (ownership.uid != geteuid()) {
        return OpResult::failure("they belong to user " + std::to_string(ownership.uid) +
                                 "; run Tidora as that user or as root");
    }
    if (ownership.gid == getegid()) {
        return OpResult::success();
    }
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    if (count > 0 && getgroups(count, groups.data()) == count &&
        std::find(groups.begin(), groups.end(), ownership.gid) != groups.end()) {
        return OpResult::success();
    }
    return OpResult::failure("they belong to group " + std::to_string(ownership.gid) +
                             ", which this user is not a member of");
}

ReplacementFile::ReplacementFile(std::string target, std::string path, int fd)
    : target_(std::move(target)), path_(std::move(path)), fd_(fd) {}

// The moved-from object gets -1, so only one of the two removes and closes the temporary.
ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : target_(std::move(other.target_)),
      path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)) {}

// fd_ is -1 after commit or a move; otherwise the temporary was never committed and goes. It is
// unlinked before close, so its lock lasts until the name is gone and removeStaleReplacements
// never finds it unlocked.
ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0) {
        unlink(path_.c_str());
        close(fd_);
    }
}

// mkostemp rewrites the XXXXXX inside path in place, so path then holds the real name; the file is
// created 0600.
std::optional<ReplacementFile> ReplacementFile::create(const std::string& target,
                                                       const FileOwnership& ownership,
                                                       std::string* error) {
    std::string path = target + std::string(kTemporaryInfix) + "XXXXXX";
    UniqueFd fd(mkostemp(path.data(), O_CLOEXEC));
    if (!fd) {
        if (error) {
            *error = "cannot create a temporary file for " + target + ": " + errnoText();
        }
        return std::nullopt;
    }
    // Nobody else knows the name yet, so the lock is free.
    flock(fd.get(), LOCK_EX | LOCK_NB);
    // From here the object owns the descriptor, so each failing return below removes the temporary
    // through the destructor.
    ReplacementFile file(target, path, fd.release());
    // Ownership is set before any byte is written and before the rename, so the target never shows
    // up with the wrong owner.
    if (const OpResult owned = giveOwnership(file.fd_, ownership, path); !owned) {
        if (error) {
            *error = owned.error();
        }
        return std::nullopt;
    }
    return file;
}

// A write may take only part of the bytes: the rest is written again, EINTR retries, and a write
// of zero bytes counts as failure so the loop cannot spin.
OpResult ReplacementFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return OpResult::failure("cannot write " + path_ + ": " +
                                     (n < 0 ? errnoText() : std::string("nothing written")));
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return OpResult::success();
}

// The data is synced before the rename, so after a crash the target holds either the old contents
// or all of the new ones. When the sync or the rename fails, fd_ stays open, the destructor
// removes the temporary and the target is untouched.
OpResult ReplacementFile::commit() {
    if (fsync(fd_) != 0) {
        return OpResult::failure("cannot write " + path_ + ": " + errnoText());
    }
    if (rename(path_.c_str(), target_.c_str()) != 0) {
        return OpResult::failure("cannot replace " + target_ + ": " + errnoText());
    }
    // -1 marks the file committed, so the destructor removes nothing under the old temporary name.
    close(std::exchange(fd_, -1));
    // The rename has happened either way; this only makes it survive a power cut.
    if (const UniqueFd folder(open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        folder) {
        fsync(folder.get());
    }
    return OpResult::success();
}

// A given ownership wins; otherwise it comes from the file being replaced or its folder. Each
// early return drops the ReplacementFile, which removes its temporary.
OpResult replaceFileContents(const std::string& path, std::string_view bytes,
                             const std::optional<FileOwnership>& ownership) {
    std::string error;
    const std::optional<FileOwnership> owner = ownership ? ownership : ownershipFor(path, &error);
    if (!owner) {
        return OpResult::failure(error);
    }
    std::optional<ReplacementFile> file = ReplacementFile::create(path, *owner, &error);
    if (!file) {
        return OpResult::failure(error);
    }
    if (OpResult written = file->write(bytes); !written) {
        return written;
    }
    return file->commit();
}

// The folder is opened once and duplicated for fdopendir, because closedir closes the descriptor
// it was given while folder must stay open for openat and unlinkat.
void removeStaleReplacements(const std::string& target) {
    const size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const UniqueFd folder(open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    UniqueFd listing(folder ? dup(folder.get()) : -1);
    DIR* dir = listing ? fdopendir(listing.get()) : nullptr;
    if (!dir) {
        return;
    }
    // The DIR now owns the duplicate; closedir closes it.
    listing.release();
    while (const dirent* entry = readdir(dir)) {
        if (!isTemporaryName(entry->d_name, base)) {
            continue;
        }
        // O_NOFOLLOW leaves a link of that shape alone, and O_NONBLOCK keeps a FIFO of that name
        // from blocking the open.
        const UniqueFd file(
            openat(folder.get(), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        // A writer that is alive holds the lock; a killed one's lock went with it.
        if (file && fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode) &&
            flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
            unlinkat(folder.get(), entry->d_name, 0);
        }
    }
    closedir(dir);
}

// O_NOFOLLOW makes a final link fail with ELOOP, reported as a link, and O_NONBLOCK keeps a FIFO
// from blocking. The checks use fstat on the opened descriptor, so they hold for what is actually
// read.
std::optional<SmallFile> readSmallFile(int folderFd, const std::string& name, size_t maxBytes,
                                       std::string* error) {
    const auto fail = [&](const std::string& reason) -> std::optional<SmallFile> {
        if (error) {
            *error = reason;
        }
        return std::nullopt;
    };
    const UniqueFd fd(
        openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    SmallFile file;
    if (!fd || fstat(fd.get(), &file.st) != 0) {
        return fail(errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
    }
    if (!S_ISREG(file.st.st_mode)) {
        return fail("it is not a regular file");
    }
    if (static_cast<uint64_t>(file.st.st_size) > maxBytes) {
        return fail("it is larger than " + std::to_string(maxBytes) + " bytes");
    }
    // One byte more than the size, so that reaching the end needs no second buffer.
    file.text.resize(static_cast<size_t>(file.st.st_size) + 1);
    size_t done = 0;
    while (true) {
        // A full buffer means the file grew since fstat. Growth is capped at maxBytes + 1, so at
        // most one byte past the limit is read: with maxBytes 100 and a size of 10, the buffer is
        // 11; if the file grew to 200, 11 bytes fill it, it grows to 101, and 101 bytes fill it
        // again, which fails here.
        if (done == file.text.size()) {
            if (done > maxBytes) {
                return fail("it is larger than " + std::to_string(maxBytes) + " bytes");
            }
            file.text.resize(std::min(done + 65536, maxBytes + 1));  // it grew since fstat
        }
        const ssize_t n = read(fd.get(), file.text.data() + done, file.text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return fail(std::strerror(errno));
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (done > maxBytes) {
        return fail("it is larger than " + std::to_string(maxBytes) + " bytes");
    }
    // Drops the spare byte and any growth room; a file that shrank since fstat yields just what
    // was read.
    file.text.resize(done);
    return file;
}

// Any entry at path, a link included, counts as there already. O_EXCL with O_NOFOLLOW never opens
// a name that appeared meanwhile, and EEXIST counts as success. A file that cannot get its
// ownership is removed.
OpResult createOwnedFile(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        return OpResult::success();
    }
    std::string error;
    const std::optional<FileOwnership> owner = ownershipFor(path, &error);
    if (!owner) {
        return OpResult::failure("cannot create " + path + ": " + error);
    }
    const UniqueFd fd(
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) {
        return errno == EEXIST ? OpResult::success()
                               : OpResult::failure("cannot create " + path + ": " + errnoText());
    }
    if (OpResult owned = giveOwnership(fd.get(), *owner, path); !owned) {
        unlink(path.c_str());
        return owned;
    }
    return OpResult::success();
}

// The parent's stat (st from here on) gives the new folder its owner, group and mode. EEXIST from
// mkdir goes round again, so a folder made meanwhile succeeds and a file made meanwhile gets the
// file error.
OpResult createOwnedFolder(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return OpResult::success();
        }
        return OpResult::failure("cannot create the folder " + path +
                                 (S_ISLNK(st.st_mode) ? ": a symbolic link of that name exists"
                                                      : ": a file of that name exists"));
    }
    const std::string parent = folderOf(path);
    if (stat(parent.c_str(), &st) != 0) {
        return OpResult::failure("cannot create the folder " + path + ": " + errnoText());
    }
    if (mkdir(path.c_str(), 0700) != 0) {
        return errno == EEXIST
                   ? createOwnedFolder(path)
                   : OpResult::failure("cannot create the folder " + path + ": " + errnoText());
    }
    // O_NOFOLLOW, so a link swapped in for the new folder is not changed; a folder that cannot get
    // its ownership is removed while still empty.
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const OpResult owned =
        fd ? giveOwnership(fd.get(), {st.st_uid, st.st_gid, modeFromFolder(st.st_mode, 02777)},
                           path)
           : OpResult::failure("cannot open the new folder " + path + ": " + errnoText());
    if (!owned) {
        rmdir(path.c_str());
        return owned;
    }
    // A file later synced into the new folder must not be lost with the folder's own entry.
    if (const UniqueFd parentFd(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        parentFd) {
        fsync(parentFd.get());
    }
    return owned;
}

// Example with stamp "S" and suffix ".log": "a.reg" goes to "a.reg.damaged-S", or
// "a.reg.damaged-S-2" when "a.reg.damaged-S" or "a.reg.damaged-S.log" is taken. A suffix entry
// that is missing is skipped; when a rename fails, the entries already renamed stay at their new
// names.
std::optional<std::string> moveAside(const std::string& path, std::string_view stamp,
                                     std::initializer_list<std::string_view> suffixes,
                                     std::string* error) {
    const auto exists = [](const std::string& p) {
        struct stat st {};
        return lstat(p.c_str(), &st) == 0;
    };
    const auto anyTaken = [&](const std::string& base) {
        if (exists(base)) {
            return true;
        }
        for (const std::string_view suffix : suffixes) {
            if (exists(base + std::string(suffix))) {
                return true;
            }
        }
        return false;
    };
    if (!anyTaken(path)) {
        return std::string();
    }
    const std::string stem = path + ".damaged-" + std::string(stamp);
    std::string aside = stem;
    for (int n = 2; anyTaken(aside); ++n) {
        aside = stem + "-" + std::to_string(n);
    }
    const auto move = [&](std::string_view suffix) {
        const std::string from = path + std::string(suffix);
        // A rename moves a link itself and replaces nothing: the new names are free.
        if (!exists(from) || rename(from.c_str(), (aside + std::string(suffix)).c_str()) == 0) {
            return true;
        }
        if (error) {
            *error = "cannot move " + from + " aside: " + errnoText();
        }
        return false;
    };
    if (!move("")) {
        return std::nullopt;
    }
    for (const std::string_view suffix : suffixes) {
        if (!move(suffix)) {
            return std::nullopt;
        }
    }
    return aside;
}

std::string asideStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    // The stamp takes 15 characters; 32 leaves room.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Only a link is moved aside; a file at path stays and createOwnedFolder reports it.
OpResult ensureRealFolder(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::string error;
        if (!moveAside(path, asideStamp(), {}, &error)) {
            return OpResult::failure(error);
        }
    }
    return createOwnedFolder(path);
}

}  // namespace tidora::platform
