// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tasklib/unit_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tidora::tasklib {

namespace {

QString quoted(const QString& word, bool commandLine) {
    QString text = word;
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again. Example: a"b%c becomes "a\"b%%c".
    text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'%', QStringLiteral("%%"));
    if (commandLine) {
        // Only words after the program go through variable expansion, so "$HOME" becomes "$$HOME"
        // there and is left alone elsewhere.
        text.replace(u'$', QStringLiteral("$$"));
    }
    return u'"' + text + u'"';
}

}  // namespace

QString quotedProgram(const QString& program) {
    return quoted(program, false);
}

QString quotedArgument(const QString& word) {
    return quoted(word, true);
}

QString quotedEnvironmentEntry(const QString& entry) {
    return quoted(entry, false);
}

// Only specifiers are doubled and nothing is quoted, e.g. "50%" becomes "50%%".
QString plainUnitValue(const QString& text) {
    return QString(text).replace(u'%', QStringLiteral("%%"));
}

QStringList unitWords(const QString& value, bool commandLine) {
    QStringList words;
    QString word;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const QChar next = i + 1 < value.size() ? value[i + 1] : QChar();
        // Outside quotes, any whitespace ends a word; runs of it make no empty words.
        if (quote.isNull() && c.isSpace()) {
            if (inWord) {
                words.append(word);
                word.clear();
                inWord = false;
            }
            continue;
        }
        inWord = true;
        // A quote opens quoting and only the same kind closes it; the other kind inside is kept as
        // a character. A pair "" still makes an empty word, since inWord is already set.
        if (c == u'"' || c == u'\'') {
            if (quote.isNull()) {
                quote = c;
                continue;
            }
            if (quote == c) {
                quote = QChar();
                continue;
            }
        }
        // A backslash keeps the next character as it is; a backslash at the end is kept itself.
        if (c == u'\\' && !next.isNull()) {
            word += next;
            ++i;
        } else if ((c == u'%' && next == u'%') ||
                   (commandLine && !words.isEmpty() && c == u'$' && next == u'$')) {
            word += c;
            ++i;
        } else {
            word += c;
        }
    }
    if (inWord) {
        words.append(word);
    }
    return words;
}

QStringList unitValues(const QString& text, const QString& key) {
    QStringList values;
    const QString start = key + u'=';
    for (const QString& line : text.split(u'\n')) {
        const QString t = line.trimmed();
        // Lines are matched on the whole text after trimming, whatever section they stand in.
        if (t.startsWith(start)) {
            values.append(t.mid(start.size()).trimmed());
        }
    }
    return values;
}

QString withUnitValues(const QString& text, const QString& key, const QStringList& values) {
    const QString start = key + u'=';
    QStringList lines;
    bool placed = false;
    const auto place = [&] {
        for (const QString& v : values) {
            lines.append(start + v);
        }
        placed = true;
    };
    // The first "key=" line is replaced by all the values and later ones are dropped; with no
    // values, every such line disappears. Example: values A and B for text "x\nk=1\nk=2" give
    // "x\nk=A\nk=B".
    for (const QString& line : text.split(u'\n')) {
        if (!line.trimmed().startsWith(start)) {
            lines.append(line);
        } else if (!placed) {
            place();
        }
    }
    if (!placed) {
        place();
    }
    return lines.join(u'\n');
}

std::optional<qint64> timespanMicroseconds(const QString& value) {
    // systemd's units: a month is 30.44 days, a year 365.25.
    static const std::pair<const char*, double> kUnits[] = {
        {"y", 31557600e6}, {"month", 2629800e6}, {"w", 604800e6}, {"d", 86400e6}, {"h", 3600e6},
        {"min", 60e6},     {"s", 1e6},           {"ms", 1e3},     {"us", 1},
    };
    static const QRegularExpression part(QStringLiteral(R"(^(\d+(?:\.\d+)?)([a-z]+)$)"));
    const QStringList parts = value.split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    double microseconds = 0;
    for (const QString& p : parts) {
        const QRegularExpressionMatch m = part.match(p);
        // A part that does not match, such as "infinity", or that has an unknown unit, makes the
        // whole value nullopt.
        const auto unit = std::find_if(std::begin(kUnits), std::end(kUnits), [&](const auto& u) {
            return m.hasMatch() && m.captured(2) == u.first;
        });
        if (unit == std::end(kUnits)) {
            return std::nullopt;
        }
        // Example: "1d 2h 3min 4.500000s" sums to 93784.5 seconds, so the result is 93784500000
        // microseconds after rounding.
        microseconds += m.captured(1).toDouble() * unit->second;
    }
    return static_cast<qint64>(std::llround(microseconds));
}

}  // namespace tidora::tasklib
