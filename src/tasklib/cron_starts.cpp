// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tasklib/cron_starts.h"

#include <QRegularExpression>

#include <bitset>
#include <set>

namespace tidora::tasklib {

namespace {

using Bits = std::bitset<64>;

constexpr int kYearsAhead = 8;

const QStringList kMonths = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                             QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                             QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                             QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
const QStringList kDays = {QStringLiteral("sun"), QStringLiteral("mon"), QStringLiteral("tue"),
                           QStringLiteral("wed"), QStringLiteral("thu"), QStringLiteral("fri"),
                           QStringLiteral("sat")};

struct Field {
    int low;
    int high;
    const QStringList* names;  // the name of low first; null: numbers only
};

// A number of the field, or its name; -1 when it is neither or out of range.
int valueOf(const QString& text, const Field& f) {
    bool ok = false;
    int value = text.toInt(&ok);
    if (!ok && f.names) {
        const qsizetype i = f.names->indexOf(text.toLower());
        value = i < 0 ? -1 : f.low + static_cast<int>(i);
    }
    return value >= f.low && value <= f.high ? value : -1;
}

// The values a field stands for: a list of '*' or ranges, each with a step.
std::optional<Bits> parseField(const QString& text, const Field& f) {
    static const QRegularExpression part(
        QStringLiteral(R"(^(?:(\*)|(\w+)(?:-(\w+))?)(?:/(\d+))?$)"));
    Bits bits;
    for (const QString& p : text.split(u',')) {
        const QRegularExpressionMatch m = part.match(p);
        if (!m.hasMatch()) {
            return std::nullopt;
        }
        int first = f.low;
        int last = f.high;
        if (m.captured(1).isEmpty()) {
            first = valueOf(m.captured(2), f);
            last = m.captured(3).isEmpty() ? first : valueOf(m.captured(3), f);
            // A single value takes no step.
            if (first < 0 || last < first || (m.captured(3).isEmpty() && m.hasCaptured(4))) {
                return std::nullopt;
            }
        }
        const int step = m.hasCaptured(4) ? m.captured(4).toInt() : 1;
        if (step < 1) {
            return std::nullopt;
        }
        for (int v = first; v <= last; v += step) {
            bits.set(static_cast<size_t>(v));
        }
    }
    return bits;
}

struct CronLine {
    Bits minute, hour, dom, month, dow;
    bool domStar = false;
    bool dowStar = false;

    bool runsOn(const QDate& d) const {
        if (!month.test(static_cast<size_t>(d.month()))) {
            return false;
        }
        const bool byDom = dom.test(static_cast<size_t>(d.day()));
        const bool byDow = dow.test(static_cast<size_t>(d.dayOfWeek() % 7));
        return domStar || dowStar ? byDom && byDow : byDom || byDow;
    }
};

std::optional<CronLine> parseLine(const QString& times) {
    const QStringList fields = times.split(u' ', Qt::SkipEmptyParts);
    if (fields.size() != 5) {
        return std::nullopt;
    }
    const std::optional<Bits> minute = parseField(fields[0], {0, 59, nullptr});
    const std::optional<Bits> hour = parseField(fields[1], {0, 23, nullptr});
    const std::optional<Bits> dom = parseField(fields[2], {1, 31, nullptr});
    const std::optional<Bits> month = parseField(fields[3], {1, 12, &kMonths});
    std::optional<Bits> dow = parseField(fields[4], {0, 7, &kDays});
    if (!minute || !hour || !dom || !month || !dow) {
        return std::nullopt;
    }
    if (dow->test(0) || dow->test(7)) {
        dow->set(0).set(7);
    }
    // Cron decides by the field's first character, before it reads the field.
    return CronLine{
        *minute, *hour, *dom, *month, *dow, fields[2].startsWith(u'*'), fields[4].startsWith(u'*')};
}

}  // namespace

std::optional<std::vector<QDateTime>> cronStarts(const QStringList& times, const QDateTime& after,
                                                 int count) {
    std::vector<CronLine> lines;
    for (const QString& t : times) {
        const std::optional<CronLine> line = parseLine(t);
        if (!line) {
            return std::nullopt;
        }
        lines.push_back(*line);
    }
    std::vector<QDateTime> starts;
    const QDate end = after.date().addYears(kYearsAhead);
    for (QDate d = after.date(); d <= end && starts.size() < size_t(count); d = d.addDays(1)) {
        std::set<int> minutes;
        for (const CronLine& line : lines) {
            if (!line.runsOn(d)) {
                continue;
            }
            for (int h = 0; h < 24; ++h) {
                for (int m = 0; m < 60; ++m) {
                    if (line.hour.test(size_t(h)) && line.minute.test(size_t(m))) {
                        minutes.insert(h * 60 + m);
                    }
                }
            }
        }
        for (int m : minutes) {
            const QDateTime t(d, QTime(m / 60, m % 60), after.timeSpec());
            if (t > after && starts.size() < size_t(count)) {
                starts.push_back(t);
            }
        }
    }
    return starts;
}

}  // namespace tidora::tasklib
