// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tasklib/start_chain.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <map>

namespace tidora::tasklib {

namespace {

// Eight weeks in seconds: how far ahead chainStarts looks.
constexpr qint64 kHorizonSeconds = 8 * 7 * 24 * 3600;
constexpr size_t kFewest = 2;
constexpr size_t kMost = 256;

QString two(int n) {
    // Zero-padded to two digits, e.g. 5 gives "05".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

std::vector<QDateTime> chainStarts(const QDateTime& anchor, int intervalMinutes,
                                   const QDateTime& after) {
    std::vector<QDateTime> starts;
    if (intervalMinutes < 1 || !anchor.isValid() || !after.isValid()) {
        return starts;
    }
    const qint64 step = qint64{intervalMinutes} * 60;
    qint64 first = anchor.toSecsSinceEpoch();
    // The anchor is cut to a whole minute, since calendar values carry no seconds.
    first -= first % 60;
    const qint64 now = after.toSecsSinceEpoch();
    // Index of the first start strictly after now, e.g. first 0, step 600, now 1200 gives k = 3
    // and the start 1800; a now before the anchor starts at the anchor itself.
    qint64 k = now < first ? 0 : (now - first) / step + 1;
    for (; starts.size() < kMost; ++k) {
        const qint64 at = first + k * step;
        // The horizon only ends the chain once two starts are held, so an interval longer than
        // eight weeks still yields two.
        if (starts.size() >= kFewest && at > now + kHorizonSeconds) {
            break;
        }
        starts.push_back(QDateTime::fromSecsSinceEpoch(at, Qt::UTC));
    }
    return starts;
}

QStringList absoluteCalendar(const std::vector<QDateTime>& starts) {
    // Keyed by UTC day and minute, so hours sharing a minute on one day fold into one value; the
    // map keeps values ordered by day, then minute.
    std::map<std::pair<QDate, int>, QStringList> hours;
    for (const QDateTime& s : starts) {
        const QDateTime t = s.toUTC();
        hours[{t.date(), t.time().minute()}].append(two(t.time().hour()));
    }
    QStringList values;
    for (const auto& [day, list] : hours) {
        values.append(QStringLiteral("%1 %2:%3:00 UTC")
                          .arg(day.first.toString(QStringLiteral("yyyy-MM-dd")), list.join(u','),
                               two(day.second)));
    }
    return values;
}

std::optional<std::vector<QDateTime>> parseAbsoluteCalendar(const QStringList& values) {
    static const QRegularExpression line(
        QStringLiteral(R"(^(\d{4}-\d\d-\d\d) (\d\d(?:,\d\d)*):(\d\d):00 UTC$)"));
    std::vector<QDateTime> starts;
    for (const QString& v : values) {
        const QRegularExpressionMatch m = line.match(v);
        if (!m.hasMatch()) {
            return std::nullopt;
        }
        const QDate day = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
        const int minute = m.captured(3).toInt();
        // The pattern admits any two digits, so minutes 60 to 99 are refused here and hours 24 to
        // 99 below.
        if (!day.isValid() || minute > 59) {
            return std::nullopt;
        }
        for (const QString& h : m.captured(2).split(u',')) {
            const int hour = h.toInt();
            if (hour > 23) {
                return std::nullopt;
            }
            starts.push_back(QDateTime(day, QTime(hour, minute), Qt::UTC));
        }
    }
    // A list with no values is refused like a malformed one.
    if (starts.empty()) {
        return std::nullopt;
    }
    // Sorting and removing duplicates makes the result independent of the values' order and of
    // hours listed twice.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

int chainInterval(const std::vector<QDateTime>& starts) {
    if (starts.size() < 2) {
        return 0;
    }
    const qint64 gap = starts[0].secsTo(starts[1]);
    for (size_t i = 2; i < starts.size(); ++i) {
        if (starts[i - 1].secsTo(starts[i]) != gap) {
            return 0;
        }
    }
    // Only gaps of whole minutes that fit an int count; any other gap gives 0.
    return gap % 60 == 0 && gap / 60 <= std::numeric_limits<int>::max() ? static_cast<int>(gap / 60)
                                                                        : 0;
}

}  // namespace tidora::tasklib
