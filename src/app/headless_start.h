// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/controller.h"

namespace tidora::app {

// The starts that need no window, where there is no display: the uninstall start (it removes the
// scheduled task and ends), and the scheduled run (a timer of a session without a display, a
// crontab): the same start-up and cleaning, with progress and the run report on the terminal's
// outputs (the journal of a timer), the cleaning in the history. Returns the exit code of
// tidora-cli's clean: 0 done, 1 failed, 3 cancelled, 4 entries that could not be cleaned
// (registry entries while the prefix's wineserver runs).
int RunWithoutDisplay(int argc, char** argv, StartOptions options);

}  // namespace tidora::app
