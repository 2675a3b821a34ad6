// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tidora::tasklib {

// Values in systemd unit files. A quoted word keeps spaces, quotes and backslashes; specifiers
// ('%') and, in a command's arguments, variables ('$') are doubled so that they stay as they are.
// The program itself is never expanded, and must not hold quotes or backslashes at all.
QString quotedProgram(const QString& program);
QString quotedArgument(const QString& word);
QString quotedEnvironmentEntry(const QString& entry);
QString plainUnitValue(const QString& text);

// The words of an ExecStart= or Environment= value, quotes and escapes undone; commandLine says
// whether "$$" stands for "$" after the first word.
QStringList unitWords(const QString& value, bool commandLine);

// The values of every "key=" line of the unit text, in order.
QStringList unitValues(const QString& text, const QString& key);

// The unit text with its "key=" lines replaced by one per value, where the first of them was (at
// the end when there was none).
QString withUnitValues(const QString& text, const QString& key, const QStringList& values);

// A time span as systemctl show writes one ("1d 2h 3min 4.500000s"), in microseconds; nullopt
// for "infinity", an empty value or anything else.
std::optional<qint64> timespanMicroseconds(const QString& value);

}  // namespace tidora::tasklib
