// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>

namespace tidora::catalog {

// A registry key that Windows (and Wine, as it does) creates and leaves empty: no remains of a
// program, so the empty-keys check never reports it.
struct SystemEmptyKey {
    const char* key;  // with its root prefix
    const char* reason;
};

std::span<const SystemEmptyKey> SystemEmptyKeys();

}  // namespace tidora::catalog
