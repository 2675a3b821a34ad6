// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// Parses any bytes as a registry file for regedit, as restore reads a backup. What parses must
// write back to a file that parses to the same keys and values, and that file again to itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/reg_file.h"

namespace {

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "reg file fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto keys = tidora::platform::parseRegFile(bytes, &error);
    if (!keys) {
        require(!error.empty(), "a refusal without a reason");
        return 0;
    }
    const std::string written = tidora::platform::formatRegFile(*keys);
    const auto again = tidora::platform::parseRegFile(written, &error);
    require(again.has_value(), "a written file no longer parses");
    require(*again == *keys, "a written file reads back differently");
    require(tidora::platform::formatRegFile(*again) == written, "writing is not stable");
    return 0;
}
