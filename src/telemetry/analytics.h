// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace tidora::diagnostics {
class TAppLoggingItems;
}

namespace tidora::telemetry {

class twTrace;

// One recorded usage event or exception, as it waits in the cache.
struct AnalyticsEvent {
    QString type;  // "event" or "exception"
    QString time;  // UTC, ISO 8601 with milliseconds
    QString category;
    QString action;
    QString text;
    double value = 0;
};

// The program's usage events and errors, cached in a file and posted in batches as JSON over
// https to the configured address, only while the user allows tracking. A batch goes out when
// the cache holds CacheSize events or UpdateInterval has passed; what could not be sent stays in
// the cache file for later (the newest kMaxCached events).
class TwAnalytics {
public:
    static constexpr size_t kMaxCached = 1000;

    struct Config {
        QString ApplicationID = QStringLiteral("{5b2c7f40-8a31-4c9e-a6d2-0f47e1b93c58}");
        QString url;            // https only; empty: nothing is ever sent
        std::string cacheFile;  // a host path; empty: memory only
        int UpdateInterval = 10000;
        int CacheSize = 10;
        std::string userAgent;
    };

    explicit TwAnalytics(Config config);
    // Tries once more to send what waits, then stops its thread.
    ~TwAnalytics();
    TwAnalytics(const TwAnalytics&) = delete;
    TwAnalytics& operator=(const TwAnalytics&) = delete;

    // Nothing is recorded while tracking is not allowed.
    void SetAllowTracking(bool allow) { allowTracking_ = allow; }
    bool AllowTracking() const { return allowTracking_; }

    QString AbbApplicationInfo;
    // The structured log the log reports read and mark sent; may stay null.
    diagnostics::TAppLoggingItems* LogItems = nullptr;

    // Regime 0: a blank category is "AllEvents", a blank action "DefAction", a value 0 counts 1;
    // any other regime records empty names and 0.
    void TrackEvent(const QString& ACategory, const QString& aAction, const QString& aLabel,
                    float aValue, int ARegime);
    void TrackException(const QString& text);
    // Writes the log item, then records it with the log's description and joints.
    void TrackLog(const QString& aAction, const QString& addDesc, double aValue);
    // One "LOG"/"SendLog" event with every log item not sent yet, which are then marked sent.
    void TrackLogInfo();
    // The bug report hook: the report's class and message with the log's description.
    void DoExceptEvent(twTrace* TraceObj, const QStringList& aDataList);

    // Waiting events, sent or not.
    size_t Pending() const;
    // Sends what waits now, in batches, and returns whether everything went.
    bool Flush();

private:
    void record(AnalyticsEvent event);
    void senderLoop();
    void saveCache();
    void loadCache();

    Config config_;
    std::atomic<bool> allowTracking_ = false;
    mutable std::mutex mutex_;
    std::mutex sendMutex_;
    std::condition_variable wake_;
    std::deque<AnalyticsEvent> queue_;
    bool stop_ = false;
    std::atomic<bool> cancel_ = false;
    std::thread sender_;
};

}  // namespace tidora::telemetry
