// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace tidora::frame {

// What a start of the program is for, as its command line says.
enum class RunRegime : int32_t {
    Uninstall = -1,  // removes the scheduled task and ends
    Normal = 0,
    Install = 1,     // then runs as a normal start
    Scheduled = 10,  // a scheduled cleaning: no main window, the cleaning starts at once
};

}  // namespace tidora::frame
