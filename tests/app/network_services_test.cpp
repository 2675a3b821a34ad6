// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/network_services.h"

#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "fixtures/core_application.h"
#include "fixtures/local_servers.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/qstring_print.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/temp_dir.h"
#include "fixtures/wait_until.h"
#include "frame/app_environment.h"
#include "frame/network_settings.h"
#include "frame/settings_store.h"
#include "platform/winepfx/wine_prefix_machine.h"
#include "telemetry/analytics.h"

namespace tidora::app {
namespace {

using testing::TempDir;

// A report page: user information in its head, new mail parameters (a coded text) in its body.
const char kPage[] =
    "<html><head>\n<meta name=\"Tidora_USER_INFO\" content=\"Hello from the service\">\n</head>"
    "<body><p>Tidora= 61 62 63</p></body></html>";

// Each test gets a fresh prefix, an application environment on it, and the report page file under
// root, which the local web servers then serve.
class NetworkServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A Qt core application must exist before the environment, the event loop or network
        // objects are used.
        testing::ensureCoreApplication();
        testing::PrefixBuilder b(dir / "prefix");
        b.fresh().write();
        machine = b.openMachine();
        frame::TwAppEnvironParams params = frame::tidoraAppParams();
        // The environment is owned by the frame code, not the fixture; TearDown frees it.
        env = &frame::appCreateWithParams(params, *machine, "/opt/tidora/tidora", {});
        // Served as /breports.html by every web server started on dir / "root".
        testing::writeFile(dir / "root/breports.html", kPage);
    }
    void TearDown() override {
        // NetworkServices keeps the environment it was built with, so it goes first, before the
        // environment is freed.
        network.reset();
        frame::appFreeEnvironment();
    }

    // Starts the report page request against the host and runs the event loop until the
    // condition holds, or for a while when none is given.
    void askReportPage(const std::string& host, const std::function<bool()>& until = {}) {
        // The host is written before NetworkServices is built and the request starts, so the
        // request goes to this host.
        env->Ini().WriteString(frame::kNetworkSection, frame::kReportHostKey, host);
        network = std::make_unique<NetworkServices>(*env, *machine, dialogs);
        // No delay before the request and a 10 ms information timer, so the page's user
        // information shows well within the wait.
        network->reportDelayMs = 0;
        network->InformationTimer().setInterval(10);
        ASSERT_TRUE(network->StartReportPageRequest());
        if (until) {
            // With a condition, the loop runs until it holds or 30 s pass; without one, it runs
            // the full 2.5 s so that a request meant to change nothing has time to finish or fail.
            testing::waitUntil(until, 30000);
        } else {
            testing::waitUntil([] { return false; }, 2500);
        }
    }
    // "absent" stands for a backRep1 that was never written.
    QString mailCode() const { return env->Ini().ReadString("REPORT_INFO", "backRep1", "absent"); }

    TempDir dir;
    std::unique_ptr<platform::winepfx::WinePrefixMachine> machine;
    frame::TwAppEnvironment* env = nullptr;
    // Declared after dir, since it builds its certificate in dir's folder; the trusted server
    // below uses it.
    const testing::TrustedCertificate trust{dir.path()};
    testing::RecordingDialogs dialogs;
    std::unique_ptr<NetworkServices> network;
};

TEST_F(NetworkServicesTest, OnlyAReportPageOverCheckedHttpsChangesTheMailParameters) {
    // The same page over plain http, and over https with a certificate nobody trusts: nothing.
    {
        const auto plain = testing::startWebServer(dir / "root", dir / "plain.log", nullptr);
        askReportPage(plain->address());
        EXPECT_EQ(mailCode(), QStringLiteral("absent"));
        TempDir other;
        // A certificate made in another folder, so the client does not trust it.
        const testing::TestCertificate stranger = testing::makeTestCertificate(other.path());
        const auto untrusted = testing::startWebServer(dir / "root", dir / "other.log", &stranger);
        askReportPage(untrusted->address());
        EXPECT_EQ(mailCode(), QStringLiteral("absent"));
        EXPECT_TRUE(dialogs.informations.isEmpty());
    }
    // A page handed over as plain http never changes settings, whatever it says.
    frame::TreqHttpsRecord req;
    // Calling DoReportResponse directly skips the network: a successful response with the page's
    // body, but with a request marked as http.
    req.rProtocol = QStringLiteral("http");
    req.rURL = QStringLiteral("http://127.0.0.1/breports.html");
    frame::TrespHttpsRecord resp;
    resp.aState = 0;
    resp.aStr = QString::fromUtf8(kPage);
    NetworkServices direct(*env, *machine, dialogs);
    direct.DoReportResponse(req, resp);
    EXPECT_EQ(mailCode(), QStringLiteral("absent"));

    const auto trusted =
        testing::startWebServer(dir / "root", dir / "requests.log", &trust.certificate());
    // Waits until the page's user information has been shown once.
    askReportPage(trusted->address(), [&] { return !dialogs.informations.isEmpty(); });
    // The body's "Tidora= 61 62 63" becomes backRep1 "61 62 63", and Source_Num becomes 1.
    EXPECT_EQ(mailCode(), QStringLiteral("61 62 63"));
    EXPECT_EQ(env->Ini().ReadInteger("REPORT_INFO", "Source_Num", 0), 1);
    ASSERT_EQ(dialogs.informations.size(), 1);
    EXPECT_EQ(dialogs.informations[0],
              QStringLiteral("Информация для пользователя: Hello from the service"));
    // The stored date of the last showing is what keeps the next request within a day from showing
    // it again.
    EXPECT_TRUE(env->Ini().ReadDatetime("SYSINFO", "RENEW_NOTIFY_DATE", QDateTime()).isValid());

    // Shown less than a day ago: not again.
    askReportPage(trusted->address());
    EXPECT_EQ(dialogs.informations.size(), 1);
}

TEST_F(NetworkServicesTest, NothingIsAskedWithoutAConfiguredHost) {
    // An empty host, one with a path, one with a scheme and one with a space are all refused, both
    // for the report page and for the product page.
    for (const char* host : {"", "example.org/evil", "http://example.org", "a b"}) {
        env->Ini().WriteString(frame::kNetworkSection, frame::kReportHostKey, host);
        env->Ini().WriteString(frame::kNetworkSection, frame::kUpdateHostKey, host);
        NetworkServices network(*env, *machine, dialogs);
        EXPECT_FALSE(network.StartReportPageRequest()) << host;
        EXPECT_FALSE(network.OpenProductPage()) << host;
    }
}

TEST_F(NetworkServicesTest, MailParametersFromTheServiceBoxMustBeACodedText) {
    NetworkServices services(*env, *machine, dialogs);
    // A host name is not a coded text, so it gives one warning and nothing is stored; the coded
    // text below is stored as given, leading space included.
    services.SaveNewMailData(QStringLiteral("smtp.example.org"), true);
    EXPECT_EQ(dialogs.warnings.size(), 1);
    EXPECT_EQ(mailCode(), QStringLiteral("absent"));
    services.SaveNewMailData(QStringLiteral(" 61 62"), false);
    EXPECT_EQ(mailCode(), QStringLiteral(" 61 62"));
}

TEST_F(NetworkServicesTest, AnalyticsNeedsAnAddressAndTheUsersConsentAskedOnce) {
    frame::TwiniSettings& ini = env->Ini();
    {
        NetworkServices services(*env, *machine, dialogs);
        // Without an analytics address, no analytics object is made and the user is not asked.
        services.StartAnalytics(true);
        EXPECT_EQ(services.Analytics(), nullptr);
        EXPECT_EQ(dialogs.consentQuestions, 0);
    }
    const auto server =
        testing::startWebServer(dir / "root", dir / "requests.log", &trust.certificate());
    ini.WriteString(frame::kNetworkSection, frame::kAnalyticsUrlKey,
                    "https://" + server->address() + "/collect");
    // With an address but no stored answer, the first start asks; the answer is stored as 0, so
    // the second start neither asks again nor starts.
    for (int start = 0; start < 2; ++start) {
        NetworkServices services(*env, *machine, dialogs);
        services.StartAnalytics(true);
        EXPECT_EQ(services.Analytics(), nullptr);
    }
    EXPECT_EQ(dialogs.consentQuestions, 1);
    EXPECT_EQ(ini.ReadInteger(frame::kNetworkSection, frame::kAnalyticsConsentKey, -1), 0);

    // With consent 1, the analytics object holds exactly the start event, and Flush sends it.
    ini.WriteInteger(frame::kNetworkSection, frame::kAnalyticsConsentKey, 1);
    {
        NetworkServices services(*env, *machine, dialogs);
        services.StartAnalytics(false);
        ASSERT_NE(services.Analytics(), nullptr);
        EXPECT_EQ(services.Analytics()->Pending(), 1u);  // the start event
        EXPECT_TRUE(services.Analytics()->Flush());
    }
    QFile log(QString::fromStdString(dir / "requests.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray posted = log.readAll();
    EXPECT_TRUE(posted.contains("\"method\": \"POST\", \"path\": \"/collect\""));
    // After the flush, no analytics cache with content is left behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(env->UserLocalPath() + "analytics.cache")) &&
                 QFile(QString::fromStdString(env->UserLocalPath() + "analytics.cache")).size() >
                     0);
}

}  // namespace
}  // namespace tidora::app
