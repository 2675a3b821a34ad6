// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/coded_string.h"

#include <algorithm>
#include <cstdint>

#include "frame/settings_value_text.h"

namespace tidora::frame {
namespace {

// The limit is compared with the item as read, before the shift is taken off, so it does not
// depend on the shift.
constexpr std::int64_t kStopBelow = -100000000;

}  // namespace

QString encodeCodedString(QStringView text, int shift) {
    QString coded;
    for (const QChar c : text) {
        // The code unit is widened to 64 bits so that adding any int shift cannot overflow. For
        // example, "Hi" with shift 3 gives " 75 108", with a leading blank.
        coded += u' ' + QString::number(static_cast<std::int64_t>(c.unicode()) + shift);
    }
    return coded;
}

QString decodeCodedString(QStringView coded, int shift) {
    QString text;
    // SkipEmptyParts drops the empty piece before the leading blank and between doubled blanks, so
    // neither yields an item.
    for (const QStringView item : coded.tokenize(u' ', Qt::SkipEmptyParts)) {
        const std::int64_t n = leadingDecimal(item);
        if (n < kStopBelow) {
            return {};
        }
        // With shift 3, item 75 gives 72 ('H'), while item 2 gives -1 and is dropped below.
        const std::int64_t unit = n - shift;
        if (unit >= 0 && unit <= 0xFFFF) {
            text += QChar(static_cast<char16_t>(unit));
        }
    }
    return text;
}

bool isCodedString(QStringView text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c == u' ' || c == u'-' || (c >= u'0' && c <= u'9'); });
}

}  // namespace tidora::frame
