// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/delimited_text.h"

#include <algorithm>

namespace tidora::frame {
namespace {

constexpr QChar kQuote = u'"';

// Every code unit up to the space counts as blank, control characters included.
bool isBlank(QChar c) {
    return c.unicode() <= u' ';
}

}  // namespace

QString joinDelimited(const QStringList& items) {
    QString text;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& item = items[i];
        if (i > 0) {
            text += kListDelimiter;
        }
        // Empty items are quoted so that they survive as "" instead of vanishing. For example, "a
        // b" and "c|d" join to "a b"|"c|d".
        const bool quote = item.isEmpty() || std::any_of(item.begin(), item.end(), [](QChar c) {
                               return isBlank(c) || c == kListDelimiter || c == kQuote;
                           });
        if (quote) {
            text += kQuote + QString(item).replace(kQuote, QStringLiteral("\"\"")) + kQuote;
        } else {
            text += item;
        }
    }
    return text;
}

QStringList splitDelimited(QStringView text, ListSplit split) {
    const bool blanksSeparate = split == ListSplit::AtDelimiterAndBlanks;
    qsizetype i = 0;
    // skipBlanks does nothing in AtDelimiter mode.
    const auto skipBlanks = [&] {
        while (blanksSeparate && i < text.size() && isBlank(text[i])) {
            ++i;
        }
    };
    QStringList items;
    skipBlanks();
    while (i < text.size()) {
        QString item;
        // A quoted part ends at a lone quote, and a doubled quote adds one quote to the item. An
        // unclosed quote runs to the end of the text.
        if (text[i] == kQuote) {
            for (++i; i < text.size(); ++i) {
                if (text[i] != kQuote) {
                    item += text[i];
                } else if (i + 1 < text.size() && text[i + 1] == kQuote) {
                    item += kQuote;
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        }
        // Text after a closing quote, up to the next separator, joins the same item, so "ab"c
        // gives abc.
        while (i < text.size() && text[i] != kListDelimiter &&
               !(blanksSeparate && isBlank(text[i]))) {
            item += text[i++];
        }
        items << item;
        skipBlanks();
        if (i < text.size() && text[i] == kListDelimiter) {
            ++i;
            skipBlanks();
            // A delimiter followed by nothing adds an empty item. In AtDelimiterAndBlanks mode
            // this also holds for a delimiter followed only by blanks, so "a| " gives "a" and "".
            if (i == text.size()) {
                items << QString();
            }
        }
    }
    return items;
}

}  // namespace tidora::frame
