// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "telemetry/analytics.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>

#include <chrono>

#include "diagnostics/app_logging_items.h"
#include "frame/curl_transfer.h"
#include "platform/host_files.h"

namespace tidora::telemetry {

namespace {

// Far above what kMaxCached events take.
constexpr size_t kMaxCacheFileBytes = size_t{16} << 20;

// Only "event" entries carry category, action and value; an exception is type, time and text
// alone.
QJsonObject toJson(const AnalyticsEvent& e) {
    QJsonObject o{{QStringLiteral("type"), e.type},
                  {QStringLiteral("time"), e.time},
                  {QStringLiteral("text"), e.text}};
    if (e.type == QLatin1String("event")) {
        o.insert(QStringLiteral("category"), e.category);
        o.insert(QStringLiteral("action"), e.action);
        o.insert(QStringLiteral("value"), e.value);
    }
    return o;
}

// Missing keys read back as empty text or 0, so a cached exception fills the same struct.
AnalyticsEvent fromJson(const QJsonObject& o) {
    return {o.value(QStringLiteral("type")).toString(),
            o.value(QStringLiteral("time")).toString(),
            o.value(QStringLiteral("category")).toString(),
            o.value(QStringLiteral("action")).toString(),
            o.value(QStringLiteral("text")).toString(),
            o.value(QStringLiteral("value")).toDouble()};
}

// The time stamp of each event and of each posted batch.
QString nowText() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

}  // namespace

// CacheSize is raised to at least 1: with 0, Flush would build empty batches and report success
// while events wait.
TwAnalytics::TwAnalytics(Config config) : config_(std::move(config)) {
    if (config_.CacheSize < 1) {
        config_.CacheSize = 1;
    }
    // The cache is loaded before the sender thread exists, so queue_ is filled without the lock.
    loadCache();
    // Without an https address no sender thread starts; recorded events stay in the queue and the
    // cache file, the oldest dropped past kMaxCached.
    if (frame::IsHttpsUrl(config_.url.toStdString())) {
        sender_ = std::thread([this] { senderLoop(); });
    }
}

TwAnalytics::~TwAnalytics() {
    {
        // stop_ is set under the lock so the sender cannot miss it between testing its predicate
        // and waiting.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // The woken sender sees stop_, makes one last Flush with the short timeouts when events wait
    // and tracking is allowed, and leaves its loop.
    if (sender_.joinable()) {
        sender_.join();
    }
}

void TwAnalytics::loadCache() {
    if (config_.cacheFile.empty()) {
        return;
    }
    // Never read through a link: what it leads to would be sent as events.
    const std::optional<platform::SmallFile> file =
        platform::readSmallFile(AT_FDCWD, config_.cacheFile, kMaxCacheFileBytes);
    if (!file) {
        return;
    }
    // A damaged line is skipped; the rest still goes.
    for (const QByteArray& line : QByteArray::fromStdString(file->text).split('\n')) {
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isObject()) {
            const AnalyticsEvent e = fromJson(doc.object());
            if (e.type == QLatin1String("event") || e.type == QLatin1String("exception")) {
                queue_.push_back(e);
            }
        }
    }
    // Only the newest kMaxCached lines of the file are kept; the file's oldest lines are dropped
    // first.
    while (queue_.size() > kMaxCached) {
        queue_.pop_front();
    }
}

// Under mutex_.
void TwAnalytics::saveCache() {
    if (config_.cacheFile.empty()) {
        return;
    }
    QByteArray text;
    for (const AnalyticsEvent& e : queue_) {
        // One compact JSON object per line, the form loadCache splits on newlines.
        text += QJsonDocument(toJson(e)).toJson(QJsonDocument::Compact) + '\n';
    }
    // A replacement, never a write through a link in the file's place.
    platform::replaceFileContents(config_.cacheFile,
                                  std::string_view(text.constData(), text.size()));
}

void TwAnalytics::record(AnalyticsEvent event) {
    // Events are dropped outright while tracking is off; nothing is kept for later.
    if (!allowTracking_) {
        return;
    }
    bool full = false;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(event));
        while (queue_.size() > kMaxCached) {
            queue_.pop_front();
        }
        // The whole queue is rewritten on every event, so the file matches queue_ after each call.
        saveCache();
        full = queue_.size() >= static_cast<size_t>(config_.CacheSize);
    }
    // The sender is woken early once a full batch waits; the notify comes after the lock is
    // released so the sender can take it at once.
    if (full) {
        wake_.notify_all();
    }
}

void TwAnalytics::TrackEvent(const QString& ACategory, const QString& aAction,
                             const QString& aLabel, float aValue, int ARegime) {
    AnalyticsEvent e{QStringLiteral("event"), nowText(), {}, {}, aLabel, 0};
    if (ARegime == 0) {
        e.category =
            ACategory.trimmed().isEmpty() ? QStringLiteral("AllEvents") : ACategory.trimmed();
        e.action = aAction.trimmed().isEmpty() ? QStringLiteral("DefAction") : aAction.trimmed();
        // A value of 0 counts as one occurrence: TrackEvent("", "x", "l", 0, 0) records category
        // AllEvents, action x, value 1.
        e.value = aValue != 0 ? aValue : 1;
    }
    record(std::move(e));
}

void TwAnalytics::TrackException(const QString& text) {
    record({QStringLiteral("exception"), nowText(), {}, {}, text, 0});
}

void TwAnalytics::TrackLog(const QString& aAction, const QString& addDesc, double aValue) {
    if (!LogItems) {
        return;
    }
    LogItems->PData(aAction, addDesc, 1, aValue);
    const int last = LogItems->LastIndex();
    // LastIndex is checked against Count before Items() is indexed, since the log may hold no such
    // item.
    if (last < 0 || last >= LogItems->Count()) {
        return;
    }
    const diagnostics::TAppLoggingItem& item = LogItems->Items()[static_cast<size_t>(last)];
    // State 0 marks an item not yet sent; it is recorded once and set to 1, so a repeat call does
    // not send it again.
    if (item.State == 0) {
        const QString text = LogItems->DescInformation() + LogItems->JointString() +
                             QLatin1Char('=') + LogItems->GetItemStr(last, 5);
        TrackEvent(item.Category, item.ActionName, text, static_cast<float>(item.Value), 0);
        LogItems->SetState(last, 1);
    }
}

void TwAnalytics::TrackLogInfo() {
    if (!LogItems) {
        return;
    }
    QString text = LogItems->DescInformation();
    bool any = false;
    for (int i = 0; i < LogItems->Count(); ++i) {
        if (LogItems->Items()[static_cast<size_t>(i)].State == 0) {
            // Each unsent item adds '+' and its text to one description, and the event goes only
            // when there was at least one.
            text += QLatin1Char('+') + LogItems->GetItemStr(i, 0);
            any = true;
        }
    }
    if (any) {
        TrackEvent(QStringLiteral("LOG"), QStringLiteral("SendLog"), text, 1, 0);
        LogItems->ClearStates(1);
    }
}

void TwAnalytics::DoExceptEvent(twTrace*, const QStringList& aDataList) {
    // The text after the first line starting with "name=", or empty: the line class=EFoo gives
    // EFoo for "class".
    auto value = [&](const QString& name) {
        for (const QString& line : aDataList) {
            if (line.startsWith(name + QLatin1Char('='))) {
                return line.mid(name.size() + 1);
            }
        }
        return QString();
    };
    QStringList parts{AbbApplicationInfo, value(QStringLiteral("class")),
                      value(QStringLiteral("message"))};
    if (LogItems) {
        parts << LogItems->DescInformation() << LogItems->JointString();
    }
    // Parts are joined by '#': the application info, class and message, then the log's description
    // and joints when there is a log.
    TrackException(parts.join(QLatin1Char('#')));
}

size_t TwAnalytics::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool TwAnalytics::Flush() {
    // sendMutex_ keeps a Flush from the caller apart from one on the sender thread, so the same
    // batch is not posted twice.
    std::lock_guard sending(sendMutex_);
    frame::TransferOptions options;
    options.userAgent = config_.userAgent;
    bool stopping = false;
    {
        std::lock_guard lock(mutex_);
        stopping = stop_;
    }
    // The last attempt, as the program ends, must not hold it up for long.
    options.timeoutMs = stopping ? 3000 : 15000;
    options.connectTimeoutMs = stopping ? 2000 : 7000;
    options.cancel = &cancel_;
    for (;;) {
        std::vector<AnalyticsEvent> batch;
        {
            std::lock_guard lock(mutex_);
            // The batch is copied, not taken: events leave the queue only after a successful post,
            // so a failed post leaves them cached.
            for (size_t i = 0;
                 i < queue_.size() && batch.size() < static_cast<size_t>(config_.CacheSize); ++i) {
                batch.push_back(queue_[i]);
            }
        }
        if (batch.empty()) {
            return true;
        }
        QJsonArray events;
        for (const AnalyticsEvent& e : batch) {
            events.append(toJson(e));
        }
        const QJsonObject body{{QStringLiteral("applicationId"), config_.ApplicationID},
                               {QStringLiteral("sent"), nowText()},
                               {QStringLiteral("events"), events}};
        const frame::TransferResult result = frame::HttpPost(
            config_.url.toStdString(), "application/json",
            QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), options);
        if (!result.ok) {
            // The first failed batch ends the flush; the rest waits for the next wake-up.
            return false;
        }
        std::lock_guard lock(mutex_);
        // Only the events of this batch leave the cache; newer ones stay behind them.
        for (size_t i = 0; i < batch.size() && !queue_.empty(); ++i) {
            queue_.pop_front();
        }
        saveCache();
    }
}

void TwAnalytics::senderLoop() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        // Wakes after UpdateInterval milliseconds, on stop, or when record signals a full batch;
        // the predicate also absorbs spurious wake-ups.
        wake_.wait_for(lock, std::chrono::milliseconds(config_.UpdateInterval), [this] {
            return stop_ || queue_.size() >= static_cast<size_t>(config_.CacheSize);
        });
        const bool waiting = !queue_.empty();
        // The lock is released around Flush, which takes mutex_ itself, so record can keep
        // queueing during a post.
        lock.unlock();
        // allowTracking_ is checked again here, so events cached before tracking was turned off
        // are held, not sent.
        if (waiting && allowTracking_) {
            Flush();
        }
        lock.lock();
    }
}

}  // namespace tidora::telemetry
