// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocale>

namespace tidora::diagnostics {

// The locale of every text formatted for a person: the interface is Russian, so its dates and
// numbers are written the Russian way whatever the host's locale is. What is stored, JSON, logs
// and traces do not take it.
QLocale interfaceLocale();

}  // namespace tidora::diagnostics
