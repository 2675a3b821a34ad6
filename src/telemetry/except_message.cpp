// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "telemetry/except_message.h"

#include <QStringList>

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace tidora::telemetry {

// Splits the message at ". " and ends each part with ".\r\n". A trailing period on the last part
// is stripped first so it is not doubled. Example: "Disk full. Retry." gives the parts "Disk full"
// and "Retry", and the result "Disk full.\r\nRetry.\r\n".
QString FormatExceptMessage(const QString& message, const QString& className) {
    QStringList parts = message.split(QStringLiteral(". "));
    QString& last = parts.last();
    if (last.trimmed().endsWith(QLatin1Char('.'))) {
        last = last.trimmed();
        last.chop(1);
        last = last.trimmed();
    }
    QString result;
    for (const QString& part : parts) {
        result += part + QStringLiteral(".\r\n");
    }
    if (result.isEmpty()) {
        result = message;
    }
    if (!className.isEmpty() && className != QLatin1String("EAccessViolation") &&
        className != QLatin1String("Exception")) {
        result += QStringLiteral("(class:") + className + QLatin1Char(')');
    }
    return result;
}

QString ExceptionClassName(const std::exception& e) {
    // typeid of a reference gives the dynamic type, so a derived exception caught as
    // std::exception still reports its own class.
    const char* mangled = typeid(e).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as deleter. On failure status is
    // nonzero and the raw mangled name is returned instead.
    const std::unique_ptr<char, decltype(&std::free)> plain(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && plain ? plain.get() : mangled);
}

}  // namespace tidora::telemetry
