// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tidora::platform::winepfx {

// Whether a name is a legal 8.3 name: at most eight characters, then at most one dot and one to
// three more, all ASCII and none Wine keeps out of short names; "." and ".." are.
bool isLegalShortName(std::string_view textName);

// The short name Wine gives a file whose name is no legal 8.3 name, and by which it finds that
// file too: the first four characters before the extension, "~" up to five, three characters of
// a hash of the name (case ignored), then "." and the extension's first three characters; a
// character short names cannot hold becomes "_". nullopt for a legal 8.3 name, which is its own
// short name. ("Program Files" is "PROG~FBU", "dot.exe." is "DOT~~Y0M.EXE".)
std::optional<std::string> wineShortName(std::string_view textName);

}  // namespace tidora::platform::winepfx
