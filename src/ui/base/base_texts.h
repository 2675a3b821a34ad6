// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace tidora::ui {

// What screen readers call the window base's controls.
inline constexpr char16_t kMinimize[] = u"Свернуть";
inline constexpr char16_t kMaximize[] = u"Развернуть";
inline constexpr char16_t kRestore[] = u"Восстановить";
inline constexpr char16_t kClose[] = u"Закрыть";
inline constexpr char16_t kLogoName[] = u"Логотип Tidora";

}  // namespace tidora::ui
