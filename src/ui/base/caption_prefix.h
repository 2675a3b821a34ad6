// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tidora::ui {

// What every dialog's caption starts with: the program's name and version from the application
// parameters, or its name alone before the environment exists.
QString CaptionLeftPart();

}  // namespace tidora::ui
