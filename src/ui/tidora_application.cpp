// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/tidora_application.h"

#include <exception>

#include "telemetry/except_message.h"
#include "telemetry/trace_points.h"

namespace tidora::ui {

namespace {

// When telemetry::Trace() returns null, nothing is reported, so an exception caught before tracing
// exists is dropped silently.
void report(const QString& className, const QString& message) {
    if (telemetry::twTrace* trace = telemetry::Trace()) {
        trace->ReportException(className, message);
    }
}

}  // namespace

TidoraApplication::TidoraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// After a caught exception the method returns false, meaning the event was not handled. The
// exception goes no further, so the event loop keeps running.
bool TidoraApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        report(telemetry::ExceptionClassName(e), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(QStringLiteral("unknown"), QStringLiteral("An error of an unknown kind"));
    }
    return false;
}

}  // namespace tidora::ui
