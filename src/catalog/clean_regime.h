// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace tidora::catalog {

// A preset selection of clean items. The settings and the history keep it as its number, and
// a number that is none of these stays what it is: its list is "*", which selects nothing.
enum class CleanRegime : int32_t {
    // The selection as the user left it, matching no preset; applying it remembers it as User.
    OwnSelection = 0,
    Quick = 1,
    Optimal = 2,
    Full = 3,
    // The user's remembered selection, the catalog's own list while none is remembered.
    User = 4,
    // A full selection as DetectRegime reports it; the same list as Full.
    FullDetected = 10,
};

// The regimes a user chooses: by a regime button, for the schedule or on the command line.
constexpr bool IsChoosableRegime(CleanRegime regime) {
    return regime >= CleanRegime::Quick && regime <= CleanRegime::User;
}

}  // namespace tidora::catalog
