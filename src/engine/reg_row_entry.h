// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>

#include "helpers/clean_record.h"
#include "platform/reg_types.h"

namespace tidora::engine {

// The registry entry a row of a registry item stands for: what cleaning deletes.
struct RegRowEntry {
    platform::RegRoot root = platform::RegRoot::CurrentUser;
    std::string key;
    bool wholeKey = false;  // the key with its subkeys, else the value below
    std::string value;
};

RegRowEntry RegRowEntryOf(int32_t itemId, const helpers::TwCleanRecord& row);

}  // namespace tidora::engine
