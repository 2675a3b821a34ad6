// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/reg_file.h"

namespace tidora::helpers {

// The keys and values a registry cleaning is about to delete, read from the machine as they are
// before the change, for a file regedit imports again. A key of HKCR is saved where it really is
// (the user's classes, the machine's, or both), so that putting it back puts it into its hive.
class RegistryBackup {
public:
    explicit RegistryBackup(const platform::Machine& machine) : machine_(machine) {}

    // The key with its values and all its subkeys; nothing when it is missing. Link keys are
    // neither followed nor saved.
    void addKeyTree(platform::RegRoot root, const std::string& key);
    // One value with its key; nothing when it is missing.
    void addValue(platform::RegRoot root, const std::string& key, const std::string& name);

    const std::vector<platform::RegFileKey>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    // A key name a registry file cannot hold (a line break in it), empty when there is none.
    const std::string& unwritable() const { return unwritable_; }

private:
    platform::RegFileKey& keyEntry(platform::RegRoot root, const std::string& path);
    void addTree(platform::RegRoot root, const std::string& path, int depth);

    const platform::Machine& machine_;
    std::vector<platform::RegFileKey> keys_;
    std::map<std::pair<platform::RegRoot, std::string>, size_t> index_;
    std::string unwritable_;
};

}  // namespace tidora::helpers
