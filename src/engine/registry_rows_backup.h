// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "stores/registry_backups.h"

namespace tidora::stores {
class TBasedata_DM;
}

namespace tidora::engine {

// Saves every registry entry the rows of these registry items name, as the machine holds it now,
// as one backup of the sink, and sets *name to the backup's name (left empty when none of the
// entries exists any more, so nothing needs one). Fails, with a message for the user, when there
// is no sink, when the rows cannot all be read or the backup cannot be written whole.
platform::OpResult BackupRegistryRows(const platform::Machine& machine, stores::TBasedata_DM& db,
                                      const std::vector<int32_t>& itemIds,
                                      stores::RegistryBackupSink* sink, QString* name);

}  // namespace tidora::engine
