// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/demo_prefix.h"

#include <filesystem>
#include <system_error>

namespace tidora::app {

bool IsDemoPrefix(const std::string& prefixDir) {
    // The error_code overload reports a failure through error instead of throwing, so a folder
    // that is missing or cannot be read counts as not a demo prefix.
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(prefixDir) / kDemoPrefixMarker,
                                            error);
}

}  // namespace tidora::app
