#pragma once

#include <QString>

#include <cstdint>

#include "platform/machine.h"

namespace tidora::services {

// The StartupApproved value of a run entry, in the approval key of the entry's own root ("Run32"
// for the 32-bit run keys of a 64-bit system). -1 when the key or value is missing or empty
// (the system then runs the entry), 1 when the first byte is 2 (on), 0 otherwise (off).
int32_t GetApprovedState(const platform::Machine& machine, platform::RegRoot root,
                         const QString& runKey, const QString& name);
// Writes the 12-byte value for on (02 and zeros) or off (03, zeros, then 4E CF 01). 0 on
// success; -1 when the key cannot be created, -100 when the value cannot be written (*error
// tells why).
int32_t SetApprovedState(platform::Machine& machine, platform::RegRoot root, const QString& runKey,
                         const QString& name, bool on, QString* error);

}  // namespace tidora::services
