// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/sys_information.h"

#include <QMetaObject>

#include "services/host_facts.h"

namespace tidora::services {

// receiver_ is created on the constructing thread, and trGetInfo's queued hand-over runs on that
// object's thread.
TwSysInformation::TwSysInformation(const platform::Machine& machine, QString hostRoot,
                                   TwBackInfoProc aBkInfoproc)
    : BackInfoProc(std::move(aBkInfoproc)),
      machine_(machine),
      hostRoot_(std::move(hostRoot)),
      receiver_(std::make_unique<QObject>()) {}

TwSysInformation::~TwSysInformation() {
    // The callback is cleared first, so any hand-over still queued raises nothing.
    BackInfoProc = nullptr;
    if (FProcessThread.joinable()) {
        FProcessThread.join();
    }
    // Drops a hand-over still queued.
    receiver_.reset();
}

std::array<QString, 11> TwSysInformation::collect() const {
    std::array<QString, 11> info;
    const platform::WindowsVersion version = machine_.windowsVersion();
    info[0] = QString::fromStdString(version.productName);
    // The version text stays empty when the machine reports no major version.
    if (version.major > 0) {
        info[1] =
            QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.build);
    }
    info[2] = machine_.is64Bit() ? QStringLiteral("64-bit") : QStringLiteral("32-bit");
    const auto servicePack =
        machine_.value(platform::RegRoot::LocalMachine,
                       "Software\\Microsoft\\Windows NT\\CurrentVersion", "CSDVersion");
    if (servicePack && servicePack->isString()) {
        info[3] = QString::fromStdString(servicePack->text());
    }
    const HostFacts host = ReadHostFacts(hostRoot_);
    // Each name gets a leading space, which GetInfoString trims away.
    for (const QString& name : host.processors) {
        info[5] += QLatin1Char(' ') + name;
    }
    if (host.memoryBytes > 0) {
        // A point, whatever the locale.
        info[8] = QString::number(static_cast<double>(host.memoryBytes) / 1073741824.0, 'f', 2) +
                  QStringLiteral("Gb");
    }
    for (const QString& name : host.displays) {
        info[10] += QLatin1Char(' ') + name;
    }
    return info;
}

int32_t TwSysInformation::GetInfo(int32_t) {
    aInfo = collect();
    const bool any =
        !aInfo[0].isEmpty() || !aInfo[5].isEmpty() || !aInfo[8].isEmpty() || !aInfo[10].isEmpty();
    return any ? 0 : 1;
}

bool TwSysInformation::trGetInfo(int32_t) {
    // Joining here blocks the caller until the previous collection has ended.
    if (FProcessThread.joinable()) {
        FProcessThread.join();
    }
    QObject* receiver = receiver_.get();
    FProcessThread = std::thread([this, receiver] {
        const std::array<QString, 11> info = collect();
        QMetaObject::invokeMethod(
            receiver,
            [this, info] {
                aInfo = info;
                if (BackInfoProc) {
                    BackInfoProc(1);
                }
            },
            Qt::QueuedConnection);
    });
    return false;
}

QString TwSysInformation::GetInfoString(int32_t agetRg) const {
    // Slots that are empty or blank are skipped, so no separators are doubled. With only slots 0
    // and 2 filled, range 1 gives "name, 64-bit".
    size_t first = 0;
    size_t last = 0;
    switch (agetRg) {
        case 0:
            last = 10;
            break;
        case 1:
            last = 4;
            break;
        case 2:
            first = 5;
            last = 10;
            break;
        default:
            return {};
    }
    QStringList parts;
    for (size_t i = first; i <= last; ++i) {
        if (!aInfo[i].trimmed().isEmpty()) {
            parts.append(aInfo[i].trimmed());
        }
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace tidora::services
