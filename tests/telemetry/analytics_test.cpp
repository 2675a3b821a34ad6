// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "telemetry/analytics.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>

#include <gtest/gtest.h>

#include "diagnostics/app_logging_items.h"
#include "fixtures/core_application.h"
#include "fixtures/local_servers.h"
#include "fixtures/qstring_print.h"
#include "fixtures/temp_dir.h"
#include "fixtures/wait_until.h"

namespace tidora::telemetry {
namespace {

using testing::TempDir;

// An analytics endpoint on 127.0.0.1 whose certificate the client trusts; what it was posted is
// read back from its request log.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureCoreApplication(); }

    // Points the client at the local server's /collect over HTTPS and keeps the cache in the test
    // folder. cacheSize is how many events wait before a batch goes out; the first test uses
    // three.
    TwAnalytics::Config config(int cacheSize = 3) const {
        TwAnalytics::Config c;
        c.url = QStringLiteral("https://") + QString::fromStdString(server.address()) +
                QStringLiteral("/collect");
        c.cacheFile = dir / "analytics.cache";
        c.CacheSize = cacheSize;
        c.UpdateInterval = 60000;
        c.userAgent = "TidoraTest";
        return c;
    }
    // The batches posted so far, each with its headers.
    std::vector<QJsonObject> posts() const {
        // Each line of the server's log is one request as JSON. Only POSTs are batches, so other
        // requests are dropped, and a missing log yields no posts.
        std::vector<QJsonObject> found;
        QFile log(QString::fromStdString(dir / "requests.log"));
        if (log.open(QIODevice::ReadOnly)) {
            while (!log.atEnd()) {
                const QJsonObject r = QJsonDocument::fromJson(log.readLine()).object();
                if (r[QStringLiteral("method")].toString() == QLatin1String("POST")) {
                    found.push_back(r);
                }
            }
        }
        return found;
    }
    // The log stores each body base64-encoded; it is decoded here and parsed as the batch's JSON.
    static QJsonObject body(const QJsonObject& post) {
        return QJsonDocument::fromJson(
                   QByteArray::fromBase64(post[QStringLiteral("body")].toString().toLatin1()))
            .object();
    }

    TempDir dir;
    testing::TrustedWebServer server{dir.path()};
};

TEST_F(AnalyticsTest, AFullCacheGoesOutAsOneJsonBatch) {
    TwAnalytics analytics(config(3));
    analytics.SetAllowTracking(true);
    // An empty category and a blank action come out as AllEvents and DefAction, and a value of 0
    // comes out as 1.
    analytics.TrackEvent(QString(), QStringLiteral("  "), QStringLiteral("first"), 0, 0);
    analytics.TrackEvent(QStringLiteral("Clean"), QStringLiteral("Run"), QStringLiteral("x"), 2.5f,
                         0);
    // Two events are below the cache size of three, so nothing is posted yet.
    EXPECT_TRUE(posts().empty());
    analytics.TrackEvent(QStringLiteral("Clean"), QStringLiteral("Run"), QString(), 7, 1);
    // The third event fills the cache. Posting happens in the background, so the test waits up to
    // 15 s until nothing is pending.
    ASSERT_TRUE(testing::waitUntil([&] { return analytics.Pending() == 0; }, 15000));
    const std::vector<QJsonObject> sent = posts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][QStringLiteral("path")].toString(), QStringLiteral("/collect"));
    EXPECT_EQ(sent[0][QStringLiteral("headers")][QStringLiteral("content-type")].toString(),
              QStringLiteral("application/json"));
    const QJsonObject batch = body(sent[0]);
    EXPECT_EQ(batch[QStringLiteral("applicationId")].toString(),
              QStringLiteral("{5b2c7f40-8a31-4c9e-a6d2-0f47e1b93c58}"));
    const QJsonArray events = batch[QStringLiteral("events")].toArray();
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0][QStringLiteral("category")].toString(), QStringLiteral("AllEvents"));
    EXPECT_EQ(events[0][QStringLiteral("action")].toString(), QStringLiteral("DefAction"));
    EXPECT_EQ(events[0][QStringLiteral("value")].toDouble(), 1.0);
    EXPECT_EQ(events[1][QStringLiteral("value")].toDouble(), 2.5);
    // The third event, tracked with a last argument of 1, carries no category and a value of 0.
    EXPECT_EQ(events[2][QStringLiteral("category")].toString(), QString());
    EXPECT_EQ(events[2][QStringLiteral("value")].toDouble(), 0.0);
}

TEST_F(AnalyticsTest, WithoutConsentNothingIsRecordedAndFailedBatchesWaitInTheCache) {
    {
        // SetAllowTracking is never called, so neither events nor exceptions are recorded, even
        // with a cache size of 1.
        TwAnalytics analytics(config(1));
        analytics.TrackEvent(QStringLiteral("A"), QStringLiteral("B"), QString(), 1, 0);
        analytics.TrackException(QStringLiteral("boom"));
        EXPECT_EQ(analytics.Pending(), 0u);
    }
    EXPECT_TRUE(posts().empty());

    // Makes the local server answer POSTs with status 500.
    testing::writeFile(dir / "root/post-status", "500");
    {
        TwAnalytics analytics(config(2));
        analytics.SetAllowTracking(true);
        analytics.TrackException(QStringLiteral("boom"));
        analytics.TrackEvent(QStringLiteral("A"), QStringLiteral("B"), QString(), 1, 0);
        // Waits until the failed post has reached the server before flushing.
        ASSERT_TRUE(testing::waitUntil([&] { return !posts().empty(); }, 15000));
        // Flush reports the failure, and both events stay pending in the cache.
        EXPECT_FALSE(analytics.Flush());
        EXPECT_EQ(analytics.Pending(), 2u);
    }
    // The next start finds them in the cache and sends them when the server takes them.
    std::filesystem::remove(dir / "root/post-status");
    // Counted beforehand, so that only the post made by the new instance is checked.
    const size_t before = posts().size();
    TwAnalytics later(config(2));
    // The cache file is read at construction, before consent is given.
    EXPECT_EQ(later.Pending(), 2u);
    later.SetAllowTracking(true);
    // Once consent is given, Flush sends both events in one batch, in the order they were tracked,
    // with the exception first.
    EXPECT_TRUE(later.Flush());
    EXPECT_EQ(later.Pending(), 0u);
    ASSERT_EQ(posts().size(), before + 1);
    const QJsonArray events = body(posts().back())[QStringLiteral("events")].toArray();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0][QStringLiteral("type")].toString(), QStringLiteral("exception"));
    EXPECT_EQ(events[0][QStringLiteral("text")].toString(), QStringLiteral("boom"));
}

TEST(AnalyticsLog, LogItemsAreSentOnceAndExceptionsCarryTheLogsDescription) {
    diagnostics::TAppLoggingItems log;
    log.SetDescInformation(QStringLiteral("0.1.0,x64"));
    log.SetPlace(QStringLiteral("Clean"), QStringLiteral("Run"));
    TempDir dir;
    TwAnalytics::Config c;
    c.CacheSize = 100;
    c.cacheFile = dir / "analytics.cache";
    TwAnalytics analytics(c);
    analytics.SetAllowTracking(true);
    analytics.LogItems = &log;
    analytics.AbbApplicationInfo = QStringLiteral("Tidora");

    // The log is still empty, so there is nothing to send.
    analytics.TrackLogInfo();
    EXPECT_EQ(analytics.Pending(), 0u);
    // Two calls with the same name and description give one log item but two pending events.
    analytics.TrackLog(QStringLiteral("Files"), QStringLiteral("d"), 3);
    analytics.TrackLog(QStringLiteral("Files"), QStringLiteral("d"), 4);
    EXPECT_EQ(log.Count(), 1);
    EXPECT_EQ(analytics.Pending(), 2u);
    // The item's fields are joined with commas, and 0.41 is written with three decimals. The
    // result follows the log's description and a plus sign in the text checked below.
    log.PDataEx(QStringLiteral("B12"), QStringLiteral("S1"), QStringLiteral("Event1"), 0, 0.41);
    analytics.TrackLogInfo();
    // The second call finds nothing new, so only one event is added; each item is sent once.
    analytics.TrackLogInfo();
    EXPECT_EQ(analytics.Pending(), 3u);

    // The exception text joins the application info, the class, the message and the log's
    // description, each followed by "#".
    analytics.DoExceptEvent(
        nullptr, {QStringLiteral("class=EConvertError"), QStringLiteral("message=Bad number"),
                  QStringLiteral("hidden=0")});
    EXPECT_EQ(analytics.Pending(), 4u);
    // The cache holds one JSON event per line in the order tracked, so the third line is the log
    // item and the fourth is the exception.
    const QList<QByteArray> cached =
        QByteArray::fromStdString(testing::readFile(dir / "analytics.cache")).trimmed().split('\n');
    ASSERT_EQ(cached.size(), 4);
    const QJsonObject logged = QJsonDocument::fromJson(cached[2]).object();
    EXPECT_EQ(logged[QStringLiteral("category")].toString(), QStringLiteral("LOG"));
    EXPECT_EQ(logged[QStringLiteral("action")].toString(), QStringLiteral("SendLog"));
    EXPECT_EQ(logged[QStringLiteral("text")].toString(),
              QStringLiteral("0.1.0,x64+B12,S1,Event1,0,0.410"));
    EXPECT_EQ(QJsonDocument::fromJson(cached[3]).object()[QStringLiteral("text")].toString(),
              QStringLiteral("Tidora#EConvertError#Bad number#0.1.0,x64#"));
}

// A link in place of the cache is never read (its target would be sent as events) nor written
// through: the cache replaces it.
TEST(AnalyticsCache, ALinkInPlaceOfTheCacheIsNeitherReadNorWrittenThrough) {
    TempDir dir;
    const std::string theirs = dir / "theirs";
    testing::writeFile(theirs, "{\"type\":\"event\",\"text\":\"someone else's\"}\n");
    std::filesystem::create_symlink(theirs, dir / "analytics.cache");
    TwAnalytics::Config c;
    c.CacheSize = 100;
    c.cacheFile = dir / "analytics.cache";
    TwAnalytics analytics(c);
    // The link's target is not read in as pending events.
    EXPECT_EQ(analytics.Pending(), 0u);

    analytics.SetAllowTracking(true);
    analytics.TrackException(QStringLiteral("boom"));
    // Tracking writes the cache, but the target keeps its text, and the link is replaced by a
    // regular file holding the new event.
    EXPECT_EQ(testing::readFile(theirs), "{\"type\":\"event\",\"text\":\"someone else's\"}\n");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "analytics.cache"));
    EXPECT_NE(testing::readFile(dir / "analytics.cache").find("boom"), std::string::npos);
}

}  // namespace
}  // namespace tidora::telemetry
