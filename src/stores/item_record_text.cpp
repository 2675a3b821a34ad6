// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/item_record_text.h"

#include <QStringList>
#include <optional>

#include "frame/settings_value_text.h"

namespace tidora::stores {

// Turns a clean-item row into its settings text and reads that text back. ItemRecordToStr writes
// six fields, each ended by "|". StrToItemRecord splits on "|" by hand, needs six fields and five
// whole numbers, and writes to the row only after every check has passed.
QString ItemRecordToStr(const catalog::CleanItemParams& row) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|")
        .arg(row.ID)
        .arg(row.TYPE)
        .arg(row.ACTION_ID)
        .arg(row.CAT_ID)
        .arg(row.SIGN)
        .arg(row.ACTIVE ? 1 : 0);
}

bool StrToItemRecord(const QString& text, catalog::CleanItemParams& row) {
    constexpr int kFields = 6;
    QStringList tokens;
    QString token;
    for (const QChar c : text) {
        // After an empty field, the "|" is kept as a character: "12||1|" gives the tokens "12" and
        // "|1".
        if (c == u'|' && !token.isEmpty()) {
            tokens.append(token);
            token.clear();
            if (tokens.size() == kFields) {
                break;
            }
        } else {
            token.append(c);
        }
    }
    // A last field with no closing "|" never becomes a token, so "12|1|1|3|0|1" has five tokens
    // and is rejected.
    if (tokens.size() < kFields) {
        return false;
    }
    // A stored text that is not a number must not stop the start: it counts as no record.
    std::optional<int32_t> numbers[kFields - 1];
    for (int i = 0; i < kFields - 1; ++i) {
        numbers[i] = frame::wholeInteger(tokens[i]);
        if (!numbers[i]) {
            return false;
        }
    }
    row.ID = *numbers[0];
    row.TYPE = *numbers[1];
    row.ACTION_ID = *numbers[2];
    row.CAT_ID = *numbers[3];
    row.SIGN = *numbers[4];
    // Only the exact token "1" sets ACTIVE; "0", "2" or any other text clears it, with no number
    // check.
    row.ACTIVE = tokens[5] == u"1";
    return true;
}

}  // namespace tidora::stores
