// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/network_services.h"

#include <QDateTime>

#include <array>

#include "diagnostics/app_log.h"
#include "diagnostics/level_checkpoints.h"
#include "frame/app_environment.h"
#include "frame/curl_transfer.h"
#include "frame/html_text.h"
#include "frame/network_settings.h"
#include "frame/update_check.h"
#include "frame/user_dialogs.h"
#include "telemetry/analytics.h"
#include "telemetry/crash_handler.h"
#include "telemetry/report_mail.h"
#include "telemetry/trace_points.h"

namespace tidora::app {

namespace {

// Passed as rType, the type of the report page request.
constexpr int kReportRequestType = 1;
const char16_t kUserInfoCaption[] = u"Информация для пользователя";
const char16_t kBadMailCode[] =
    u"Следует ввести корректный код для параметров\r\nОбратитесь к разработчику для получения "
    u"нужного кода";

// Hands the mail parameters stored as the coded text backRepN to the reporter, when all four are
// there.
void applyStoredMailParams(const frame::TwiniSettings& ini, int n) {
    // Exactly four items must be read before the reporter's parameters are replaced. Any other
    // count leaves them as they were.
    std::array<QString, 4> items;
    if (ini.ReadData("REPORT_INFO", "backRep" + std::to_string(n), items) == 4) {
        telemetry::SetReporterMailParams({items[0], items[1], items[2], items[3]});
    }
}

}  // namespace

NetworkServices::NetworkServices(frame::TwAppEnvironment& env, platform::Machine& machine,
                                 frame::UserDialogs& dialogs)
    : env_(env), machine_(machine), dialogs_(dialogs) {
    // The timer is single-shot with a five-second delay. DoReportResponse starts it after storing
    // a user notice.
    tmr_AppInformation.setInterval(5000);
    tmr_AppInformation.setSingleShot(true);
    connect(&tmr_AppInformation, &QTimer::timeout, this, [this] { tmr_AppInformationTimer(); });
}

NetworkServices::~NetworkServices() {
    // Set first, so a report response that arrives while shutting down is ignored.
    exiting_ = true;
    // Slot 0 is the one StartReportPageRequest uses.
    frame::StopReqSlot(0);
    if (analytics_) {
        // The trace's exEvent holds a raw pointer to the analytics object, so it is cleared before
        // that object is destroyed.
        if (telemetry::twTrace* trace = telemetry::Trace()) {
            trace->exEvent = nullptr;
        }
        // The log info is sent while the analytics object still exists, just before it is
        // released.
        analytics_->TrackLogInfo();
        analytics_.reset();
    }
    // The sender thread is joined, because destroying a joinable std::thread calls std::terminate.
    if (mailer_.joinable()) {
        mailer_.join();
    }
}

void NetworkServices::StartBugReports(const QString& subject) {
    telemetry::twTrace& trace = telemetry::InitTrace();
    trace.SetBugReportName(subject);
    telemetry::InstallCrashHandler(env_.UserLocalPath() + "bugreports");
}

void NetworkServices::ApplyMailParams() {
    const frame::TwiniSettings& ini = env_.Ini();
    // Source_Num, which defaults to 1, picks which backRepN entry is read.
    applyStoredMailParams(ini, ini.ReadInteger("REPORT_INFO", "Source_Num", 1));
    const telemetry::ReportMailParams params = telemetry::ReporterMailParams();
    const std::string folder = telemetry::CrashReportFolder();
    // With no crash report folder, or a sender already started, nothing new is launched, so one
    // object starts the sender at most once.
    if (folder.empty() || mailer_.joinable()) {
        return;
    }
    const telemetry::twTrace* trace = telemetry::Trace();
    const bool repeated = trace && trace->SendRepeated();
    // The interval counts in thousands of seconds, as the reporter always measured it.
    const long long interval = (trace ? trace->RepeatInterval() : 5) * 1000LL;
    // Everything the thread needs is captured by value, so it reads no member of this object while
    // it runs.
    mailer_ = std::thread([folder, params, repeated, interval] {
        telemetry::SendPendingReports(folder, params, repeated, interval);
    });
}

void NetworkServices::StartAnalytics(bool mayAsk) {
    frame::TwiniSettings& ini = env_.Ini();
    const QString url = frame::ConfiguredHttpsUrl(ini, frame::kAnalyticsUrlKey);
    // Nothing happens without a configured URL, or when analytics already run.
    if (url.isEmpty() || analytics_) {
        return;
    }
    // -1 means the user was never asked. The answer is asked only when mayAsk allows it, and is
    // then saved, so the question comes once. Without asking, analytics stay off.
    int consent = ini.ReadInteger(frame::kNetworkSection, frame::kAnalyticsConsentKey, -1);
    if (consent < 0 && mayAsk) {
        consent = dialogs_.AskAnalyticsConsent() ? 1 : 0;
        ini.WriteInteger(frame::kNetworkSection, frame::kAnalyticsConsentKey, consent);
        ini.Save();
    }
    if (consent != 1) {
        return;
    }
    telemetry::TwAnalytics::Config config;
    config.url = url;
    config.cacheFile = env_.UserLocalPath() + "analytics.cache";
    config.userAgent = "Tidora/" + env_.ServiceInfo().appVersionStr();
    analytics_ = std::make_unique<telemetry::TwAnalytics>(config);
    analytics_->SetAllowTracking(true);
    analytics_->LogItems = diagnostics::AppLog();
    analytics_->AbbApplicationInfo =
        QString::fromStdString(env_.Params().Name + " " + env_.ServiceInfo().appVersionStr());
    if (telemetry::twTrace* trace = telemetry::Trace()) {
        // From here on, exceptions the trace records are forwarded to analytics. The destructor
        // removes this hook.
        trace->exEvent = [a = analytics_.get()](telemetry::twTrace* t, const QStringList& data) {
            a->DoExceptEvent(t, data);
        };
    }
    analytics_->TrackEvent(QStringLiteral("App"), QStringLiteral("Start"),
                           analytics_->AbbApplicationInfo, 1, 0);
}

// Returns false when no report host is configured; otherwise it returns what StartReqSlot gives.
bool NetworkServices::StartReportPageRequest() {
    const QString host = frame::ConfiguredHost(env_.Ini(), frame::kReportHostKey);
    if (host.isEmpty()) {
        return false;
    }
    frame::TreqHttpsRecord req;
    frame::ClearReqRecord(req);
    // Over https only: the page may replace where crash reports are mailed.
    req.rProtocol = QStringLiteral("https");
    req.rURL = QStringLiteral("https://") + host + QStringLiteral("/breports.html");
    req.rType = kReportRequestType;
    req.rTimeout = 7000;
    // The request waits reportDelayMs before it is sent.
    req.beforeTimeout = reportDelayMs;
    return frame::StartReqSlot(
        0, req, [this](const frame::TreqHttpsRecord& r, const frame::TrespHttpsRecord& a) {
            DoReportResponse(r, a);
        });
}

void NetworkServices::DoReportResponse(const frame::TreqHttpsRecord& aReq,
                                       const frame::TrespHttpsRecord& aResp) {
    // A nonzero aState means the request did not succeed, and then nothing is changed.
    if (aResp.aState != 0 || exiting_) {
        return;
    }
    // A page that did not come over a checked TLS connection changes nothing.
    if (aReq.rProtocol.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        !frame::IsHttpsUrl(aReq.rURL.toStdString())) {
        return;
    }
    frame::TwiniSettings& ini = env_.Ini();
    const QString body = frame::GetHtmlBody(aResp.aStr);
    const QString head = frame::GetHtmlHead(aResp.aStr);
    // A notice is taken only outside an automatic run, and at most once every 24 hours. A notice
    // last shown 20 hours ago blocks a new one; one shown 25 hours ago does not.
    if (!head.isEmpty() && !env_.AutoRunFlag()) {
        const QString userInfo = frame::GetMetaContent(head, QStringLiteral("Tidora_USER_INFO"));
        const QDateTime last = ini.ReadDatetime("SYSINFO", "RENEW_NOTIFY_DATE", QDateTime());
        if (!userInfo.isEmpty() &&
            (!last.isValid() || last.secsTo(QDateTime::currentDateTime()) >= 24 * 3600)) {
            env_.SetGlobalDataStr("USER_INFO", userInfo.toStdString());
            // The timer shows the stored notice only while this tag is 10 or 11.
            informationTag_ += 10;
            tmr_AppInformation.start();
        }
    }
    if (!body.isEmpty()) {
        const QString coded = frame::GetTagFreeValue(body, QStringLiteral("Tidora")).trimmed();
        // Only text that IsCodeString accepts replaces backRep1. Source_Num is set to 1 so later
        // reads pick it, and it is applied right away.
        if (!coded.isEmpty() && ini.IsCodeString(coded)) {
            ini.WriteString("REPORT_INFO", "backRep1", coded);
            ini.WriteInteger("REPORT_INFO", "Source_Num", 1);
            applyStoredMailParams(ini, 1);
        }
    }
}

void NetworkServices::tmr_AppInformationTimer() {
    // Stopping the timer first keeps a pending start from firing the notice twice.
    tmr_AppInformation.stop();
    QString text;
    if (informationTag_ == 10 || informationTag_ == 11) {
        const QString info = QString::fromStdString(env_.GetGlobalDataStr("USER_INFO"));
        if (!info.isEmpty()) {
            text = info;
        }
    }
    // The tag is reset, so a later timeout shows no notice text unless a new response sets the tag
    // again.
    informationTag_ = 0;
    dialogs_.ShowInformation(QString::fromUtf16(kUserInfoCaption), text);
    frame::TwiniSettings& ini = env_.Ini();
    // This date is what the 24-hour check in DoReportResponse reads.
    ini.WriteDatetime("SYSINFO", "RENEW_NOTIFY_DATE", QDateTime::currentDateTime());
    ini.Save();
}

void NetworkServices::StartUpdateCheck(const std::vector<std::string>& arguments) {
    // One update check per object; later calls do nothing.
    if (update_) {
        return;
    }
    frame::UpdateCheck::Config config;
    config.id = env_.Params().Id;
    config.runAppName = env_.Params().runAppName;
    config.host = frame::ConfiguredHost(env_.Ini(), frame::kUpdateHostKey);
    config.ownVersion = frame::programVersion();
    config.arguments = arguments;
    // Update offers and browser requests reach the user through dialogs_.
    update_ = std::make_unique<frame::UpdateCheck>(
        machine_, config,
        [this](const frame::UpdateOffer& offer) { return dialogs_.OfferUpdate(offer); },
        [this](const QString& url) { dialogs_.OpenInBrowser(url); });
    update_->UpdaterInit();
}

bool NetworkServices::OpenProductPage() {
    const QString host = frame::ConfiguredHost(env_.Ini(), frame::kUpdateHostKey);
    if (host.isEmpty()) {
        return false;
    }
    dialogs_.OpenInBrowser(frame::ProductPageUrl(host, env_.Params().Id));
    return true;
}

void NetworkServices::SaveNewMailData(const QString& AStr, bool aShowMsgFlag) {
    frame::TwiniSettings& ini = env_.Ini();
    // Blank or malformed text only brings up a warning; nothing is written.
    if (AStr.trimmed().isEmpty() || !ini.IsCodeString(AStr)) {
        dialogs_.ShowWarning(QString::fromUtf16(kBadMailCode));
        return;
    }
    ini.WriteInteger("REPORT_INFO", "Source_Num", 1);
    ini.WriteString("REPORT_INFO", "backRep1", AStr);
    ini.Save();
    QStringList items;
    // The stored entry is read back as a list and shown one item per line, only when aShowMsgFlag
    // asks for it.
    if (aShowMsgFlag && ini.ReadDataToList("REPORT_INFO", "backRep1", &items)) {
        dialogs_.ShowInformation(QString(), items.join(QLatin1Char('\n')));
    }
}

}  // namespace tidora::app
