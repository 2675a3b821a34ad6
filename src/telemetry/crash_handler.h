// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <string>

namespace tidora::telemetry {

// Bug reports are text files "bugreport-SECONDS-PID.txt" in a folder of the user data folder. A
// report holds the time, the preformatted header (caption, trace points, attachments), the
// exception's class and message (one sentence per line) and the backtrace.

// The header every report starts with after its time line. Copied into memory set aside at start,
// so that a signal handler can write it without allocating; longer headers are cut.
void SetCrashReportHeader(const std::string& header);

// Catches SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT on an alternate stack, and std::terminate,
// writing a report into the folder (created when missing) before the process ends as it would
// have. Returns false when the folder cannot be used. Call once, early, on the main thread.
bool InstallCrashHandler(const std::string& folder);
// Puts the previous handlers back.
void UninstallCrashHandler();
const std::string& CrashReportFolder();

// A report for an exception caught in ordinary code (the event loop, a thread's entry). Returns
// the report's path, empty when none could be written.
std::string WriteExceptionReport(const QString& className, const QString& message);

}  // namespace tidora::telemetry
