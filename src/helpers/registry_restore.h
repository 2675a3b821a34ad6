// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/reg_file.h"

namespace tidora::helpers {

// One key or value of a restore and what became of it.
struct RestoredEntry {
    std::string key;  // with its root's short name: "HKLM\Software\..."
    bool isValue = false;
    std::string value;   // the value's name (empty: the default value)
    std::string reason;  // why it was skipped or failed
};

struct RegistryRestoreReport {
    // Refused (the registry cannot be changed now) or not all saved; what was saved is listed.
    platform::OpResult result = platform::OpResult::success();
    std::vector<RestoredEntry> restored;   // written back: keys created, values set
    std::vector<RestoredEntry> unchanged;  // there already, as the backup has them
    std::vector<RestoredEntry> skipped;    // there again with other data (not forced)
    std::vector<RestoredEntry> failed;
};

// Writes the keys and values of a registry file back, all changes saved together. A value that
// exists with other data is left alone unless force; what is there already as the file has it is
// not written again, so a second restore changes nothing.
RegistryRestoreReport RestoreRegistryKeys(platform::Machine& machine,
                                          const std::vector<platform::RegFileKey>& keys,
                                          bool force);

}  // namespace tidora::helpers
