// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tidora::services {

// What the host's kernel tells of the hardware, read below a root folder ("/" on a real host):
// proc/cpuinfo, proc/meminfo, sys/devices/system/memory, sys/class/drm and the PCI ID list
// (usr/share/misc/pci.ids or usr/share/hwdata/pci.ids).
struct HostFacts {
    QStringList processors;    // one name per physical package, as the system lists processors
    uint64_t memoryBytes = 0;  // installed memory; 0 when unknown
    QStringList displays;      // one name per display adapter
};

HostFacts ReadHostFacts(const QString& root);

}  // namespace tidora::services
