// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace tidora::ui {

// Screen readers announce the program's borderless windows by what they are: the main window as a
// window (AT-SPI "frame") and every dialog of the base as a dialog, each named by its title.
// Without it a window of the base is a plain widget ("filler"), and nobody hears a dialog open.
// Installed once, by the first window of the base.
void InstallWindowAccessibility();

}  // namespace tidora::ui
