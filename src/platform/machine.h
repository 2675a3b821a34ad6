// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_types.h"
#include "platform/icon_image.h"
#include "platform/op_result.h"
#include "platform/pe_version.h"
#include "platform/reg_types.h"

namespace tidora::platform {

// One item of the recycle bin.
struct RecycledItem {
    std::string name;          // the item's own name (as the shell's display name)
    std::string originalPath;  // the Windows path it was deleted from, itself included
    FileTime deletionTime = 0;
    uint64_t size = 0;  // bytes; a folder's whole content
};

struct RecycleBinSummary {
    uint64_t count = 0;
    uint64_t size = 0;
};

struct WindowsVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    std::string productName;
};

enum class UserCategory : int {
    Undetermined = -1,
    User = 0,
    AdminGroupMember = 1,
    ElevatedAdmin = 2,
};

// A program of the host that this process starts to do something on the machine.
struct HostCommand {
    std::string program;  // a path, or a name looked up on PATH
    std::vector<std::string> arguments;
    // Variables set for the program on top of this process's own environment.
    std::vector<std::pair<std::string, std::string>> environment;
};

// A process of the host that keeps the machine's registry in memory while programs of the machine
// run (a Wine prefix's wineserver).
struct RegistryHolder {
    bool certain = false;     // seen running; otherwise it could not be ruled out
    std::optional<long> pid;  // its process, when known
};

// How a cleaning treats a search folder that is itself a symbolic link, which may lead anywhere
// on the host: it deletes nothing there, or only the shortcuts (.lnk) directly in it.
enum class LinkedSearchFolder { Refused, ShortcutsAtTopLevel };

// The Windows computer Tidora inspects and cleans. Paths are Windows paths and registry paths are
// a root plus a key path with "\" between components; all text is UTF-8. Key and value names
// match case-insensitively, as on Windows.
class Machine {
public:
    virtual ~Machine() = default;

    // ---- Registry ----
    virtual bool keyExists(RegRoot root, std::string_view key) const = 0;
    // The key is a symbolic link to another key; its last component is not followed.
    virtual bool isKeyLink(RegRoot root, std::string_view key) const = 0;
    // Subkey names in stored order; nullopt when the key does not exist.
    virtual std::optional<std::vector<std::string>> subkeyNames(RegRoot root,
                                                                std::string_view key) const = 0;
    // Values in stored order; nullopt when the key does not exist.
    virtual std::optional<std::vector<RegValue>> values(RegRoot root,
                                                        std::string_view key) const = 0;
    virtual std::optional<RegValue> value(RegRoot root, std::string_view key,
                                          std::string_view name) const = 0;
    virtual std::optional<FileTime> keyLastWriteTime(RegRoot root, std::string_view key) const = 0;
    // Whether registry changes are possible now; the failure says why not.
    virtual OpResult canWriteRegistry() const = 0;
    // Creates the key and any missing parents; succeeds when it exists already.
    virtual OpResult createKey(RegRoot root, std::string_view key) = 0;
    virtual OpResult setValue(RegRoot root, std::string_view key, const RegValue& value) = 0;
    virtual OpResult deleteValue(RegRoot root, std::string_view key, std::string_view name) = 0;
    // Deletes the key with all its subkeys.
    virtual OpResult deleteKeyTree(RegRoot root, std::string_view key) = 0;
    // Registry changes from now on are held and saved together by saveRegistryChanges: many
    // changes, one write of each changed hive. Reads see the held changes meanwhile.
    virtual void holdRegistryChanges() = 0;
    // Saves the held changes. What could not be saved is not on the machine afterwards (reads
    // show what is); the failure says what could not be saved.
    virtual OpResult saveRegistryChanges() = 0;

    // ---- Files ----
    // Lists a folder's entries that match a Windows mask ("*.*", "*.log", "thumbcache_*.db"),
    // in the order the file system gives them. onEntry returns false to stop. Returns false
    // when the folder cannot be listed.
    virtual bool listFolder(std::string_view folder, std::string_view mask,
                            const std::function<bool(const DirEntry&)>& onEntry) const = 0;
    // A folder open for listing. A walk down a tree opens each sub-folder through its parent, by
    // the name the parent's listing gave and never through a symbolic link, so no folder's path
    // is looked up again from its drive's root.
    class OpenFolder {
    public:
        virtual ~OpenFolder() = default;
        // As listFolder; each call lists the folder afresh.
        virtual bool list(std::string_view mask,
                          const std::function<bool(const DirEntry&)>& onEntry) const = 0;
        // The sub-folder of a name this folder's listing gave; nullptr when it is gone, is no
        // folder or is a symbolic link.
        virtual std::unique_ptr<OpenFolder> subfolder(std::string_view name) const = 0;
    };
    // The folder a path names, opened as listFolder opens it (a final symbolic link is followed,
    // so its own entries are listed); nullptr when it cannot be opened.
    virtual std::unique_ptr<OpenFolder> openFolder(std::string_view folder) const = 0;
    // The entry a path names, without following a final symbolic link.
    virtual std::optional<DirEntry> stat(std::string_view path) const = 0;
    virtual bool exists(std::string_view path) const = 0;
    // Deletes one file. The path must lie inside withinFolder (when given, otherwise inside its
    // drive), which is opened from the drive's root without following a symbolic link; nothing
    // below it is reached through one either, so nothing outside it is touched. A withinFolder
    // that is itself a link (Wine links Desktop and other shell folders into the host's home)
    // gives up only the shortcuts (.lnk) directly in it.
    virtual OpResult deleteFile(std::string_view path, std::string_view withinFolder = {}) = 0;
    // Deletes the files a cleaning found under its search folders, one after another as
    // deleteFile does, keeping the folder of the last file open for the next one in the same
    // folder. Each search folder is pinned (device and inode) when the deleter first opens it: a
    // search folder that is another folder later (swapped, renamed) deletes nothing. A file that
    // is not there any more counts as deleted.
    class FileDeleter {
    public:
        virtual ~FileDeleter() = default;
        virtual OpResult deleteFile(std::string_view path, std::string_view withinFolder) = 0;
    };
    virtual std::unique_ptr<FileDeleter> fileDeleter(LinkedSearchFolder linked) = 0;
    // The drive letters present, upper case, in order (GetLogicalDrives).
    virtual std::vector<char> logicalDrives() const = 0;
    virtual DriveType driveType(std::string_view path) const = 0;
    virtual std::optional<DiskSpace> diskSpace(std::string_view path) const = 0;
    // The path under which this process's own file functions (Qt, SQLite) reach a Windows path:
    // the path itself on Windows, the Unix path inside a Wine prefix. nullopt for a path that is
    // not a local absolute path.
    virtual std::optional<std::string> localPath(std::string_view path) const = 0;
    // Up to count bytes of a regular file from offset on (fewer where it ends), reached as a
    // program start reaches it: a final symbolic link is followed. nullopt when the file cannot be
    // read or is no regular file (a folder, a FIFO, a device).
    virtual std::optional<std::string> fileBytes(std::string_view path, uint64_t offset,
                                                 size_t count) const = 0;
    // The version resource of an executable or library; nullopt when the file cannot be read,
    // is not one or has none.
    virtual std::optional<PeVersionInfo> fileVersionInfo(std::string_view path) const = 0;
    // The icon of an .ico, executable or library file as an icon reference ("file,index") names
    // it (ExtractIcon's numbering), in the picture closest to size x size; nullopt when the file
    // cannot be read or holds no such icon.
    virtual std::optional<IconImage> fileIcon(std::string_view path, int index, int size) const = 0;
    // Creates one folder whose parent exists, with the parent's owner, group and permissions;
    // succeeds when it exists already.
    virtual OpResult createFolder(std::string_view path) = 0;
    // As GetTempPath: with a trailing backslash.
    virtual std::string tempPath() const = 0;
    // Without a trailing backslash, e.g. "C:\windows".
    virtual std::string windowsFolder() const = 0;

    // ---- Shell ----
    // The special folder of a CSIDL number, without a trailing backslash; empty when unknown.
    virtual std::string specialFolder(int csidl) const = 0;
    // The folders in which the system finds a font registered by its bare file name, the Fonts
    // folder first; nullopt when they are not all known.
    virtual std::optional<std::vector<std::string>> fontFolders() const = 0;
    // Expands %VAR% with the machine's environment; unknown variables stay as they are.
    virtual std::string expandEnvironment(std::string_view text) const = 0;
    virtual std::optional<std::string> environmentVariable(std::string_view name) const = 0;
    // The target path of a shell shortcut (.lnk); empty when the file is missing, is not a
    // shortcut, is damaged, or points at no file-system path.
    virtual std::string shortcutTarget(std::string_view linkPath) const = 0;
    // The recycle bin over all drives; nullopt when it cannot be read.
    virtual std::optional<RecycleBinSummary> recycleBinSummary() const = 0;
    // Reports every item; onItem returns false to stop. False when the bin cannot be read.
    virtual bool listRecycleBin(const std::function<bool(const RecycledItem&)>& onItem) const = 0;
    // Deletes for good exactly the items listRecycleBin reports, and nothing else.
    virtual OpResult emptyRecycleBin() = 0;

    // ---- Processes ----
    // The file a start of a program path (a local absolute path) opens, as the system's loader
    // finds it, named so that the system finds that same file again wherever it reads the name
    // anew: the names as stored. nullopt when the loader opens no regular file there, or the
    // file has no name that stays the same (a folder name ending in a dot, a name reached only by
    // its short name).
    virtual std::optional<std::string> programFile(std::string_view path) const = 0;
    // How to start a program of the machine (a Windows path or a name the system searches for)
    // with these arguments; each argument reaches the program as one.
    virtual HostCommand programCommand(std::string_view program,
                                       const std::vector<std::string>& arguments) const = 0;
    // What to run, after programs of the machine ended, so that the registry changes they made
    // are where this machine reads them; nullopt when nothing is needed.
    virtual std::optional<HostCommand> registrySettleCommand() const = 0;
    // The process that holds the registry now, when one runs: until it stores what programs of
    // the machine changed, this machine reads the registry as it was. nullopt when none runs.
    virtual std::optional<RegistryHolder> registryHolder() const = 0;
    // How to ask the registry the machine's programs see, while a holder runs, whether a key
    // exists: the command ends with exit code 0 when it does and 1 when it does not (1 also for
    // some failures, so a 1 proves nothing until the same command finds a key that exists).
    // nullopt when this machine reads that registry itself.
    virtual std::optional<HostCommand> keyQueryCommand(RegRoot root,
                                                       std::string_view key) const = 0;

    // ---- System facts ----
    virtual WindowsVersion windowsVersion() const = 0;
    virtual bool is64Bit() const = 0;
    virtual std::string userName() const = 0;
    // The ANSI code page programs of this machine use for 8-bit text (GetACP): 1251, 1252...
    virtual int ansiCodePage() const = 0;
    virtual UserCategory userCategory() const = 0;
    // Whether the shell skips the Run entries switched off in its StartupApproved keys when it
    // starts them at logon (Windows 8 and later do).
    virtual bool honoursStartupApproved() const = 0;
    // A short description of where the machine is (a prefix folder, a host name).
    virtual std::string description() const = 0;
};

}  // namespace tidora::platform
