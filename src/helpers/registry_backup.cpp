// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helpers/registry_backup.h"

#include "platform/text_utf.h"

namespace tidora::helpers {
namespace {

using platform::RegRoot;

// Far deeper than any real key; a loop of keys could not make the walk endless.
constexpr int kMaxDepth = 512;

struct Place {
    RegRoot root;
    std::string path;
};

// Where a key of a root lies: HKCR is the user's classes over the machine's.
std::vector<Place> placesOf(RegRoot root, const std::string& key) {
    if (root != RegRoot::ClassesRoot) {
        return {{root, key}};
    }
    const std::string below = key.empty() ? std::string() : "\\" + key;
    return {{RegRoot::CurrentUser, "Software\\Classes" + below},
            {RegRoot::LocalMachine, "Software\\Classes" + below}};
}

std::string child(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "\\" + name;
}

}  // namespace

platform::RegFileKey& RegistryBackup::keyEntry(RegRoot root, const std::string& path) {
    const auto id = std::make_pair(root, platform::upperCase(path));
    const auto found = index_.find(id);
    if (found != index_.end()) {
        return keys_[found->second];
    }
    if (unwritable_.empty() && path.find_first_of("\r\n") != std::string::npos) {
        unwritable_ = path;
    }
    index_.emplace(id, keys_.size());
    keys_.push_back(platform::RegFileKey{root, path, {}});
    return keys_.back();
}

void RegistryBackup::addTree(RegRoot root, const std::string& path, int depth) {
    if (depth > kMaxDepth || machine_.isKeyLink(root, path)) {
        return;
    }
    const auto subkeys = machine_.subkeyNames(root, path);
    if (!subkeys) {
        return;
    }
    const auto values = machine_.values(root, path);
    platform::RegFileKey& entry = keyEntry(root, path);
    for (const platform::RegValue& v : values.value_or(std::vector<platform::RegValue>{})) {
        bool known = false;
        for (const platform::RegValue& had : entry.values) {
            known = known || platform::equalsNoCase(had.name, v.name);
        }
        if (!known) {
            entry.values.push_back(v);
        }
    }
    for (const std::string& name : *subkeys) {
        addTree(root, child(path, name), depth + 1);
    }
}

void RegistryBackup::addKeyTree(RegRoot root, const std::string& key) {
    for (const Place& place : placesOf(root, key)) {
        addTree(place.root, place.path, 0);
    }
}

// A value of HKCR is deleted where its key is found first, so it is saved from there.
void RegistryBackup::addValue(RegRoot root, const std::string& key, const std::string& name) {
    for (const Place& place : placesOf(root, key)) {
        if (!machine_.keyExists(place.root, place.path)) {
            continue;
        }
        const auto value = machine_.value(place.root, place.path, name);
        if (!value) {
            return;
        }
        platform::RegFileKey& entry = keyEntry(place.root, place.path);
        for (const platform::RegValue& had : entry.values) {
            if (platform::equalsNoCase(had.name, value->name)) {
                return;
            }
        }
        entry.values.push_back(*value);
        return;
    }
}

}  // namespace tidora::helpers
