// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>

namespace tidora::catalog {

// A registry value that the system's own setup writes (Wine's, as it does) naming a file it does
// not ship: no remains of a program, and removing it is useless since the setup writes it again,
// so no check reports it.
struct SystemValue {
    const char* key;  // with its root prefix
    const char* name;
    const char* reason;
};

std::span<const SystemValue> SystemValues();

}  // namespace tidora::catalog
