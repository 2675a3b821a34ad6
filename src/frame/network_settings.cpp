// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/network_settings.h"

#include <QRegularExpression>

#include "frame/curl_transfer.h"
#include "frame/settings_store.h"

namespace tidora::frame {

QString ConfiguredHost(const TwiniSettings& ini, const char* key) {
    const QString host = ini.ReadString(kNetworkSection, key, "").trimmed();
    // A name or IPv4 address, or a bracketed IPv6 address, and an optional port.
    static const QRegularExpression valid(QStringLiteral(
        "^([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\])(:[0-9]{1,5})?$"));
    return valid.match(host).hasMatch() ? host : QString();
}

QString ConfiguredHttpsUrl(const TwiniSettings& ini, const char* key) {
    const QString url = ini.ReadString(kNetworkSection, key, "").trimmed();
    return IsHttpsUrl(url.toStdString()) && !url.contains(QLatin1Char(' ')) ? url : QString();
}

}  // namespace tidora::frame
