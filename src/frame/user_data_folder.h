// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "platform/machine.h"

namespace tidora::frame {

// The base name of every executable of the project, and so of its per-user folder and files.
inline constexpr const char* kAppFileName = "tidora";

// Where the program keeps its settings, working database and history on a machine: the user's
// roaming application-data folder followed by the program's base name, with a trailing backslash
// ("C:\users\anna\AppData\Roaming\tidora\"). Empty when the machine has no such folder.
std::string userDataFolder(const platform::Machine& machine);

// Where this process reads the user data folder without creating or changing anything, with a
// trailing slash. Empty when the machine has none, or when a symbolic link stands in its place:
// the program moves such a link aside before it keeps anything there, so nothing it leads to is
// the program's.
std::string readableUserDataFolder(const platform::Machine& machine);

}  // namespace tidora::frame
