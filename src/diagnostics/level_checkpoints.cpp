// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "diagnostics/level_checkpoints.h"

namespace tidora::diagnostics {

// Out of line on purpose: a breakpoint on these symbols catches every checkpoint.
void LevelMark(std::string_view, std::string_view, int) {}
void LevelExit(std::string_view) {}
void LevelReset() {}

}  // namespace tidora::diagnostics
