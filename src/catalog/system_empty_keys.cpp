// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalog/system_empty_keys.h"

namespace tidora::catalog {

namespace {

constexpr SystemEmptyKey kKeys[] = {
    {"HKLM\\Software\\Policies", "where the machine's group policies go; empty without any"},
    {"HKLM\\Software\\Registered Applications",
     "the default-programs list; empty until a program registers there"},
    {"HKLM\\Software\\Wow6432Node\\Policies", "the 32-bit view of the machine's policies"},
    {"HKLM\\Software\\Wow6432Node\\Registered Applications",
     "the 32-bit view of the default-programs list"},
    {"HKCU\\Software\\Policies", "where the user's group policies go; empty without any"},
};

}  // namespace

std::span<const SystemEmptyKey> SystemEmptyKeys() {
    return kKeys;
}

}  // namespace tidora::catalog
