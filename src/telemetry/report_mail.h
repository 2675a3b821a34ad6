// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <string>
#include <vector>

namespace tidora::telemetry {

// Where bug reports are mailed: the recipient, the SMTP server ("host:port" for STARTTLS, or an
// "smtps://" address for TLS from the start), the account and its password. Mail always goes
// over TLS with the certificate checked; a server that offers no TLS gets nothing, not even the
// password.
struct ReportMailParams {
    QString MailAddr;
    QString SmtpServer;
    QString SmtpAccount;
    QString SmtpPassword;

    bool complete() const { return !MailAddr.isEmpty() && !SmtpServer.isEmpty(); }
};

// The process's mail parameters, empty until set.
void SetReporterMailParams(const ReportMailParams& params);
ReportMailParams ReporterMailParams();

struct MailResult {
    bool ok = false;
    std::string error;
};

// Mails one report: its text as the attachment "bugreport.txt" and every file its header names
// with w_ATTACH that still exists, under the subject.
MailResult MailReport(const std::string& reportPath, const QString& subject,
                      const ReportMailParams& params);

// The reports waiting in the folder, oldest first.
std::vector<std::string> PendingReports(const std::string& folder);

// At a start: mails the reports waiting in the folder, oldest first, and removes each that was
// sent. A report written within repeatIntervalSeconds of the one before it is not sent (a crash
// repeating itself sends one mail), unless sendRepeated; it is removed as well. Reports that could
// not be sent stay for the next start, at most maxKept of them (the newest). Returns how many
// were mailed.
int SendPendingReports(const std::string& folder, const ReportMailParams& params, bool sendRepeated,
                       long long repeatIntervalSeconds, size_t maxKept = 10);

}  // namespace tidora::telemetry
