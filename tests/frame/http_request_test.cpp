// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/http_request.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <optional>

#include <gtest/gtest.h>

#include "fixtures/core_application.h"
#include "fixtures/local_servers.h"
#include "fixtures/qstring_print.h"
#include "fixtures/temp_dir.h"
#include "fixtures/wait_until.h"
#include "frame/curl_transfer.h"

namespace tidora::frame {
namespace {

using testing::TempDir;

// A web server over a folder with one page, trusted through TIDORA_CA_FILE.
class HttpRequestTest : public ::testing::Test {
protected:
    // The page lies in the served root, and the server logs each request it gets to requests.log
    // in the same folder.
    void SetUp() override {
        testing::ensureCoreApplication();
        testing::writeFile(dir / "root/page.html", "<html><body>Tidora=1 2</body></html>");
    }
    // Stopping every slot keeps a late callback from touching a finished test's locals, which the
    // lambdas capture by reference.
    void TearDown() override { StopAllReqSlots(); }

    QString url(const char* path) const {
        return QStringLiteral("https://") + QString::fromStdString(server.address()) +
               QLatin1String(path);
    }
    // Runs the event loop until the slot's callback came or the time is up.
    std::optional<TrespHttpsRecord> answer(const TreqHttpsRecord& req, int slot = 0,
                                           int waitMs = 15000) {
        // got is filled by the callback, and waitUntil keeps going until then or until waitMs
        // passes. An empty optional therefore means no answer came in time.
        std::optional<TrespHttpsRecord> got;
        EXPECT_TRUE(StartReqSlot(
            slot, req, [&](const TreqHttpsRecord&, const TrespHttpsRecord& resp) { got = resp; }));
        testing::waitUntil([&] { return got.has_value(); }, waitMs);
        return got;
    }
    QJsonObject lastRequest() const {
        QFile log(QString::fromStdString(dir / "requests.log"));
        if (!log.open(QIODevice::ReadOnly)) {
            return {};
        }
        // Each log line is one JSON object, so the last line describes the most recent request.
        const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
        return QJsonDocument::fromJson(lines.last()).object();
    }

    TempDir dir;
    // Members are built in declaration order, so the server starts after the temporary folder
    // exists and stops before it is removed.
    testing::TrustedWebServer server{dir.path()};
};

TEST_F(HttpRequestTest, GetOverTrustedHttpsHandsTheBodyToTheCallbackOnTheMainThread) {
    TreqHttpsRecord req;
    // ClearReqRecord puts the record into its default state before single fields are set.
    ClearReqRecord(req);
    req.rURL = url("/page.html");
    req.rUserAgent = QStringLiteral("TidoraTest/1");
    req.rTimeout = 7000;
    QThread* calledOn = nullptr;
    std::optional<TrespHttpsRecord> got;
    StartReqSlot(1, req, [&](const TreqHttpsRecord& r, const TrespHttpsRecord& resp) {
        EXPECT_EQ(r.rURL, req.rURL);
        calledOn = QThread::currentThread();
        got = resp;
    });
    // This loop has no time limit; it relies on the request ending either way.
    while (!got) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The callback must run on the application's thread, not the one that did the transfer.
    EXPECT_EQ(calledOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(got->aState, 0);
    EXPECT_EQ(got->aStr, QStringLiteral("<html><body>Tidora=1 2</body></html>"));
    // The server's log shows the path and the user agent that were really sent.
    const QJsonObject seen = lastRequest();
    EXPECT_EQ(seen[QStringLiteral("path")].toString(), QStringLiteral("/page.html"));
    EXPECT_EQ(seen[QStringLiteral("headers")][QStringLiteral("user-agent")].toString(),
              QStringLiteral("TidoraTest/1"));
}

// Each failure gives state -1, a named kind and an error text, with no body: a 404 is EHttpStatus,
// a plain http URL is EHttpsRequired, and port 1 is ENetwork.
TEST_F(HttpRequestTest, FailuresReportStateMinusOneWithTheirKind) {
    struct Case {
        QString url;
        QString protocol;
        const char* errorName;
    } cases[] = {
        {url("/missing.html"), QStringLiteral("https"), "EHttpStatus"},
        // The same server's page as plain http: refused before anything is sent.
        {QStringLiteral("http://") + QString::fromStdString(server.address()) +
             QStringLiteral("/page.html"),
         QStringLiteral("https"), "EHttpsRequired"},
        {QStringLiteral("https://127.0.0.1:1/page.html"), QStringLiteral("https"), "ENetwork"},
    };
    for (const Case& c : cases) {
        TreqHttpsRecord req;
        req.rURL = c.url;
        req.rProtocol = c.protocol;
        // A 3 s connect timeout keeps the unreachable-port case short.
        req.rConnectTimeout = 3000;
        const std::optional<TrespHttpsRecord> got = answer(req);
        ASSERT_TRUE(got) << c.url.toStdString();
        EXPECT_EQ(got->aState, -1) << c.url.toStdString();
        EXPECT_EQ(got->aErrorname, QString::fromUtf8(c.errorName)) << c.url.toStdString();
        EXPECT_FALSE(got->aErrorStr.isEmpty());
        EXPECT_TRUE(got->aStr.isEmpty());
    }
}

TEST_F(HttpRequestTest, ACertificateNotTrustedIsRefused) {
    TempDir other;
    // The stranger's certificate is made in another folder and is not the one TIDORA_CA_FILE
    // trusts.
    const testing::TestCertificate stranger = testing::makeTestCertificate(other.path());
    const auto untrusted = testing::startWebServer(dir / "root", dir / "other.log", &stranger);
    TreqHttpsRecord req;
    req.rURL = QStringLiteral("https://") + QString::fromStdString(untrusted->address()) +
               QStringLiteral("/page.html");
    const std::optional<TrespHttpsRecord> got = answer(req);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->aState, -1);
    EXPECT_EQ(got->aErrorname, QStringLiteral("ENetwork"));
    EXPECT_TRUE(got->aStr.isEmpty());
    // Nothing asked for the page: the connection ended in the handshake.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir / "other.log")));
}

// beforeTimeout holds the request back for 5 s, and the slot is stopped after 1 s, before anything
// is sent.
TEST_F(HttpRequestTest, AStoppedSlotNeverCallsBack) {
    TreqHttpsRecord req;
    req.rURL = url("/page.html");
    req.beforeTimeout = 5000;
    bool called = false;
    StartReqSlot(2, req, [&](const TreqHttpsRecord&, const TrespHttpsRecord&) { called = true; });
    QThread::msleep(1000);
    StopReqSlot(2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    // The server never logged a request, so a stopped slot sends nothing as well as calling
    // nothing back.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir / "requests.log")));

    // A slot restarted while its answer waits for the main thread delivers only the new one.
    req.beforeTimeout = 0;
    int answers = 0;
    // This callback's counter must stay 0: the restart below replaces it while its answer is
    // already on its way.
    StartReqSlot(2, req, [&](const TreqHttpsRecord&, const TrespHttpsRecord&) { ++answers; });
    // The request log appearing means the server got the request, and the further 300 ms gives the
    // answer time to queue for the main thread.
    while (!QFile::exists(QString::fromStdString(dir / "requests.log"))) {
        QThread::msleep(20);
    }
    QThread::msleep(300);
    // answer restarts slot 2 with its own callback, and only that one is delivered.
    const std::optional<TrespHttpsRecord> second = answer(req, 2);
    ASSERT_TRUE(second);
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0);
}

TEST(HttpsUrl, OnlyAbsoluteHttpsAddressesWithAHost) {
    EXPECT_TRUE(IsHttpsUrl("https://example.org/x"));
    EXPECT_TRUE(IsHttpsUrl("HTTPS://127.0.0.1:8443"));
    EXPECT_FALSE(IsHttpsUrl("http://example.org/"));
    EXPECT_FALSE(IsHttpsUrl("https://"));
    EXPECT_FALSE(IsHttpsUrl("https:///path"));
    EXPECT_FALSE(IsHttpsUrl("ftp://example.org/"));
}

}  // namespace
}  // namespace tidora::frame
