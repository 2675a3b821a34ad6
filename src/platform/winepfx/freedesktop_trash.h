// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/op_result.h"
#include "platform/reg_types.h"

namespace tidora::platform::winepfx {

// One item of a trash folder.
struct TrashEntry {
    std::string name;          // its name under files/, as on disk
    std::string originalPath;  // the absolute Unix path it was trashed from, bytes as on disk
    FileTime deletionTime = 0;
    uint64_t size = 0;  // a file's bytes, or those of the files in a folder
    bool folder = false;
};

struct TrashSummary {
    uint64_t count = 0;
    uint64_t size = 0;
};

// A freedesktop.org trash folder: files/NAME holds a trashed item and info/NAME.trashinfo says
// where it came from. An item counts only with both halves and a well-formed info file; the rest
// is left alone. Nothing below the folder is ever followed through a symbolic link. A trash
// folder that does not exist yet is an empty bin.
class FreedesktopTrash {
public:
    // Picks items; an empty one picks every item.
    using Selection = std::function<bool(const TrashEntry&)>;

    explicit FreedesktopTrash(std::string dir) : dir_(std::move(dir)) {}

    // $XDG_DATA_HOME/Trash, or ~/.local/share/Trash; nullopt when no home folder is known.
    static std::optional<std::string> homeTrashDir();

    // Of the items `which` picks; nullopt when the bin cannot be read.
    std::optional<TrashSummary> summary(const Selection& which = {}) const;
    // Reports the items in the order of files/; onEntry returns false to stop. False when the bin
    // cannot be read.
    bool list(const std::function<bool(const TrashEntry&)>& onEntry) const;
    // Removes exactly the items list() reports that `which` picks, with their info files and
    // directorysizes lines, and nothing else. What cannot be removed stays listed, and the
    // failure names it.
    OpResult remove(const Selection& which = {});

private:
    std::string dir_;
};

}  // namespace tidora::platform::winepfx
