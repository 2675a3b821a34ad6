// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

namespace tidora::platform::winepfx {

// The prefix to work on: the command line's --prefix, else $WINEPREFIX, else ~/.wine, as an
// absolute path (see absolutePrefixDir).
std::string choosePrefixDir(const std::optional<std::string>& commandLinePrefix);

// A prefix folder as Wine takes it, which refuses a relative WINEPREFIX: a relative path is read
// against the current folder. Only the text changes: empty and "." names and trailing slashes go,
// ".." stays where it is, since a link before it decides where it leads. Unchanged when the
// current folder cannot be told.
std::string absolutePrefixDir(const std::string& dir);

}  // namespace tidora::platform::winepfx
