// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tasklib/cron_starts.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <bitset>
#include <iterator>
#include <map>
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
    // A '*' starting the minute or the hour field: cron runs such a line by the clock as it runs,
    // not for minutes a change of the clock skipped and again for minutes it repeats.
    bool wild = false;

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
    return CronLine{*minute,
                    *hour,
                    *dom,
                    *month,
                    *dow,
                    fields[2].startsWith(u'*'),
                    fields[4].startsWith(u'*'),
                    fields[0].startsWith(u'*') || fields[1].startsWith(u'*')};
}

// What the lines start at one minute of the local clock.
struct MinuteStarts {
    bool fixed = false;
    bool wild = false;
};

// cron's clock counts local minutes, so a change to or from summer time makes it jump. How cron's
// main loop treats the minutes a jump skipped (forward) or repeats (backward): after a jump
// forward of a few minutes it runs every line for each minute missed, after one of up to three
// hours the fixed-time lines only; in minutes repeated by a jump back of up to three hours it runs
// the lines with a '*' again and the fixed-time ones not; a larger jump is a clock set anew, whose
// minutes count as they come.
enum class Jump { None, CatchUpAll, CatchUpFixed, RunWildAgain, SetAnew };

Jump jumpOf(qint64 minutes) {
    // cron compares its new minute with the last one it ran: one more than the clock moved.
    const qint64 diff = minutes + 1;
    if (diff == 1) {
        return Jump::None;
    }
    if (diff > 180 || diff <= -180) {
        return Jump::SetAnew;
    }
    if (diff > 5) {
        return Jump::CatchUpFixed;
    }
    return diff > 1 ? Jump::CatchUpAll : Jump::RunWildAgain;
}

// The zone's offset from UTC, in seconds, at a moment.
int offsetAt(const QTimeZone& zone, qint64 secs) {
    return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secs, Qt::UTC));
}

// The moments a minute's starts fall on: the one where the local clock shows the minute once, the
// first or both where it shows it twice, the end of a change of the clock that skipped it, or none.
void addStarts(const QTimeZone& zone, qint64 wall, MinuteStarts what, std::set<qint64>& starts) {
    constexpr qint64 kDay = 86400;
    const int earlier = offsetAt(zone, wall - kDay);
    const int later = offsetAt(zone, wall + kDay);
    std::set<qint64> moments;
    for (const int offset : {earlier, offsetAt(zone, wall), later}) {
        if (offsetAt(zone, wall - offset) == offset) {
            moments.insert(wall - offset);
        }
    }
    const Jump jump = jumpOf((later - earlier) / 60);
    if (moments.size() == 1) {
        starts.insert(*moments.begin());
    } else if (!moments.empty()) {
        starts.insert(*moments.begin());
        if (what.wild || jump == Jump::SetAnew) {
            starts.insert(*moments.rbegin());
        }
    } else if (jump == Jump::CatchUpAll || (jump == Jump::CatchUpFixed && what.fixed)) {
        // The change came between the minute read with the later offset and with the earlier.
        qint64 low = wall - later;
        qint64 high = wall - earlier;
        while (high - low > 1) {
            const qint64 mid = low + (high - low) / 2;
            (offsetAt(zone, mid) == earlier ? low : high) = mid;
        }
        starts.insert(high);
    }
}

}  // namespace

bool validCronTimes(const QString& times) {
    return parseLine(times).has_value();
}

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
    const QTimeZone zone = after.timeZone();
    const qint64 first = after.toSecsSinceEpoch();
    std::set<qint64> starts;
    const auto enough = [&] {
        return std::distance(starts.upper_bound(first), starts.end()) >= count;
    };
    const QDate end = after.toTimeZone(zone).date().addYears(kYearsAhead);
    // A day's starts can move into the next one where the clock changes at midnight.
    bool lastDay = false;
    for (QDate d = after.toTimeZone(zone).date(); d <= end && !lastDay; d = d.addDays(1)) {
        lastDay = enough();
        std::map<int, MinuteStarts> minutes;
        for (const CronLine& line : lines) {
            if (!line.runsOn(d)) {
                continue;
            }
            for (int h = 0; h < 24; ++h) {
                for (int m = 0; m < 60; ++m) {
                    if (line.hour.test(size_t(h)) && line.minute.test(size_t(m))) {
                        MinuteStarts& what = minutes[h * 60 + m];
                        (line.wild ? what.wild : what.fixed) = true;
                    }
                }
            }
        }
        const qint64 midnight = QDateTime(d, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        for (const auto& [minute, what] : minutes) {
            addStarts(zone, midnight + minute * 60, what, starts);
        }
    }
    std::vector<QDateTime> result;
    for (auto s = starts.upper_bound(first); s != starts.end() && result.size() < size_t(count);
         ++s) {
        const QDateTime t = QDateTime::fromSecsSinceEpoch(*s, Qt::UTC);
        result.push_back(after.timeSpec() == Qt::TimeZone ? t.toTimeZone(zone)
                                                          : t.toTimeSpec(after.timeSpec()));
    }
    return result;
}

}  // namespace tidora::tasklib
