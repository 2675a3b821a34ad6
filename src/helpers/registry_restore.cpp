// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helpers/registry_restore.h"

#include "helpers/reg_paths.h"
#include "platform/held_registry_changes.h"

namespace tidora::helpers {
namespace {

using platform::RegFileKey;
using platform::RegValue;

std::string shownKey(const RegFileKey& key) {
    const std::string root = RootIndexToName(static_cast<int>(key.root)).toStdString();
    return key.path.empty() ? root : root + "\\" + key.path;
}

bool holds(const platform::Machine& machine, const RegFileKey& key, const RegValue& value) {
    const auto now = machine.value(key.root, key.path, value.name);
    return now && now->type == value.type && now->data == value.data;
}

}  // namespace

RegistryRestoreReport RestoreRegistryKeys(platform::Machine& machine,
                                          const std::vector<RegFileKey>& keys, bool force) {
    RegistryRestoreReport report;
    // A refusal returns at once with every list empty, before anything is held or written.
    if (platform::OpResult allowed = machine.canWriteRegistry(); !allowed) {
        report.result = allowed;
        return report;
    }
    // What was written, to be checked against what the save kept.
    std::vector<std::pair<const RegFileKey*, const RegValue*>> written;
    // Changes made while held is alive are kept back until save(), so the whole restore is written
    // in one go.
    platform::HeldRegistryChanges held(machine);
    for (const RegFileKey& key : keys) {
        const std::string shown = shownKey(key);
        // An existing key with no values counts as unchanged; one with values shows up only
        // through its values below.
        if (machine.keyExists(key.root, key.path)) {
            if (key.values.empty()) {
                report.unchanged.push_back({shown, false, {}, {}});
            }
        } else if (platform::OpResult created = machine.createKey(key.root, key.path); created) {
            report.restored.push_back({shown, false, {}, {}});
            // Each push to restored is paired with one push to written, in the same order, so
            // index i of both names the same entry. The check after a failed save relies on this
            // pairing.
            written.emplace_back(&key, nullptr);
        } else {
            report.failed.push_back({shown, false, {}, created.error()});
            continue;
        }
        for (const RegValue& value : key.values) {
            RestoredEntry entry{shown, true, value.name, {}};
            // A value with equal data but another type counts as different and is written again.
            if (holds(machine, key, value)) {
                report.unchanged.push_back(std::move(entry));
                continue;
            }
            // Without force, a value present with other data is left as it is.
            if (!force && machine.value(key.root, key.path, value.name)) {
                entry.reason = "exists again with other data";
                report.skipped.push_back(std::move(entry));
                continue;
            }
            if (platform::OpResult set = machine.setValue(key.root, key.path, value); !set) {
                entry.reason = set.error();
                report.failed.push_back(std::move(entry));
                continue;
            }
            report.restored.push_back(std::move(entry));
            written.emplace_back(&key, &value);
        }
    }
    const platform::OpResult saved = held.save();
    if (saved) {
        return report;
    }
    // Only what the save kept counts as restored.
    report.result = saved;
    std::vector<RestoredEntry> kept;
    for (size_t i = 0; i < written.size(); ++i) {
        const auto [key, value] = written[i];
        RestoredEntry& entry = report.restored[i];
        const bool there =
            value ? holds(machine, *key, *value) : machine.keyExists(key->root, key->path);
        if (there) {
            kept.push_back(std::move(entry));
        } else {
            entry.reason = saved.error();
            report.failed.push_back(std::move(entry));
        }
    }
    report.restored = std::move(kept);
    return report;
}

}  // namespace tidora::helpers
