// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/wine_prefix_machine.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host_files.h"
#include "platform/icon_file.h"
#include "platform/reg_file.h"
#include "platform/shell_link.h"
#include "platform/text_utf.h"
#include "platform/unique_fd.h"
#include "platform/winepfx/freedesktop_trash.h"
#include "platform/winepfx/locale_code_page.h"
#include "platform/winepfx/machine_environment.h"
#include "platform/winepfx/special_folders.h"
#include "platform/winepfx/unix_name.h"
#include "platform/winepfx/unix_tree.h"
#include "platform/winepfx/windows_path.h"

namespace tidora::platform::winepfx {
namespace {

// Follows links, so a link to a folder counts as a folder.
bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Matches only at a "/" boundary: "/media" covers "/media" and "/media/usb" but not "/mediaX", and
// a folder ending in "/" covers every path that starts with it.
bool isSameOrBelow(const std::string& path, const std::string& folder) {
    return path == folder ||
           (path.starts_with(folder) && (folder.ends_with('/') || path[folder.size()] == '/'));
}

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The versions Wine's "Version" setting names, which override what the registry says.
struct NamedVersion {
    const char* name;
    WindowsVersion version;
};
// windowsVersion looks these up by name, ignoring case; a name not listed falls through to the
// version keys.
const NamedVersion kWineVersions[] = {
    {"win11", {10, 0, 22000, "Microsoft Windows 11"}},
    {"win10", {10, 0, 19043, "Microsoft Windows 10"}},
    {"win81", {6, 3, 9600, "Microsoft Windows 8.1"}},
    {"win8", {6, 2, 9200, "Microsoft Windows 8"}},
    {"win2008r2", {6, 1, 7601, "Microsoft Windows Server 2008 R2"}},
    {"win7", {6, 1, 7601, "Microsoft Windows 7"}},
    {"win2008", {6, 0, 6002, "Microsoft Windows Server 2008"}},
    {"vista", {6, 0, 6002, "Microsoft Windows Vista"}},
    {"win2003", {5, 2, 3790, "Microsoft Windows Server 2003"}},
    {"winxp64", {5, 2, 3790, "Microsoft Windows XP"}},
    {"winxp", {5, 1, 2600, "Microsoft Windows XP"}},
    {"win2k", {5, 0, 2195, "Microsoft Windows 2000"}},
};

// Reads only the leading decimal digits: "6.1" gives 6, "19043x" gives 19043, and "" or "x1" give
// 0. It stops before overflow, since the largest value it can reach is 100000000 * 10 + 9, well
// below 2^32.
uint32_t parseNumber(const std::string& text) {
    uint32_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9' || n > 100000000) {
            break;
        }
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    return n;
}

// Wine's drive type names, compared ignoring case; any other text gives Unknown rather than a
// guess.
DriveType wineDriveType(const std::string& type) {
    const std::string t = upperCase(type);
    if (t == "HD")
        return DriveType::Fixed;
    if (t == "NETWORK")
        return DriveType::Remote;
    if (t == "FLOPPY")
        return DriveType::Removable;
    if (t == "CDROM")
        return DriveType::CdRom;
    if (t == "RAMDISK")
        return DriveType::RamDisk;
    return DriveType::Unknown;
}

}  // namespace

// The registry is handed canWriteRegistry as a callable, so whether it may write is decided by the
// prefix's state at the time it asks, not at construction.
WinePrefixMachine::WinePrefixMachine(std::string prefixDir, WinePrefixOptions options)
    : prefixDir_(std::move(prefixDir)),
      options_(std::move(options)),
      resolver_(prefixDir_),
      files_(resolver_),
      registry_(prefixDir_, [this] { return canWriteRegistry(); }) {}

std::unique_ptr<WinePrefixMachine> WinePrefixMachine::open(const std::string& prefixDir,
                                                           std::string* error,
                                                           WinePrefixOptions options) {
    const auto fail = [&](std::string message) -> std::unique_ptr<WinePrefixMachine> {
        if (error) {
            *error = std::move(message);
        }
        return nullptr;
    };
    // The checks run in order: a folder, then both hives as regular files, then a dosdevices or
    // drive_c folder; the registry is loaded last.
    if (prefixDir.empty()) {
        return fail("no Wine prefix folder given");
    }
    if (!isFolder(prefixDir)) {
        return fail("no such folder: " + prefixDir);
    }
    if (!isFile(prefixDir + "/system.reg") || !isFile(prefixDir + "/user.reg")) {
        return fail("not a Wine prefix (no system.reg and user.reg): " + prefixDir);
    }
    if (!isFolder(prefixDir + "/dosdevices") && !isFolder(prefixDir + "/drive_c")) {
        return fail("not a Wine prefix (no dosdevices or drive_c folder): " + prefixDir);
    }
    std::unique_ptr<WinePrefixMachine> machine(
        new WinePrefixMachine(prefixDir, std::move(options)));
    // A machine whose registry fails to load is discarded, never returned.
    if (OpResult loaded = machine->registry_.load(); !loaded) {
        return fail("unreadable registry hive: " + loaded.error());
    }
    return machine;
}

std::shared_ptr<const EnvironmentBlock> WinePrefixMachine::environment() const {
    std::lock_guard lock(envMutex_);
    // Built on first use under the mutex and then shared; callers keep the snapshot they got even
    // after a registry change drops it.
    if (!environment_) {
        environment_ = std::make_shared<const EnvironmentBlock>(
            buildMachineEnvironment(registry_, [this] { return profileFolderName(); }));
    }
    return environment_;
}

OpResult WinePrefixMachine::afterRegistryChange(OpResult result) {
    std::lock_guard lock(envMutex_);
    // Dropped whether or not the change succeeded, so the next environment() call rebuilds from
    // the registry as it is now.
    environment_.reset();
    return result;
}

// Without a profile path in the registry, the user's folder is the one folder under
// drive_c/users that is not Public.
std::string WinePrefixMachine::profileFolderName() const {
    std::string found;
    DIR* dir = opendir((prefixDir_ + "/drive_c/users").c_str());
    if (!dir) {
        return found;
    }
    // The first name in readdir's order wins, which is the filesystem's order, not a sorted one;
    // "Public" is skipped ignoring case, and the result is empty when drive_c/users cannot be read
    // or holds nothing else.
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && !equalsNoCase(name, "Public") && found.empty()) {
            found = unixNameToText(name);
        }
    }
    closedir(dir);
    return found;
}

bool WinePrefixMachine::keyExists(RegRoot root, std::string_view key) const {
    return registry_.keyExists(root, key);
}

bool WinePrefixMachine::isKeyLink(RegRoot root, std::string_view key) const {
    return registry_.isLink(root, key);
}

std::optional<std::vector<std::string>> WinePrefixMachine::subkeyNames(RegRoot root,
                                                                       std::string_view key) const {
    return registry_.subkeyNames(root, key);
}

std::optional<std::vector<RegValue>> WinePrefixMachine::values(RegRoot root,
                                                               std::string_view key) const {
    return registry_.values(root, key);
}

std::optional<RegValue> WinePrefixMachine::value(RegRoot root, std::string_view key,
                                                 std::string_view name) const {
    return registry_.value(root, key, name);
}

std::optional<FileTime> WinePrefixMachine::keyLastWriteTime(RegRoot root,
                                                            std::string_view key) const {
    return registry_.keyLastWriteTime(root, key);
}

OpResult WinePrefixMachine::canWriteRegistry() const {
    const WineserverState server = findWineserver(prefixDir_, options_.wineserverTmpRoots,
                                                  options_.procFolder, options_.userRuntimeRoot);
    // With no wineserver found, the check on the hive owners decides.
    if (!server.running) {
        return canKeepHiveOwners();
    }
    // The message says "may be running" when the server's presence is not certain, and adds the
    // pid only when one is known.
    const std::string pid = server.pid ? ", pid " + std::to_string(*server.pid) : std::string();
    return OpResult::failure(
        "the wineserver of prefix " + prefixDir_ +
        (server.certain ? " is running (" : " may be running (") + server.evidence + pid +
        ") and would overwrite registry changes; close the prefix's Windows programs or run "
        "'wineserver -k' with WINEPREFIX set, then try again");
}

// A hive this process could not give back to its owner is not written at all; saying so before
// the first change keeps a whole cleaning from failing row by row.
OpResult WinePrefixMachine::canKeepHiveOwners() const {
    for (const std::string& hive : registry_.hiveFiles()) {
        struct stat st {};
        // A hive that cannot be looked at is skipped, so ownership is checked only for hives that
        // exist.
        if (::lstat(hive.c_str(), &st) != 0) {
            continue;
        }
        // Because lstat is used, the owner and group are those of the hive entry itself, even when
        // it is a link.
        const OpResult allowed = canGiveOwnership({st.st_uid, st.st_gid, 0});
        if (!allowed) {
            return OpResult::failure(
                "the registry files of prefix " + prefixDir_ +
                " cannot be written so that they stay their owner's: " + allowed.error());
        }
    }
    return OpResult::success();
}

OpResult WinePrefixMachine::createKey(RegRoot root, std::string_view key) {
    // Every write goes through afterRegistryChange, so the cached environment never outlives a
    // change made after it was built.
    return afterRegistryChange(registry_.createKey(root, key));
}

OpResult WinePrefixMachine::setValue(RegRoot root, std::string_view key, const RegValue& value) {
    return afterRegistryChange(registry_.setValue(root, key, value));
}

OpResult WinePrefixMachine::deleteValue(RegRoot root, std::string_view key, std::string_view name) {
    return afterRegistryChange(registry_.deleteValue(root, key, name));
}

OpResult WinePrefixMachine::deleteKeyTree(RegRoot root, std::string_view key) {
    return afterRegistryChange(registry_.deleteKeyTree(root, key));
}

// Holding writes nothing by itself, so the environment is left as it is; saveRegistryChanges drops
// it when the held changes are written.
void WinePrefixMachine::holdRegistryChanges() {
    registry_.holdChanges();
}

OpResult WinePrefixMachine::saveRegistryChanges() {
    return afterRegistryChange(registry_.saveHeldChanges());
}

bool WinePrefixMachine::listFolder(std::string_view folder, std::string_view mask,
                                   const std::function<bool(const DirEntry&)>& onEntry) const {
    return files_.listFolder(folder, mask, onEntry);
}

std::unique_ptr<Machine::OpenFolder> WinePrefixMachine::openFolder(std::string_view folder) const {
    return files_.openFolder(folder);
}

std::optional<DirEntry> WinePrefixMachine::stat(std::string_view path) const {
    return files_.stat(path);
}

bool WinePrefixMachine::exists(std::string_view path) const {
    return files_.exists(path);
}

OpResult WinePrefixMachine::deleteFile(std::string_view path, std::string_view withinFolder) {
    return files_.deleteFile(path, withinFolder);
}

namespace {

// Keeps one DeletionPass across all of its deletions: search folders stay pinned, the last folder
// stays open from file to file, and a file already gone counts as deleted. It refers to the
// machine's WineFiles, so it must not outlive the machine.
class WineFileDeleter final : public Machine::FileDeleter {
public:
    WineFileDeleter(const WineFiles& files, LinkedSearchFolder linked) : files_(files) {
        pass_.linked = linked;
        pass_.goneIsDeleted = true;
    }
    OpResult deleteFile(std::string_view path, std::string_view withinFolder) override {
        return files_.deleteFile(path, withinFolder, pass_);
    }

private:
    const WineFiles& files_;
    WineFiles::DeletionPass pass_;
};

}  // namespace

std::unique_ptr<Machine::FileDeleter> WinePrefixMachine::fileDeleter(LinkedSearchFolder linked) {
    return std::make_unique<WineFileDeleter>(files_, linked);
}

std::vector<char> WinePrefixMachine::logicalDrives() const {
    std::vector<char> letters = resolver_.drives();
    // Raises each letter by a fixed offset, so 'c' - 'a' + 'A' gives 'C'.
    for (char& c : letters) {
        c = static_cast<char>(c - 'a' + 'A');
    }
    return letters;
}

DriveType WinePrefixMachine::driveType(std::string_view path) const {
    const auto parsed = parseWindowsPath(path, nullptr);
    // NoRootDir both for a path that does not parse and for a drive with no root in the prefix.
    if (!parsed) {
        return DriveType::NoRootDir;
    }
    const auto root = resolver_.driveRoot(parsed->drive);
    if (!root) {
        return DriveType::NoRootDir;
    }
    // The value name is the lower-case letter and a colon, for example "c:".
    const std::string letter = std::string(1, parsed->drive) + ":";
    // A type Wine does not know proves nothing about the drive, so it is not taken for fixed.
    if (const auto type =
            registry_.value(RegRoot::LocalMachine, "Software\\Wine\\Drives", letter)) {
        // A registered type takes precedence over anything seen on disk; a registry value that is
        // not text gives Unknown.
        return type->isString() ? wineDriveType(type->text()) : DriveType::Unknown;
    }
    // Otherwise the root is resolved through its links, and a dangling mapping, or one to
    // something other than a folder, has no root directory.
    const std::optional<std::string> target = realPath(*root);
    if (!target || !isFolder(*target)) {
        return DriveType::NoRootDir;
    }
    for (const std::string& media : options_.removableMediaRoots) {
        // Each media root is tried as written and with its links resolved, so a drive under a
        // linked media folder still matches; a target of "/run/media/u/stick" is below a root of
        // "/run/media".
        for (const auto& mediaRoot : {std::optional<std::string>(media), realPath(media)}) {
            if (mediaRoot && isSameOrBelow(*target, *mediaRoot)) {
                return DriveType::Removable;
            }
        }
    }
    return DriveType::Fixed;
}

std::optional<std::string> WinePrefixMachine::localPath(std::string_view path) const {
    const auto parsed = parseWindowsPath(path, nullptr);
    if (!parsed) {
        return std::nullopt;
    }
    // The resolver's Unix path is returned whether or not it exists.
    return resolver_.resolve(*parsed).unixPath;
}

OpResult WinePrefixMachine::createFolder(std::string_view path) {
    std::string error;
    const auto parsed = parseWindowsPath(path, &error);
    if (!parsed) {
        return OpResult::failure("cannot create folder " + std::string(path) + ": " + error);
    }
    const PathResolver::Resolved resolved = resolver_.resolve(*parsed);
    // An existing folder is a success with nothing done; an existing file of that name is a
    // failure.
    if (resolved.exists && !isFolder(resolved.unixPath)) {
        return OpResult::failure("cannot create folder " + std::string(path) +
                                 ": a file of that name exists");
    }
    // The folder is its parent's owner's, as everything written into a prefix.
    return resolved.exists ? OpResult::success() : createOwnedFolder(resolved.unixPath);
}

std::optional<DiskSpace> WinePrefixMachine::diskSpace(std::string_view path) const {
    return files_.diskSpace(path);
}

// GetTempPath: TMP, else TEMP, else USERPROFILE, else the Windows folder.
std::string WinePrefixMachine::tempPath() const {
    const auto env = environment();
    std::string path;
    for (const char* name : {"TMP", "TEMP", "USERPROFILE"}) {
        // The first variable that is set and not empty wins, so an empty TMP falls through to
        // TEMP.
        if (const auto v = env->get(name); v && !v->empty()) {
            path = *v;
            break;
        }
    }
    if (path.empty()) {
        path = windowsFolder();
    }
    if (path.back() != '\\') {
        path += '\\';
    }
    return path;
}

std::string WinePrefixMachine::windowsFolder() const {
    // SystemRoot from the prefix's environment, else "C:\windows".
    return environment()->get("SystemRoot").value_or("C:\\windows");
}

// Wine loads the fonts it registers itself ("coure.fon") from its data folder, not the prefix's.
std::optional<std::vector<std::string>> WinePrefixMachine::fontFolders() const {
    constexpr int kCsidlFonts = 20;
    // The prefix's own fonts folder always comes first.
    std::vector<std::string> folders{specialFolder(kCsidlFonts)};
    // Only the first Wine font folder that exists is added; when it cannot be named as a Windows
    // path, or when none exists, the whole result is nullopt.
    for (const std::string& unixFolder : options_.wineFontFolders) {
        struct stat st {};
        if (::stat(unixFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            continue;
        }
        auto windowsPath = resolver_.toWindows(unixFolder);
        if (!windowsPath) {
            return std::nullopt;
        }
        folders.push_back(std::move(*windowsPath));
        return folders;
    }
    return std::nullopt;
}

std::string WinePrefixMachine::specialFolder(int csidl) const {
    // Reads the environment, registry, bitness and version in one call, so each special folder is
    // derived from the same state.
    return specialFolderPath(csidl, registry_, *environment(), is64Bit(), windowsVersion());
}

std::string WinePrefixMachine::expandEnvironment(std::string_view text) const {
    return environment()->expand(text);
}

std::optional<std::string> WinePrefixMachine::environmentVariable(std::string_view name) const {
    return environment()->get(name);
}

// What was deleted from this prefix: the host's file manager and other prefixes share the
// trash, and their items are not this machine's to empty. An item counts when its original
// location lies in the prefix's folder as written, or once its folder's links are resolved.
bool WinePrefixMachine::deletedFromPrefix(const std::string& originalPath) const {
    // Requires a path strictly below the folder, at a "/" boundary, with no ".." component that
    // could climb back out: for prefix "/home/u/.wine", "/home/u/.wine/drive_c/a" counts, while
    // "/home/u/.wine/../x" and "/home/u/.wine2/a" do not.
    const auto inside = [](const std::string& path, const std::string& folder) {
        return path.size() > folder.size() && path.starts_with(folder) &&
               path[folder.size()] == '/' && path.find("/../") == std::string::npos &&
               !path.ends_with("/..");
    };
    if (inside(originalPath, resolver_.prefixDir())) {
        return true;
    }
    const auto realPrefix = realPath(resolver_.prefixDir());
    // The item's folder, up to and including its last "/", is resolved and its own name put back
    // unresolved, so links along the folder chain are followed but the item itself is not.
    const size_t slash = originalPath.find_last_of('/');
    const auto realFolder =
        slash == std::string::npos ? std::nullopt : realPath(originalPath.substr(0, slash + 1));
    // False when the prefix or the item's folder cannot be resolved, as when that folder no longer
    // exists.
    return realPrefix && realFolder &&
           inside(*realFolder + originalPath.substr(slash), *realPrefix);
}

std::optional<RecycleBinSummary> WinePrefixMachine::recycleBinSummary() const {
    const auto dir = FreedesktopTrash::homeTrashDir();
    // Only the home trash is consulted, and items from elsewhere are filtered out before they are
    // counted.
    const auto summary = dir ? FreedesktopTrash(*dir).summary([this](const TrashEntry& entry) {
        return deletedFromPrefix(entry.originalPath);
    })
                             : std::nullopt;
    if (!summary) {
        return std::nullopt;
    }
    return RecycleBinSummary{summary->count, summary->size};
}

bool WinePrefixMachine::listRecycleBin(
    const std::function<bool(const RecycledItem&)>& onItem) const {
    const auto dir = FreedesktopTrash::homeTrashDir();
    return dir && FreedesktopTrash(*dir).list([&](const TrashEntry& entry) {
        // Items from elsewhere are skipped, and the listing goes on.
        if (!deletedFromPrefix(entry.originalPath)) {
            return true;
        }
        RecycledItem item;
        const size_t slash = entry.originalPath.find_last_of('/');
        const std::string base = entry.originalPath.substr(slash + 1);
        // The name is the original path's last part, or the trash entry's own name when that path
        // ends in "/".
        item.name = unixNameToText(base.empty() ? entry.name : base);
        // An original path the resolver cannot map to a Windows path is given as an empty string.
        item.originalPath = resolver_.toWindows(entry.originalPath).value_or(std::string());
        item.deletionTime = entry.deletionTime;
        item.size = entry.size;
        return onItem(item);
    });
}

OpResult WinePrefixMachine::emptyRecycleBin() {
    const auto dir = FreedesktopTrash::homeTrashDir();
    if (!dir) {
        return OpResult::failure("cannot find the recycle bin: no home folder is known");
    }
    // Only items deleted from this prefix are removed; the rest of the shared trash stays.
    return FreedesktopTrash(*dir).remove(
        [this](const TrashEntry& entry) { return deletedFromPrefix(entry.originalPath); });
}

// Read-only and without following a final link or waiting on a FIFO named *.lnk; a shortcut is
// small, so anything large is not one.
std::optional<std::string> WinePrefixMachine::imageBytes(std::string_view path) const {
    // 256 MiB, that is 268,435,456 bytes.
    constexpr size_t kMaxImageSize = size_t{256} << 20;
    const auto unixPath = localPath(path);
    if (!unixPath) {
        return std::nullopt;
    }
    auto file = readSmallFile(AT_FDCWD, *unixPath, kMaxImageSize);
    if (!file) {
        return std::nullopt;
    }
    return std::move(file->text);
}

// Without waiting on a FIFO or device: only a regular file is read.
std::optional<std::string> WinePrefixMachine::fileBytes(std::string_view path, uint64_t offset,
                                                        size_t count) const {
    const auto unixPath = localPath(path);
    if (!unixPath) {
        return std::nullopt;
    }
    // O_NONBLOCK keeps the open from waiting on a FIFO, and the fstat check then refuses anything
    // that is not a regular file.
    const UniqueFd fd(::open(unixPath->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // The length is clamped to what lies past the offset: with size 100, offset 90 and count 50,
    // 10 bytes are read; an offset at or past the end gives an empty string, not nullopt.
    std::string bytes(
        offset < size ? static_cast<size_t>(std::min<uint64_t>(count, size - offset)) : 0, '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pread(fd.get(), bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(offset + done));
        // An interrupted read is retried from where it stopped.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            break;  // it shrank since fstat
        }
        done += static_cast<size_t>(n);
    }
    // Trims the buffer to what was actually read when the file shrank.
    bytes.resize(done);
    return bytes;
}

std::optional<PeVersionInfo> WinePrefixMachine::fileVersionInfo(std::string_view path) const {
    // Both of these readers go through imageBytes, so the same size limit and file checks apply to
    // each.
    const auto bytes = imageBytes(path);
    return bytes ? readPeVersionInfo(*bytes) : std::nullopt;
}

std::optional<IconImage> WinePrefixMachine::fileIcon(std::string_view path, int index,
                                                     int size) const {
    const auto bytes = imageBytes(path);
    return bytes ? readIconFile(*bytes, index, size) : std::nullopt;
}

std::string WinePrefixMachine::shortcutTarget(std::string_view linkPath) const {
    // 1 MiB; a shortcut file larger than this is not read at all.
    constexpr size_t kMaxLinkSize = 1 << 20;
    const auto path = localPath(linkPath);
    if (!path) {
        return {};
    }
    const auto file = readSmallFile(AT_FDCWD, *path, kMaxLinkSize);
    if (!file) {
        return {};
    }
    // The shortcut's strings are decoded with the prefix's ANSI code page; any failure above gives
    // an empty target.
    return shellLinkTarget(file->text, ansiCodePage());
}

// Tried on Wine 8: `wine PATH` reads PATH once (windows_path.h), finds its names as
// resolveProgram does and runs the file it found when that is a PE image. Anything else it starts
// through another process, which reads the path anew: "C:\d..\x.exe" opens "d.\x.exe" but
// starts "d\x.exe" when the former is no PE image. So the name given back must come out of
// that reading as it went in; names as stored do, but for the few below.
std::optional<std::string> WinePrefixMachine::programFile(std::string_view path) const {
    const std::optional<WindowsPath> parsed = parseProgramPath(path);
    // Nullopt when the path names no file Wine would open or the resolver finds none; isFile
    // follows links, so a link to a regular file counts.
    const auto found = parsed ? resolver_.resolveProgram(*parsed) : std::nullopt;
    if (!found || !isFile(found->unixPath)) {
        return std::nullopt;
    }
    // The drive letter is kept as parsed, and formatWindowsPath writes it in upper case.
    WindowsPath named{parsed->drive, {}};
    for (const std::string& name : found->names) {
        const bool last = named.components.size() + 1 == found->names.size();
        // A name that needs the text mapping of unix_name.h is none Wine knows by that text.
        if (unixNameToText(name) != name || name.ends_with('.') || (last && name.ends_with(' '))) {
            return std::nullopt;
        }
        named.components.push_back(name);
    }
    return formatWindowsPath(named);
}

HostCommand WinePrefixMachine::programCommand(std::string_view program,
                                              const std::vector<std::string>& arguments) const {
    // The program path comes first, then the caller's arguments in their order.
    HostCommand command{"wine", {std::string(program)}, {{"WINEPREFIX", prefixDir_}}};
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    return command;
}

std::optional<HostCommand> WinePrefixMachine::registrySettleCommand() const {
    // Always a command: wineserver -w waits for the prefix's server to end.
    return HostCommand{"wineserver", {"-w"}, {{"WINEPREFIX", prefixDir_}}};
}

std::optional<RegistryHolder> WinePrefixMachine::registryHolder() const {
    const WineserverState server = findWineserver(prefixDir_, options_.wineserverTmpRoots,
                                                  options_.procFolder, options_.userRuntimeRoot);
    if (!server.running) {
        return std::nullopt;
    }
    return RegistryHolder{server.certain, server.pid};
}

std::optional<HostCommand> WinePrefixMachine::keyQueryCommand(RegRoot root,
                                                              std::string_view key) const {
    // The query path is the root's name, then "\" and the key; an empty key queries the root
    // itself.
    std::string path(regFileRootName(root));
    // The roots reg cannot name hold no keys.
    if (path.empty()) {
        return std::nullopt;
    }
    if (!key.empty()) {
        path += "\\";
        path += key;
    }
    HostCommand command{"wine", {"reg", "query", path}, {{"WINEPREFIX", prefixDir_}}};
    // A 64-bit prefix adds /reg:64, so that the 64-bit view of the registry is queried.
    if (is64Bit()) {
        command.arguments.emplace_back("/reg:64");
    }
    // Wine reads its arguments in the host's character set: under LANG=C a key name outside ASCII
    // would reach it garbled and never be found.
    command.environment.emplace_back("LC_ALL", "C.UTF-8");
    return command;
}

WindowsVersion WinePrefixMachine::windowsVersion() const {
    // The current user's Version setting is checked before the machine's, and the first listed
    // name that matches wins.
    for (const RegRoot root : {RegRoot::CurrentUser, RegRoot::LocalMachine}) {
        if (const auto v = registry_.value(root, "Software\\Wine", "Version"); v && v->isString()) {
            for (const NamedVersion& named : kWineVersions) {
                if (equalsNoCase(v->text(), named.name)) {
                    return named.version;
                }
            }
        }
    }
    const std::string key = "Software\\Microsoft\\Windows NT\\CurrentVersion";
    const auto text = [&](std::string_view name) {
        const auto v = registry_.value(RegRoot::LocalMachine, key, name);
        return v && v->isString() ? v->text() : std::string();
    };
    WindowsVersion version;
    const auto major = registry_.value(RegRoot::LocalMachine, key, "CurrentMajorVersionNumber");
    const auto minor = registry_.value(RegRoot::LocalMachine, key, "CurrentMinorVersionNumber");
    // Both numbers must be present as DWORDs; otherwise major and minor are read from the dotted
    // CurrentVersion text.
    if (major && major->dword() && minor && minor->dword()) {
        version.major = *major->dword();
        version.minor = *minor->dword();
    } else {
        const std::string current = text("CurrentVersion");  // "6.1"
        version.major = parseNumber(current);
        // With no dot in the text, the minor number keeps its initial value.
        if (const size_t dot = current.find('.'); dot != std::string::npos) {
            version.minor = parseNumber(current.substr(dot + 1));
        }
    }
    // An absent or non-text build number or product name gives 0 or an empty string.
    version.build = parseNumber(text("CurrentBuildNumber"));
    version.productName = text("ProductName");
    return version;
}

bool WinePrefixMachine::is64Bit() const {
    // True only when the registry's arch reads exactly "win64".
    return registry_.arch() == "win64";
}

std::string WinePrefixMachine::userName() const {
    // Empty when USERNAME is not set in the prefix's environment.
    return environment()->get("USERNAME").value_or(std::string());
}

// Wine runs every program with an administrator's elevated token.
// The registry's ACP when the prefix stores one; otherwise Wine derives it from the host's
// locale, as below.
int WinePrefixMachine::ansiCodePage() const {
    const auto acp = registry_.value(RegRoot::LocalMachine,
                                     "System\\CurrentControlSet\\Control\\Nls\\CodePage", "ACP");
    // A text value such as "1252" is used as it is; an empty or non-numeric one parses to 0 and
    // falls back to the host's locale.
    if (acp && acp->isString()) {
        if (const uint32_t number = parseNumber(acp->text()); number > 0) {
            return static_cast<int>(number);
        }
    }
    return ansiCodePageOfLocale(hostLocaleName());
}

UserCategory WinePrefixMachine::userCategory() const {
    // Always the same category, whatever the prefix holds.
    return UserCategory::ElevatedAdmin;
}

std::string WinePrefixMachine::description() const {
    return "Wine prefix " + prefixDir_;
}

}  // namespace tidora::platform::winepfx
