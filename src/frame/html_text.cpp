// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/html_text.h"

#include <QStringList>

namespace tidora::frame {

namespace {

// Both markers are searched from the start independently. A close marker before the open one gives
// empty text, so "</body><body>x</body>" yields nothing.
QString between(const QString& page, QLatin1StringView open, QLatin1StringView close) {
    const qsizetype start = page.indexOf(open);
    const qsizetype end = page.indexOf(close);
    if (start < 0 || end < 0 || end < start + open.size()) {
        return {};
    }
    return page.mid(start + open.size(), end - start - open.size()).trimmed();
}

}  // namespace

QString GetHtmlBody(const QString& page) {
    return between(page, QLatin1StringView("<body>"), QLatin1StringView("</body>"));
}

QString GetHtmlHead(const QString& page) {
    return between(page, QLatin1StringView("<head>"), QLatin1StringView("</head>"));
}

QString GetMetaContent(const QString& text, const QString& name) {
    // The match is exact, so a different case, different spacing or attributes in another order on
    // the line are not found.
    const QString pattern =
        QStringLiteral("<meta name=\"") + name + QStringLiteral("\" content=\"");
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(pattern);
        if (at < 0) {
            continue;
        }
        const qsizetype valueStart = at + pattern.size();
        // When no closing quote and bracket follows the value, the next line holding the pattern
        // is tried.
        const qsizetype end = line.indexOf(QLatin1StringView("\">"), valueStart + 1);
        if (end > valueStart) {
            return line.mid(valueStart, end - valueStart);
        }
    }
    return {};
}

QString GetNameValue(const QString& line, const QString& name) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // A trailing "=" with nothing after it counts as not found, like a line with no "=" at all.
    // Only the name side is trimmed, not the value.
    if (eq < 0 || eq >= line.size() - 1) {
        return {};
    }
    if (line.left(eq).trimmed() != name) {
        return {};
    }
    return line.mid(eq + 1);
}

QString GetTagFreeValue(const QString& text, const QString& name) {
    // depth counts open tags, and text is collected only outside them. Each "<" tests the run so
    // far, then clears it. For example, with name x, "<p>x=5</p>" returns "5" at the "<" of
    // "</p>".
    int depth = 0;
    QString collected;
    for (const QChar c : text) {
        if (c == QLatin1Char('<')) {
            const QString value = GetNameValue(collected.trimmed(), name);
            if (!value.isEmpty()) {
                return value;
            }
            collected.clear();
            ++depth;
        } else if (c == QLatin1Char('>')) {
            --depth;
        } else if (depth == 0) {
            collected.append(c);
        }
    }
    // This tests the run after the last tag.
    return GetNameValue(collected.trimmed(), name);
}

}  // namespace tidora::frame
