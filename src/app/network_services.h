// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frame/http_request.h"

namespace tidora::platform {
class Machine;
}
namespace tidora::frame {
class TwAppEnvironment;
class UpdateCheck;
class UserDialogs;
}  // namespace tidora::frame

namespace tidora::telemetry {
class TwAnalytics;
}

namespace tidora::app {

// The controller's dealings with the network: the bug-report service's page (news for the user
// and new mail parameters for crash reports), the update check, and the mail parameters typed
// into the service box. Each address comes from the settings; without one nothing is sent and
// the program goes on as after a failed request. Main thread.
class NetworkServices : public QObject {
public:
    // Everything given must outlive this object.
    NetworkServices(frame::TwAppEnvironment& env, platform::Machine& machine,
                    frame::UserDialogs& dialogs);
    ~NetworkServices() override;
    NetworkServices(const NetworkServices&) = delete;
    NetworkServices& operator=(const NetworkServices&) = delete;

    // Bug reports: the crash handler writes them into the user data folder's "bugreports",
    // under the subject given (version|user|date).
    void StartBugReports(const QString& subject);
    // Hands the stored mail parameters to the reporter and mails the reports waiting from earlier
    // runs in the background; without parameters they wait.
    void ApplyMailParams();
    // Usage events and errors, only with an analytics address and the user's consent, which is
    // asked once (mayAsk: the main window shows).
    void StartAnalytics(bool mayAsk);
    telemetry::TwAnalytics* Analytics() const { return analytics_.get(); }
    // Asks the report page for news in request slot 0, after 5 s; false when no page is set.
    bool StartReportPageRequest();
    void DoReportResponse(const frame::TreqHttpsRecord& aReq, const frame::TrespHttpsRecord& aResp);
    // Once per start of the main window; arguments: the command line without the program.
    void StartUpdateCheck(const std::vector<std::string>& arguments);
    // The product page of the offer site in the browser; false without an update host.
    bool OpenProductPage();
    // Stores mail parameters typed into the service box, when they are a coded text.
    void SaveNewMailData(const QString& AStr, bool aShowMsgFlag);
    // How long the report page request waits after the start.
    int reportDelayMs = 5000;
    // Late answers are dropped from now on.
    void SetExiting() { exiting_ = true; }

    QTimer& InformationTimer() { return tmr_AppInformation; }
    frame::UpdateCheck* UpdateCheck() const { return update_.get(); }

private:
    void tmr_AppInformationTimer();

    frame::TwAppEnvironment& env_;
    platform::Machine& machine_;
    frame::UserDialogs& dialogs_;
    std::unique_ptr<frame::UpdateCheck> update_;
    std::thread mailer_;
    std::unique_ptr<telemetry::TwAnalytics> analytics_;
    QTimer tmr_AppInformation;
    int informationTag_ = 0;
    bool exiting_ = false;
};

}  // namespace tidora::app
