// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <vector>

#include "diagnostics/interface_locale.h"
#include "platform/reg_types.h"

namespace tidora::services {

// The values of one uninstall key, read once.
using KeyValues = std::vector<platform::RegValue>;

bool HasProgRegValue(const KeyValues& values, const QString& name);
// Strings (and types the system does not classify) as text, 32- and 64-bit numbers in decimal;
// aDefault for raw bytes and missing values.
QString ReadProgRegText(const KeyValues& values, const QString& name, const QString& aDefault);
// A 32-bit number as stored, a string holding a decimal whole number, raw bytes of at most four
// as a little-endian number (0 when empty); aDefault for anything else and missing values.
int32_t ReadProgRegInteger(const KeyValues& values, const QString& name, int32_t aDefault);
// The size text of "EstimatedSize", which counts kilobytes: one decimal, "-" for a negative one.
QString EstimatedSizeText(int64_t kilobytes,
                          const QLocale& locale = diagnostics::interfaceLocale());

}  // namespace tidora::services
