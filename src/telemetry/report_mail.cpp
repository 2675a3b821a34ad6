// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "telemetry/report_mail.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <curl/curl.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

#include "frame/curl_transfer.h"
#include "platform/host_files.h"

namespace tidora::telemetry {

namespace {

// Reports are a few kilobytes; attachments are the program's own small files.
constexpr size_t kMaxMailedFileBytes = size_t{32} << 20;

// Guards g_params. The setter and getter copy the whole struct under it, so a reader never sees a
// half-assigned set.
std::mutex g_paramsMutex;
ReportMailParams g_params;

// These deleters let every early return in MailReport free the easy handle, the header and
// recipient lists, and the MIME tree.
struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The header lines of a report: "name=value" up to the exception's own part.
std::vector<std::pair<QString, QString>> reportFields(const QByteArray& report) {
    // A line with no '=' or with '=' first is skipped. The value keeps everything after the first
    // '=', so "w_ATTACH=/a=b|x" gives the name w_ATTACH and the value "/a=b|x". Scanning stops at
    // "exception class=", so the exception text is never read as fields.
    std::vector<std::pair<QString, QString>> fields;
    for (const QByteArray& raw : report.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QLatin1String("exception class="))) {
            break;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0) {
            fields.emplace_back(line.left(eq), line.mid(eq + 1));
        }
    }
    return fields;
}

// A report or an attachment: a regular file read without following a link, so that a link put
// in its place never has what it leads to mailed.
std::optional<QByteArray> readOwnFile(const std::string& path) {
    // Returns nothing when platform::readSmallFile yields nothing. The 32 MiB limit is passed on
    // to it.
    const std::optional<platform::SmallFile> file =
        platform::readSmallFile(AT_FDCWD, path, kMaxMailedFileBytes);
    return file ? std::optional(QByteArray::fromStdString(file->text)) : std::nullopt;
}

// Only the first 4096 bytes are scanned. An unreadable report, a missing field or a non-numeric
// value gives 0, which sorts that report before every timed one.
long long reportTime(const std::string& path) {
    const std::optional<QByteArray> report = readOwnFile(path);
    if (!report) {
        return 0;
    }
    for (const auto& [name, value] : reportFields(report->left(4096))) {
        if (name == QLatin1String("w_REPORT_TIME")) {
            return value.toLongLong();
        }
    }
    return 0;
}

// A header value of the mail: no line breaks, and anything beyond ASCII as an encoded word.
std::string headerValue(const QString& text) {
    // CR and LF become spaces so a subject cannot add header lines. Any character outside 32..126
    // turns the whole value into one base64 encoded word of its UTF-8.
    QString flat = text;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (const QChar c : flat) {
        if (c.unicode() > 126 || c.unicode() < 32) {
            return "=?UTF-8?B?" + flat.toUtf8().toBase64().toStdString() + "?=";
        }
    }
    return flat.toStdString();
}

// The '@' must be neither first nor last, and spaces, angle brackets and control characters are
// refused, because the address is wrapped in "<...>" for the envelope and headers. "a@b" passes;
// "@b", "a@" and "A <a@b>" fail.
bool plainAddress(const QString& address) {
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at <= 0 || at == address.size() - 1) {
        return false;
    }
    for (const QChar c : address) {
        if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c.unicode() < 32) {
            return false;
        }
    }
    return true;
}

// Whether the file lies in the report's folder or in the folder above it (the user data folder),
// named without a way out of them.
bool isBesideReport(const std::string& file, const std::string& reportPath) {
    // The path must be absolute and already normal, so "." or ".." parts cannot climb out. For the
    // report /d/reports/r.txt, /d/x.log and /d/reports/y.log pass; /d/sub/z.log and
    // /d/reports/../e fail.
    const std::filesystem::path path(file);
    if (!path.is_absolute() || path.lexically_normal() != path) {
        return false;
    }
    const std::filesystem::path reports = std::filesystem::path(reportPath).parent_path();
    return path.parent_path() == reports || path.parent_path() == reports.parent_path();
}

// Discards any response data while reporting every byte as taken, so libcurl does not abort the
// transfer.
size_t noBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

// The reports waiting in the folder with their times, oldest first.
std::vector<std::pair<long long, std::string>> waitingReports(const std::string& folder) {
    // The iterator's errors go to ec, so a folder that cannot be opened yields an empty list.
    // Sorting the pairs orders by time, then by path for equal times.
    std::vector<std::pair<long long, std::string>> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec) &&
            name.rfind("bugreport-", 0) == 0 && name.size() > 4 &&
            name.compare(name.size() - 4, 4, ".txt") == 0) {
            found.emplace_back(reportTime(entry.path().string()), entry.path().string());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

void SetReporterMailParams(const ReportMailParams& params) {
    std::lock_guard lock(g_paramsMutex);
    g_params = params;
}

// Returns a copy taken under the lock, so later calls to SetReporterMailParams do not change it.
ReportMailParams ReporterMailParams() {
    std::lock_guard lock(g_paramsMutex);
    return g_params;
}

MailResult MailReport(const std::string& reportPath, const QString& subject,
                      const ReportMailParams& params) {
    // Fails before anything is read when the recipient or server is empty or the recipient is not
    // a plain address.
    if (!params.complete() || !plainAddress(params.MailAddr)) {
        return {false, "no valid mail parameters"};
    }
    const std::optional<QByteArray> read = readOwnFile(reportPath);
    if (!read) {
        return {false, "the report cannot be read: " + reportPath};
    }
    const QByteArray& report = *read;
    QString server = params.SmtpServer.trimmed();
    if (!server.startsWith(QLatin1String("smtp://"), Qt::CaseInsensitive) &&
        !server.startsWith(QLatin1String("smtps://"), Qt::CaseInsensitive)) {
        server = QStringLiteral("smtp://") + server;
    }
    // The envelope and From sender is the account when it is itself an address, otherwise the
    // recipient.
    const QString from = plainAddress(params.SmtpAccount) ? params.SmtpAccount : params.MailAddr;

    frame::InitNetworkLibrary();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        return {false, "the network library could not start"};
    }
    CURL* c = curl.get();
    // libcurl writes a detailed message here on failure. It is zeroed so that an empty first byte
    // means none was written.
    char errorText[CURL_ERROR_SIZE] = {};
    const std::string url = server.toStdString();
    const std::string fromArg = "<" + from.toStdString() + ">";
    const std::string toArg = "<" + params.MailAddr.toStdString() + ">";
    const std::string user = params.SmtpAccount.toStdString();
    const std::string password = params.SmtpPassword.toStdString();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    // Limits the transfer to the SMTP and SMTPS protocols.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL fails the transfer unless TLS is established, so the login is never sent in
    // clear. The two verify options reject a certificate that is untrusted or names another host.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // NOSIGNAL keeps libcurl from using signals for its timeouts. It allows 10 s to connect and 60
    // s for the whole mail.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 60000L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, noBody);
    // Without a file from TrustedCaFile, libcurl's default certificate store is used.
    const std::string caFile = frame::TrustedCaFile();
    if (!caFile.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
    }
    // The login is set only with an account; its password is passed even when empty.
    if (!user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, fromArg.c_str());
    // The recipient list is owned here and stays alive through curl_easy_perform, which reads it.
    std::unique_ptr<curl_slist, ListDeleter> recipients(curl_slist_append(nullptr, toArg.c_str()));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    // A random UUID as the Message-ID's local part makes each mail's ID distinct.
    const std::string host = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    std::vector<std::string> lines = {
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString(),
        "From: " + fromArg,
        "To: " + toArg,
        "Subject: " + headerValue(subject),
        "Message-ID: <" + host + "@tidora>",
        "X-Mailer: Tidora"};
    // curl_slist_append returns the list head, which after the first line is the same pointer.
    // Releasing before reset keeps unique_ptr from freeing the list it is about to hold again.
    std::unique_ptr<curl_slist, ListDeleter> headers;
    for (const std::string& h : lines) {
        curl_slist* grown = curl_slist_append(headers.get(), h.c_str());
        static_cast<void>(headers.release());
        headers.reset(grown);
    }
    // For SMTP, libcurl sends CURLOPT_HTTPHEADER lines as the mail's own headers.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    // The first part is a short plain-text body. The second is the report itself, base64-encoded
    // as "bugreport.txt".
    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const std::string intro = "Tidora bug report: " + subject.toStdString() + "\r\n";
    curl_mime_data(text, intro.c_str(), intro.size());
    curl_mime_type(text, "text/plain; charset=utf-8");
    curl_mimepart* main = curl_mime_addpart(mime.get());
    curl_mime_data(main, report.constData(), static_cast<size_t>(report.size()));
    curl_mime_type(main, "text/plain; charset=utf-8");
    curl_mime_filename(main, "bugreport.txt");
    curl_mime_encoder(main, "base64");
    // Reads the fields of the whole report. A w_ATTACH value splits at its last '|' into path and
    // sent name. "/d/app.log|log.txt" is sent as "log.txt"; "/d/app.log|" falls back to "app.log".
    for (const auto& [name, value] : reportFields(report)) {
        if (name != QLatin1String("w_ATTACH")) {
            continue;
        }
        const qsizetype bar = value.lastIndexOf(QLatin1Char('|'));
        const QString path = bar < 0 ? value : value.left(bar);
        QString sendName = bar < 0 ? QString() : value.mid(bar + 1).trimmed();
        if (sendName.isEmpty()) {
            sendName = QFileInfo(path).fileName();
        }
        // encodeName gives the local 8-bit file name bytes that std::filesystem and readSmallFile
        // expect.
        const std::string file = QFile::encodeName(path).toStdString();
        // A report names only files of the user data folder: one planted by another user must not
        // have this process mail whatever it can read.
        const std::optional<QByteArray> bytes =
            isBesideReport(file, reportPath) ? readOwnFile(file) : std::nullopt;
        // A file outside the allowed folders, or one that cannot be read, is skipped silently; the
        // mail still goes.
        if (!bytes) {
            continue;
        }
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_data(part, bytes->constData(), static_cast<size_t>(bytes->size()));
        curl_mime_filename(part, sendName.toUtf8().constData());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    // Blocks until the mail is sent or a timeout hits.
    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        return {false, errorText[0] ? errorText : curl_easy_strerror(code)};
    }
    return {true, {}};
}

// Drops the times and keeps the oldest-first order.
std::vector<std::string> PendingReports(const std::string& folder) {
    std::vector<std::string> paths;
    for (auto& report : waitingReports(folder)) {
        paths.push_back(std::move(report.second));
    }
    return paths;
}

int SendPendingReports(const std::string& folder, const ReportMailParams& params, bool sendRepeated,
                       long long repeatIntervalSeconds, size_t maxKept) {
    int sent = 0;
    std::vector<std::string> kept;
    bool first = true;
    long long previous = 0;
    for (const auto& [time, path] : waitingReports(folder)) {
        // Each report is compared with the one just before it in time order, not with the last one
        // sent, so a run of close reports keeps only its first. With interval 5 and times 100,
        // 103, 107, 120, the reports at 103 and 107 are repeats; 100 and 120 go.
        const bool repeated = !first && std::llabs(time - previous) < repeatIntervalSeconds;
        first = false;
        previous = time;
        if (repeated && !sendRepeated) {
            std::filesystem::remove(path);
            continue;
        }
        // Without complete parameters nothing is mailed, but repeats above are still removed and
        // the rest are kept for trimming.
        if (!params.complete()) {
            kept.push_back(path);
            continue;
        }
        QString subject;
        if (const std::optional<QByteArray> report = readOwnFile(path)) {
            // The subject is the last w_SUBJECT among the fields of the first 64 KiB, or empty
            // when there is none.
            for (const auto& [name, value] : reportFields(report->left(65536))) {
                if (name == QLatin1String("w_SUBJECT")) {
                    subject = value;
                }
            }
        }
        if (MailReport(path, subject, params).ok) {
            std::filesystem::remove(path);
            ++sent;
        } else {
            kept.push_back(path);
        }
    }
    // Unsent reports stay for the next start, the newest few only.
    while (kept.size() > maxKept) {
        // kept is oldest first, so trimming the front leaves the newest maxKept. With 12 kept and
        // maxKept 10, the two oldest go; maxKept 0 removes every unsent report.
        std::filesystem::remove(kept.front());
        kept.erase(kept.begin());
    }
    // Counts only mails sent. Removed repeats are not counted.
    return sent;
}

}  // namespace tidora::telemetry
