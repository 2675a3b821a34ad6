// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reg_types.h"

namespace tidora::platform {

// One key of a registry file as regedit imports it: the key (created when missing) and values.
struct RegFileKey {
    RegRoot root = RegRoot::LocalMachine;
    std::string path;  // below the root, "\" between components; UTF-8
    std::vector<RegValue> values;

    bool operator==(const RegFileKey&) const = default;
};

// "HKEY_LOCAL_MACHINE" and so on; empty for the roots such a file cannot name.
std::string_view regFileRootName(RegRoot root);

// The file Windows' and Wine's regedit import: "Windows Registry Editor Version 5.00", UTF-16LE
// with a byte-order mark, CRLF line ends. Every type is kept exactly: text that a quoted string
// would not give back byte for byte (no terminating zero, a zero inside, a line break) is written
// as hex(1), and REG_EXPAND_SZ, REG_MULTI_SZ and other types as hex(N).
std::string formatRegFile(const std::vector<RegFileKey>& keys);

// Reads such a file (UTF-16LE with its byte-order mark, or UTF-8) back into its keys, in the
// order they appear; a key named twice is one key. A file that deletes (`[-KEY]`, `"name"=-`),
// names another root, or is malformed anywhere gives nullopt and the line at fault in *error.
std::optional<std::vector<RegFileKey>> parseRegFile(std::string_view bytes, std::string* error);

}  // namespace tidora::platform
