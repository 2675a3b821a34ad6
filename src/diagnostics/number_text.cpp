// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "diagnostics/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tidora::diagnostics {
namespace {

QLocale withoutGroups(QLocale locale) {
    // Group separators are switched off, so 12345 prints without a thousands mark.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

// Decimal exponent of the value once rounded to `precision` significant digits (9999.96 at five
// digits is 10000, exponent 4).
int roundedExponent(double value, int precision) {
    char buffer[64];
    // printf's %e rounds the same way as the final text, so the exponent reflects a carry: 9999.96
    // at five digits prints as 1.0000e+04.
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
    const char* e = std::strchr(buffer, 'e');
    return e ? std::atoi(e + 1) : 0;
}

double roundToDecimals(double value, int decimals) {
    // Rounds by printing and reading back, so the rounding is decimal. The buffer fits any double
    // written with up to 17 decimals.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return std::strtod(buffer, nullptr);
}

}  // namespace

QString fixedNumberText(double value, int precision, int decimals, const QLocale& locale) {
    const QLocale plain = withoutGroups(locale);
    precision = std::clamp(precision, 1, 17);
    decimals = std::clamp(decimals, 0, 17);
    if (!std::isfinite(value)) {
        return plain.toString(value);
    }
    const int exponent = value == 0 ? 0 : roundedExponent(value, precision);
    // Too many integer digits for the precision switches to scientific form. 123456 at precision 5
    // gives 1.2346E+05, with the locale's decimal mark.
    if (exponent >= precision) {
        return plain.toString(value, 'E', precision - 1);
    }
    // Decimals are capped by the significant digits left. 12.3456 at precision 4 with 3 decimals
    // has exponent 1, so it rounds to 2 decimals (12.35) and prints as "12.350".
    double rounded = roundToDecimals(value, std::min(decimals, precision - 1 - exponent));
    if (rounded == 0) {
        rounded = 0;  // no "-0.000"
    }
    return plain.toString(rounded, 'f', decimals);
}

QString generalNumberText(double value, const QLocale& locale) {
    // Fifteen significant digits in the shortest of fixed or scientific form.
    return withoutGroups(locale).toString(value, 'g', 15);
}

}  // namespace tidora::diagnostics
