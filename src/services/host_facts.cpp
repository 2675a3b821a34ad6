// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/host_facts.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <map>

namespace tidora::services {
namespace {

// Caps what readText takes from one file at 16 << 20 bytes (16 MiB); anything past that is dropped
// before UTF-8 decoding.
constexpr qint64 kMaxTextBytes = 16 << 20;

// Returns the whole text of a file, or an empty string when it cannot be opened, so every caller
// treats a missing file like an empty one.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.read(kMaxTextBytes));
}

// Walks cpuinfo record by record (a blank line ends each record) and keeps the first name seen for
// each physical id, ordered by std::map's key sort. Records without a physical id share the empty
// key, so a system that lists none gives a single name: two cores, both "model name: X" and
// neither with a physical id, give ["X"].
QStringList processorNames(const QString& root) {
    // Logical processors of one physical package share its "physical id".
    std::map<QString, QString> packages;
    QString name;
    QString package;
    // Ends one record: stores its name only for a package not yet seen, then clears both values so
    // nothing carries into the next record.
    const auto flush = [&] {
        if (!name.isEmpty() && !packages.count(package)) {
            packages[package] = name;
        }
        name.clear();
        package.clear();
    };
    for (const QString& line : readText(root + "/proc/cpuinfo").split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) {
            flush();
            continue;
        }
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            continue;
        }
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        // "Processor" is taken only while no name is set, so a "model name" that comes later in
        // the same record still replaces it.
        if (key == QLatin1String("model name") ||
            (key == QLatin1String("Processor") && name.isEmpty())) {
            name = value;
        } else if (key == QLatin1String("physical id")) {
            package = value;
        }
    }
    // The last record may not end with a blank line, so it is stored here.
    flush();
    QStringList names;
    for (const auto& [id, n] : packages) {
        names.append(n);
    }
    return names;
}

// Sums the online memory blocks. It falls back to MemTotal when the block size cannot be read or
// no block is online, and returns 0 when neither source gives a value.
uint64_t installedMemory(const QString& root) {
    // Memory blocks count what is installed; MemTotal leaves out what the kernel keeps.
    const QString blocks = root + "/sys/devices/system/memory";
    bool ok = false;
    // block_size_bytes holds hexadecimal without 0x: "8000000" is 134217728 bytes, so 16 online
    // blocks give 2 GiB.
    const uint64_t blockSize =
        readText(blocks + "/block_size_bytes").trimmed().toULongLong(&ok, 16);
    if (ok && blockSize > 0) {
        uint64_t online = 0;
        for (const QString& entry :
             QDir(blocks).entryList({QStringLiteral("memory*")}, QDir::Dirs)) {
            if (readText(blocks + "/" + entry + "/state").trimmed() == QLatin1String("online")) {
                online += blockSize;
            }
        }
        if (online > 0) {
            return online;
        }
    }
    // "MemTotal:   16318480 kB" simplifies to three words; the second times 1024 gives 16710123520
    // bytes.
    for (const QString& line : readText(root + "/proc/meminfo").split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("MemTotal:"))) {
            const QStringList parts = line.simplified().split(QLatin1Char(' '));
            return parts.size() >= 2 ? parts[1].toULongLong() * 1024 : 0;
        }
    }
    return 0;
}

// The vendor and device names of the PCI ID list.
QString pciName(const QString& root, const QString& vendor, const QString& device) {
    // Uses the first of the two list paths that yields any text. With neither, the loop finds
    // nothing and the fallback names the bare numbers.
    QString list;
    for (const char* path : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
        list = readText(root + QLatin1String(path));
        if (!list.isEmpty()) {
            break;
        }
    }
    QString vendorName;
    bool inVendor = false;
    QTextStream lines(&list);
    QString line;
    while (lines.readLineInto(&line)) {
        if (line.startsWith(QLatin1Char('#')) || line.isEmpty()) {
            continue;
        }
        // An unindented line starts a vendor ("10de  Name"). Once the wanted vendor's block has
        // been read, the next vendor line ends the search. One-tab lines are that vendor's
        // devices; two-tab lines are subsystems and are skipped.
        if (!line.startsWith(QLatin1Char('\t'))) {
            if (inVendor) {
                break;
            }
            inVendor = line.startsWith(vendor + QLatin1Char(' '));
            vendorName = inVendor ? line.mid(vendor.size()).trimmed() : QString();
        } else if (inVendor && !line.startsWith(QLatin1String("\t\t")) &&
                   line.mid(1).startsWith(device + QLatin1Char(' '))) {
            return vendorName + QLatin1Char(' ') + line.mid(1 + device.size()).trimmed();
        }
    }
    // Without a matching device line, this gives "Name device 1b80" when the vendor was found, and
    // "PCI 10de:1b80" otherwise.
    return vendorName.isEmpty() ? QStringLiteral("PCI %1:%2").arg(vendor, device)
                                : vendorName + QStringLiteral(" device %1").arg(device);
}

// Gives one name per card folder in sys/class/drm: the PCI list name when the device folder gives
// vendor and device IDs, else the DRIVER= value of its uevent.
QStringList displayNames(const QString& root) {
    const QString drm = root + "/sys/class/drm";
    QStringList names;
    for (const QString& card : QDir(drm).entryList({QStringLiteral("card*")}, QDir::Dirs)) {
        if (card.contains(QLatin1Char('-'))) {
            continue;  // a connector of a card
        }
        const QString device = drm + "/" + card + "/device";
        // Sysfs gives "0x10de"; the prefix is removed here and the case lowered below, to match
        // the list's lowercase hex.
        const QString vendor = readText(device + "/vendor").trimmed().remove(QStringLiteral("0x"));
        const QString id = readText(device + "/device").trimmed().remove(QStringLiteral("0x"));
        if (!vendor.isEmpty() && !id.isEmpty()) {
            names.append(pciName(root, vendor.toLower(), id.toLower()));
            continue;
        }
        // A device without PCI IDs is named by its driver instead; mid(7) drops the "DRIVER="
        // prefix.
        for (const QString& line : readText(device + "/uevent").split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("DRIVER="))) {
                names.append(line.mid(7).trimmed());
            }
        }
    }
    return names;
}

}  // namespace

HostFacts ReadHostFacts(const QString& root) {
    return {processorNames(root), installedMemory(root), displayNames(root)};
}

}  // namespace tidora::services
