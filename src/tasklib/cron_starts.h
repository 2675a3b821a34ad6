// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <vector>

namespace tidora::tasklib {

// Whether the five time fields of a crontab line ("m h dom mon dow") are cron's.
bool validCronTimes(const QString& times);

// The first count starts after the moment that cron makes of crontab lines' five time fields
// ("m h dom mon dow"), local time, looking eight years ahead. Cron's own rules: '*', numbers,
// ranges, steps ("*/2", "1-9/2") and lists, three-letter names of months and weekdays; 0 and 7
// are Sunday; a day field that begins with '*' is unrestricted, and when neither day field is, a
// day matching either one counts. Local time is after's zone, and across its changes to and from
// summer time the starts are cron's: a fixed time the change skipped starts when the change ends,
// one it repeats starts once; a line with '*' in the minute or the hour field starts by the clock
// as it runs, at a repeated time twice and at a skipped one not at all. nullopt when a line's
// fields are not cron's.
std::optional<std::vector<QDateTime>> cronStarts(const QStringList& times, const QDateTime& after,
                                                 int count);

}  // namespace tidora::tasklib
