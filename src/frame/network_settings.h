// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tidora::frame {

class TwiniSettings;

// Where the program may send anything. None has a default: without a value nothing is sent.
inline constexpr char kNetworkSection[] = "NETWORK";
// Host (and port) of the bug-report service's page "breports.html", fetched over https.
inline constexpr char kReportHostKey[] = "REPORT_HOST";
// Host (and port) of the update server and the offer site, over https.
inline constexpr char kUpdateHostKey[] = "UPDATE_HOST";
// The https address usage events are posted to.
inline constexpr char kAnalyticsUrlKey[] = "ANALYTICS_URL";
// The user's answer to the question whether usage events may be sent: 1 yes, 0 no; absent until
// asked.
inline constexpr char kAnalyticsConsentKey[] = "ANALYTICS_CONSENT";

// The host stored under the key when it is a plain host name or address with an optional port;
// empty otherwise (absent, or anything that could change the address's path or scheme).
QString ConfiguredHost(const TwiniSettings& ini, const char* key);
// The https address stored under the key; empty when absent or not an https address.
QString ConfiguredHttpsUrl(const TwiniSettings& ini, const char* key);

}  // namespace tidora::frame
