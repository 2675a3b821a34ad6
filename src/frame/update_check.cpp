// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/update_check.h"

#include <QDateTime>
#include <QMetaObject>
#include <QStringList>

#include <chrono>

#include "diagnostics/code_trace.h"
#include "frame/curl_transfer.h"
#include "platform/reg_types.h"

namespace tidora::frame {

namespace {

// Attempt j waits j times attemptStepMs before its request, so with the default 333 ms the five
// waits total 333 * (1+2+3+4+5) = 4995 ms besides the transfers.
constexpr int kAttempts = 5;

// Leading optionally signed decimal digits, kept to 16 bits as the version resource holds them.
int versionPart(const QString& part) {
    qsizetype i = 0;
    bool negative = false;
    // One leading sign is accepted; after it only ASCII digits count, so "12b" gives 12 and "b12"
    // gives 0.
    if (i < part.size() && (part[i] == QLatin1Char('-') || part[i] == QLatin1Char('+'))) {
        negative = part[i] == QLatin1Char('-');
        ++i;
    }
    int value = 0;
    for (; i < part.size() && part[i].isDigit() && part[i].unicode() < 128; ++i) {
        // Masking after each digit keeps the value in 0..65535 as it grows: "70000" gives 70000 &
        // 0xFFFF = 4464.
        value = (value * 10 + part[i].digitValue()) & 0xFFFF;
    }
    // A negative part wraps to its 16-bit pattern: "-1" gives 65535.
    return (negative ? -value : value) & 0xFFFF;
}

// The day is the UTC date, so the day mark changes at midnight UTC rather than local midnight.
QDate utcToday() {
    return QDateTime::currentDateTimeUtc().date();
}

}  // namespace

FileVersion ParseOfferedVersion(const QString& line) {
    const QStringList parts = line.trimmed().split(QLatin1Char('.'));
    int n[4] = {0, 0, 0, 0};
    // Parts past the fourth are ignored and missing ones stay 0, so "3.2" reads as 3.2.0.0.
    for (qsizetype i = 0; i < parts.size() && i < 4; ++i) {
        n[i] = versionPart(parts[i]);
    }
    return {n[0], n[1], n[2], n[3]};
}

bool IsNewer(const FileVersion& offered, const FileVersion& own) {
    const int a[4] = {offered.major, offered.minor, offered.release, offered.build};
    const int b[4] = {own.major, own.minor, own.release, own.build};
    for (int i = 0; i < 4; ++i) {
        if (a[i] != b[i]) {
            return a[i] > b[i];
        }
    }
    // Equal versions are not newer, so an offer of the program's own version shows no dialog.
    return false;
}

QString DayMark(const QDate& utcDate) {
    // The factor 4096 leaves room for any day number: 31 December gives 12 * 4096 + 31 = 49183. No
    // year is kept, so the same day a year later gives the same mark.
    return QString::number(utcDate.month() * 4096 + utcDate.day());
}

QString VersionMark(const FileVersion& own) {
    // The dotted four-part form is what lets IsCheckDue tell a version mark from a day mark.
    return QString::fromStdString(GetFileVersionString(own, 4, "."));
}

bool ParseUpdateText(const QString& text, UpdateOffer& offer) {
    // The text is split on CRLF: the first line is the version, the second is passed over, and
    // changes run from the third line to the first blank one.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.isEmpty() || lines[0].trimmed().isEmpty()) {
        return false;
    }
    offer.version = ParseOfferedVersion(lines[0]);
    // The untrimmed line goes into the shown text; only the parse trims it.
    offer.versionLine = QStringLiteral("Версия  ") + lines[0];
    offer.changeList.clear();
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString change = lines[i].trimmed();
        // A blank or whitespace-only line ends the list, so nothing after it is shown.
        if (change.isEmpty()) {
            break;
        }
        offer.changeList += QStringLiteral("●  ") + change + QLatin1Char('\n');
    }
    return true;
}

QString ProductPageUrl(const QString& host, int id) {
    return QStringLiteral("https://") + host + QStringLiteral("/redirect/index/") +
           QString::number(id) + QLatin1Char('/');
}

QString DownloadPageUrl(const QString& host, int id) {
    return QStringLiteral("https://") + host + QStringLiteral("/redirect/download/") +
           QString::number(id) + QLatin1Char('/');
}

UpdateCheck::UpdateCheck(platform::Machine& machine, Config config, OfferDialog dialog,
                         UrlOpener opener)
    : machine_(machine),
      config_(std::move(config)),
      dialog_(std::move(dialog)),
      opener_(std::move(opener)) {}

UpdateCheck::~UpdateCheck() {
    {
        // stop_ is set under the mutex so pause cannot test it and begin waiting between this
        // store and the notify, which would lose the wake-up.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Joining keeps the thread from touching the members after they are destroyed; an offer still
    // queued on context_ is dropped when context_ goes.
    if (thread_.joinable()) {
        thread_.join();
    }
}

QString UpdateCheck::valueName() const {
    // The mark is written through the ANSI registry calls with the identifier's UTF-16 text as
    // its name, which they read up to its first zero byte: the identifier's first digit.
    return QString::number(config_.id).left(1);
}

std::string UpdateCheck::keyPath() const {
    return "Software\\" + config_.runAppName;
}

bool UpdateCheck::IsCheckDue(const QDate& today) const {
    const std::optional<platform::RegValue> mark =
        machine_.value(platform::RegRoot::CurrentUser, keyPath(), valueName().toStdString());
    // No mark yet means a check is due.
    if (!mark) {
        return true;
    }
    // The whole mark is compared: a day mark 40973 (13 October) must not pass for 4097 (1 January),
    // nor a version mark 2.0.0.15 for version 2.0.0.1.
    const QString text = QString::fromStdString(mark->text()).trimmed();
    // A mark without a dot is a day mark and the check is due unless it is today's; a dotted mark
    // is a skipped version and the check is due only once the program's own version differs.
    if (!text.contains(QLatin1Char('.'))) {
        return text != DayMark(today);
    }
    return text != VersionMark(config_.ownVersion);
}

bool UpdateCheck::UpdaterInit() {
    // No host, or a thread already started, means this object runs no further check.
    if (config_.host.isEmpty() || thread_.joinable()) {
        return false;
    }
    for (const std::string& a : config_.arguments) {
        // Any argument containing "install" in any case, such as "--Install" or "/uninstall",
        // suppresses the check.
        if (QString::fromStdString(a).toLower().contains(QLatin1String("install"))) {
            return false;
        }
    }
    if (!IsCheckDue(utcToday())) {
        return false;
    }
    thread_ = std::thread([this] { checkThread(); });
    return true;
}

bool UpdateCheck::pause(int ms) {
    std::unique_lock lock(mutex_);
    // True when the full wait passed; false as soon as stop_ is true, so the destructor cuts a
    // wait short.
    return !wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_.load(); });
}

void UpdateCheck::checkThread() {
    TransferOptions options;
    options.userAgent = "Tidora-Update/" + GetFileVersionString(config_.ownVersion, 4, ".");
    options.timeoutMs = 15000;
    options.connectTimeoutMs = 7000;
    // stop_ is handed to the transfer as its cancel flag.
    options.cancel = &stop_;
    const std::string url =
        "https://" + config_.host.toStdString() + "/" + std::to_string(config_.id) + ".txt";
    std::string text;
    // The loop ends at the first attempt that brings a non-empty body; a successful but empty body
    // counts as a failure and is retried.
    for (int j = 1; j <= kAttempts && text.empty(); ++j) {
        if (!pause(j * config_.attemptStepMs)) {
            return;
        }
        const TransferResult result = HttpGet(url, options);
        // The count is stored even when the attempt fails, so Attempts() reads 5 after five
        // failures.
        attempts_ = j;
        if (result.ok) {
            text = result.body;
        }
    }
    if (text.empty()) {
        return;
    }
    // The offer is queued to context_'s thread, the one that built the object, so the dialog and
    // the registry write never run on the check thread.
    QMetaObject::invokeMethod(
        &context_, [this, body = QString::fromUtf8(text)] { RunOffer(body, utcToday()); },
        Qt::QueuedConnection);
}

bool UpdateCheck::RunOffer(const QString& text, const QDate& today) {
    UpdateOffer offer;
    if (!ParseUpdateText(text, offer) || !IsNewer(offer.version, config_.ownVersion)) {
        return false;
    }
    // Without a dialog the default answer applies (button 2, no skip), so only a day mark is
    // written.
    const OfferAnswer answer = dialog_ ? dialog_(offer) : OfferAnswer();
    // Only button 1 opens the download page, and only when an opener and a host exist.
    if (answer.button == 1 && opener_ && !config_.host.isEmpty()) {
        opener_(DownloadPageUrl(config_.host, config_.id));
    }
    const QString mark = answer.skipVersion ? VersionMark(config_.ownVersion) : DayMark(today);
    // The registry may refuse the change now (the prefix's wineserver runs): the check simply
    // runs again at the next start.
    platform::OpResult written = machine_.createKey(platform::RegRoot::CurrentUser, keyPath());
    // setValue runs only after the key could be made; either failure ends in a logged warning, and
    // RunOffer still reports that an offer was made.
    if (written) {
        written = machine_.setValue(
            platform::RegRoot::CurrentUser, keyPath(),
            platform::RegValue::fromString(valueName().toStdString(), mark.toStdString(),
                                           platform::RegType::ExpandSz));
    }
    if (!written) {
        diagnostics::TraceCmd(QStringLiteral("warn:"), QStringLiteral("update mark not written: ") +
                                                           QString::fromStdString(written.error()));
    }
    return true;
}

}  // namespace tidora::frame
