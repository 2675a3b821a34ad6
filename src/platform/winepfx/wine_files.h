// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_types.h"
#include "platform/machine.h"
#include "platform/op_result.h"
#include "platform/unique_fd.h"
#include "platform/winepfx/path_resolver.h"

namespace tidora::platform::winepfx {

// The file operations of a Wine prefix, on Windows paths (see Machine for their meanings).
// Names that are not valid UTF-8 or hold characters Windows forbids are listed in the text form
// of unix_name.h and accepted back in that form. A symbolic link is a reparse point: listed, never
// followed below the folder a deletion is confined to. Paths that do not parse (relative, UNC)
// give false, nullopt or a failure.
class WineFiles {
public:
    explicit WineFiles(const PathResolver& resolver) : resolver_(resolver) {}

    // Entries go to onEntry as they are read; an entry that vanishes meanwhile is skipped.
    bool listFolder(std::string_view folder, std::string_view mask,
                    const std::function<bool(const DirEntry&)>& onEntry) const;
    std::unique_ptr<Machine::OpenFolder> openFolder(std::string_view folder) const;
    // The final component is not followed; a drive root ("C:\") is the drive's folder, unnamed.
    std::optional<DirEntry> stat(std::string_view path) const;
    bool exists(std::string_view path) const;
    // Deletes one file (or symbolic link, never its target) inside withinFolder (empty: the
    // path's drive), as Machine::deleteFile does. Folders and read-only files are refused, as
    // Windows does.
    OpResult deleteFile(std::string_view path, std::string_view withinFolder) const;
    // What a run of deletions keeps from one file to the next: each search folder as it was when
    // the run first opened it, and the folder of the last file, open for the next one.
    struct DeletionPass {
        LinkedSearchFolder linked = LinkedSearchFolder::ShortcutsAtTopLevel;
        bool goneIsDeleted = false;  // a file not there any more counts as deleted

        struct Pin {
            dev_t device;
            ino_t inode;
            bool link;
        };
        std::map<std::string, Pin> pins;  // by search folder, in upper case
        std::string lastWithin;
        std::vector<std::string> lastParents;  // the components below the search folder
        bool lastWithinIsLink = false;
        UniqueFd lastFolder;
    };
    OpResult deleteFile(std::string_view path, std::string_view withinFolder,
                        DeletionPass& pass) const;
    std::optional<DiskSpace> diskSpace(std::string_view path) const;

private:
    // The search folder, opened from its drive's root without following a link (but the last
    // component's, as the pass allows) and checked against its pin; *isLink says which it was.
    OpResult openSearchFolder(std::string_view path, const WindowsPath& within, DeletionPass& pass,
                              UniqueFd& folder, bool& isLink) const;

    const PathResolver& resolver_;
};

}  // namespace tidora::platform::winepfx
