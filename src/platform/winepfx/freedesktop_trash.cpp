// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/freedesktop_trash.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/host_files.h"
#include "platform/unique_fd.h"
#include "platform/winepfx/trash_info.h"
#include "platform/winepfx/unix_tree.h"

namespace tidora::platform::winepfx {
namespace {

// Suffix added to an item's name to find its info file in info/.
constexpr const char* kInfoSuffix = ".trashinfo";
// Size caps passed to readSmallFile for one info file and for the directorysizes file.
constexpr size_t kMaxInfoBytes = 64 * 1024;
constexpr size_t kMaxDirectorySizesBytes = 16 * 1024 * 1024;

// The trash folder and its two halves; a half that does not exist stays closed.
struct OpenTrash {
    UniqueFd trash;
    UniqueFd files;
    UniqueFd info;
};

std::optional<OpenTrash> openTrash(const std::string& dir, std::string* error) {
    // A missing trash folder is not an error: an OpenTrash with all three descriptors closed reads
    // as an empty trash.
    OpenTrash t;
    // The trash folder itself may be a link the user set up; below it nothing is followed.
    t.trash.reset(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!t.trash) {
        if (errno == ENOENT) {
            return t;
        }
        *error = "cannot open the trash folder " + dir + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // files/ and info/ are opened relative to the trash descriptor with O_NOFOLLOW, so a link in
    // their place is refused; either may be absent.
    for (auto [name, fd] : {std::pair{"files", &t.files}, std::pair{"info", &t.info}}) {
        fd->reset(openat(t.trash.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!*fd && errno != ENOENT) {
            *error = "cannot open " + dir + "/" + name + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    return t;
}

// Collects the outcome of many removals into one.
class Failures {
public:
    void add(const OpResult& result) {
        // Only the first error's text is kept; later ones only add to the count.
        if (!result && count_++ == 0) {
            first_ = result.error();
        }
    }
    void add(const std::string& what, int err) {
        add(OpResult::failure("cannot remove " + what + ": " + std::strerror(err)));
    }
    OpResult result() const {
        if (count_ == 0) {
            return OpResult::success();
        }
        return OpResult::failure(
            count_ == 1 ? first_ : first_ + " (and " + std::to_string(count_ - 1) + " more)");
    }

private:
    size_t count_ = 0;
    std::string first_;
};

// Drops the directorysizes lines of the removed items, replacing the file atomically.
void pruneDirectorySizes(const OpenTrash& t, const std::string& dir,
                         const std::set<std::string>& removed, Failures& failures) {
    const auto file = readSmallFile(t.trash.get(), "directorysizes", kMaxDirectorySizesBytes);
    if (!file) {
        return;
    }
    std::string kept;
    std::string_view text = file->text;
    // Each kept line gets a trailing newline, and lines that fail to parse are kept as they are.
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const auto entry = parseDirectorySizeLine(line);
        if (!entry || !removed.contains(entry->first)) {
            kept.append(line).append("\n");
        }
    }
    // The file is rewritten only when the kept text differs from what was read.
    if (kept != file->text) {
        failures.add(replaceFileContents(dir + "/directorysizes", kept));
    }
}

}  // namespace

std::optional<std::string> FreedesktopTrash::homeTrashDir() {
    // Relative values are invalid by the base-directory rules and are ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') {
        // An absolute XDG_DATA_HOME takes precedence over the home folder.
        return std::string(dataHome) + "/Trash";
    }
    std::string home;
    // An absolute HOME is used first; otherwise the home directory comes from the password
    // database for the current user.
    if (const char* env = std::getenv("HOME"); env && env[0] == '/') {
        home = env;
    } else {
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/') {
            home = found->pw_dir;
        }
    }
    if (home.empty()) {
        return std::nullopt;
    }
    // Trailing slashes are trimmed so that "/home/u//" gives "/home/u/.local/share/Trash", and a
    // home of "/" gives "/.local/share/Trash".
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    return (home == "/" ? std::string() : home) + "/.local/share/Trash";
}

std::optional<TrashSummary> FreedesktopTrash::summary(const Selection& which) const {
    TrashSummary summary;
    // The callback always returns true, so every entry is visited; an empty Selection counts all
    // of them.
    const bool read = list([&](const TrashEntry& entry) {
        if (!which || which(entry)) {
            ++summary.count;
            summary.size += entry.size;
        }
        return true;
    });
    if (!read) {
        return std::nullopt;
    }
    return summary;
}

bool FreedesktopTrash::list(const std::function<bool(const TrashEntry&)>& onEntry) const {
    std::string error;
    const std::optional<OpenTrash> t = openTrash(dir_, &error);
    if (!t) {
        return false;
    }
    // Without both files/ and info/ there are no entries, and the listing counts as a success.
    if (!t->files || !t->info) {
        return true;
    }
    const auto names = folderEntryNames(t->files.get());
    if (!names) {
        return false;
    }
    const auto sizesFile = readSmallFile(t->trash.get(), "directorysizes", kMaxDirectorySizesBytes);
    const std::map<std::string, DirectorySize> sizes =
        sizesFile ? parseDirectorySizes(sizesFile->text) : std::map<std::string, DirectorySize>();
    for (const std::string& name : *names) {
        struct stat st {};
        // Entries that vanish before they are stat'ed, or that lack a parseable info file, are
        // skipped rather than failing the listing.
        if (fstatat(t->files.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        const auto infoFile = readSmallFile(t->info.get(), name + kInfoSuffix, kMaxInfoBytes);
        std::optional<TrashInfo> info = infoFile ? parseTrashInfo(infoFile->text) : std::nullopt;
        if (!info) {
            continue;
        }
        TrashEntry entry;
        entry.name = name;
        entry.originalPath = std::move(info->originalPath);
        entry.deletionTime = info->deletionTime;
        entry.folder = S_ISDIR(st.st_mode);
        if (entry.folder) {
            // A line is current only while the info file it was computed for is unchanged.
            const auto known = sizes.find(name);
            // A cached folder size is used only when its recorded mtime equals the info file's
            // current mtime; otherwise the folder's content is summed again.
            entry.size = known != sizes.end() && known->second.infoMtime == infoFile->st.st_mtime
                             ? known->second.size
                             : folderContentSize(t->files.get(), name);
        } else if (S_ISREG(st.st_mode)) {
            // Entries that are neither folders nor regular files keep TrashEntry's default size.
            entry.size = static_cast<uint64_t>(st.st_size);
        }
        if (!onEntry(entry)) {
            break;
        }
    }
    return true;
}

OpResult FreedesktopTrash::remove(const Selection& which) {
    std::vector<std::string> picked;
    const bool read = list([&](const TrashEntry& entry) {
        if (!which || which(entry)) {
            picked.push_back(entry.name);
        }
        return true;
    });
    std::string error;
    // The trash is opened again for the removals. A failed listing reports a generic message,
    // while a failed open reports openTrash's error.
    const std::optional<OpenTrash> t = read ? openTrash(dir_, &error) : std::nullopt;
    if (!t) {
        return OpResult::failure(read ? error : "cannot read the trash folder " + dir_);
    }
    // picked is non-empty only if list saw both files/ and info/, so those descriptors are open
    // below.
    if (picked.empty()) {
        return OpResult::success();
    }
    Failures failures;
    std::set<std::string> removed;
    for (const std::string& name : picked) {
        const OpResult gone = removeTree(t->files.get(), name, dir_ + "/files/" + name);
        failures.add(gone);
        if (!gone) {
            continue;
        }
        removed.insert(name);
        // The info file is removed only after its item is gone, so a failed removal leaves the
        // entry listed. A missing info file is not a failure.
        if (unlinkat(t->info.get(), (name + kInfoSuffix).c_str(), 0) != 0 && errno != ENOENT) {
            failures.add(dir_ + "/info/" + name + kInfoSuffix, errno);
        }
    }
    // Only successfully removed names lose their directorysizes lines, and a failed rewrite joins
    // the other failures.
    pruneDirectorySizes(*t, dir_, removed, failures);
    return failures.result();
}

}  // namespace tidora::platform::winepfx
