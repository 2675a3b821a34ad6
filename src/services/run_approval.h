// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>

#include "platform/machine.h"

namespace tidora::services {

// The StartupApproved value of a run entry, in the approval key of the entry's own root ("Run32"
// for the 32-bit run keys of a 64-bit system). -1 when the key or value is missing or empty
// (the system then runs the entry); else the low bit of the first byte says off (03, 07: 0) or
// on (02, 06: 1).
int32_t GetApprovedState(const platform::Machine& machine, platform::RegRoot root,
                         const QString& runKey, const QString& name);
// Writes the 12-byte value for on (02 and zeros) or off (03 00 00 00 and the time of switching
// off as a FILETIME). 0 on success; -1 when the key cannot be created, -100 when the value cannot
// be written (*error tells why).
int32_t SetApprovedState(platform::Machine& machine, platform::RegRoot root, const QString& runKey,
                         const QString& name, bool on, QString* error);

}  // namespace tidora::services
