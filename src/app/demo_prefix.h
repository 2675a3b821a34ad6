// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace tidora::app {

// The file a demo prefix (scripts/make-demo-prefix) carries at its top. Such a prefix lives in a
// build folder, and a scheduled task pointing there would fail once the folder is cleaned away.
inline constexpr const char* kDemoPrefixMarker = "tidora-demo-prefix.txt";

// Whether the prefix folder is a demo prefix: no task is registered for it.
bool IsDemoPrefix(const std::string& prefixDir);

}  // namespace tidora::app
