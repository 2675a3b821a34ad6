// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <exception>

namespace tidora::telemetry {

// The message of an exception as a report shows it: one sentence per line, each ending in ".\r\n",
// and "(class:NAME)" after it unless the class is empty, "EAccessViolation" or "Exception".
QString FormatExceptMessage(const QString& message, const QString& className);

// The exception's class as its source names it ("std::runtime_error").
QString ExceptionClassName(const std::exception& e);

}  // namespace tidora::telemetry
