// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <vector>

namespace tidora::tasklib {

// Starts every interval from an anchor in real time, for an interval no calendar keeps. A systemd
// timer holds the next ones as absolute times (OnCalendar=, so that Persistent= catches up one
// missed while the timer was not running); each start of the program moves them on.

// The chain's starts after the moment, never before the anchor: as many as fall within eight
// weeks, at least two and at most 256.
std::vector<QDateTime> chainStarts(const QDateTime& anchor, int intervalMinutes,
                                   const QDateTime& after);

// OnCalendar= values for the starts, one per day and minute in UTC
// ("2026-12-13 05,10,15,20:00:00 UTC"), and back to the starts (UTC, sorted); nullopt for values
// of any other form.
QStringList absoluteCalendar(const std::vector<QDateTime>& starts);
std::optional<std::vector<QDateTime>> parseAbsoluteCalendar(const QStringList& values);

// The one gap between following starts, in minutes; 0 with fewer than two starts, or gaps that
// differ.
int chainInterval(const std::vector<QDateTime>& starts);

}  // namespace tidora::tasklib
