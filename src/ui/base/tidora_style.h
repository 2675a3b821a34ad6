// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QApplication;

namespace tidora::ui {

// The program's look for every window: the Fusion style, a font with Cyrillic letters and
// Tidora's style sheet.
void ApplyTidoraStyle(QApplication& app);

}  // namespace tidora::ui
