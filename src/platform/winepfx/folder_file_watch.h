// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace tidora::platform::winepfx {

// Tells whether some files of one folder may have changed since last asked: written, replaced,
// created, removed or touched. The kernel's notifications answer without a stat of each file.
// Where they cannot be trusted (no inotify, a network or FUSE filesystem, a lost notification,
// the folder itself moved or removed), every file counts as possibly changed, so the caller's
// own check decides. Not thread-safe.
class FolderFileWatch {
public:
    FolderFileWatch(const std::string& folder, std::vector<std::string> names);

    // Takes in what the kernel reported since the last call.
    void readChanges();
    // Whether names[index] may have changed since it was last taken, as of readChanges().
    bool takeChange(size_t index);
    // From now on every file counts as changed: for a caller that found a change the watch missed.
    void stop() { fd_.reset(); }

private:
    UniqueFd fd_;
    std::vector<std::string> names_;
    std::vector<bool> changed_;
};

}  // namespace tidora::platform::winepfx
