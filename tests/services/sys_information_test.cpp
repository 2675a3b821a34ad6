// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QThread>

#include "fixtures/qstring_print.h"
#include "fixtures/scoped_default_locale.h"
#include "services/services_fixture.h"
#include "services/sys_information.h"

namespace tidora::services {
namespace {

using platform::RegValue;

// Four processors on two physical ids with two model names. The expected text holds each distinct
// name once, in order, so the four entries collapse to two.
const char kCpuInfo[] =
    "processor\t: 0\nmodel name\t: Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz\nphysical id\t: 0\n\n"
    "processor\t: 1\nmodel name\t: Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz\nphysical id\t: 0\n\n"
    "processor\t: 2\nmodel name\t: Intel(R) Xeon(R) CPU E5-2690 v4 @ 2.60GHz\nphysical id\t: 1\n\n"
    "processor\t: 3\nmodel name\t: Intel(R) Xeon(R) CPU E5-2690 v4 @ 2.60GHz\nphysical id\t: 1\n\n";

// A host as the kernel shows it, below a folder of the test.
class SysInformation : public PrefixAndDatabase {
protected:
    // With memoryBlocks false, no sysfs memory blocks exist, and the size has to come from
    // MemTotal in meminfo.
    void host(bool memoryBlocks) {
        testing::writeFile(root("proc/cpuinfo"), kCpuInfo);
        testing::writeFile(root("proc/meminfo"), "MemTotal:       8039828 kB\nMemFree: 1 kB\n");
        if (memoryBlocks) {
            // 8 GiB online in 128 MiB blocks, and one block offline.
            testing::writeFile(root("sys/devices/system/memory/block_size_bytes"), "8000000\n");
            // i runs from 0 to 64, so 65 blocks are written. The last one is offline and must not
            // be counted, or the total would exceed 8 GiB.
            for (int i = 0; i <= 64; ++i) {
                testing::writeFile(
                    root("sys/devices/system/memory/memory" + std::to_string(i) + "/state"),
                    i == 64 ? "offline\n" : "online\n");
            }
        }
        // Card0 gets ids to look up in pci.ids. card0-HDMI-A-1 is a connector entry rather than a
        // card. Card1 has only a driver line, and the expected text ends with its driver name.
        testing::writeFile(root("sys/class/drm/card0/device/vendor"), "0x10de\n");
        testing::writeFile(root("sys/class/drm/card0/device/device"), "0x1c03\n");
        testing::writeFile(root("sys/class/drm/card0-HDMI-A-1/status"), "connected\n");
        testing::writeFile(root("sys/class/drm/card1/device/uevent"), "DRIVER=simpledrm\n");
        // The table holds a comment line, a neighbouring device, a subsystem line under 1c03 and a
        // following vendor. The expected name shows that the exact device line is taken and the
        // subsystem line is ignored.
        testing::writeFile(root("usr/share/misc/pci.ids"),
                           "# comment\n10de  NVIDIA Corporation\n\t1c02  GP106 [GeForce GTX 1060 "
                           "3GB]\n\t1c03  GP106 [GeForce GTX 1060 6GB]\n\t\t1043 85ac  Subsystem\n"
                           "10df  Emulex Corporation\n");
    }
    // Every host path lies under tmp/host/; with no argument the host folder itself is returned
    // and passed as the root.
    std::string root(const std::string& relative = "") const { return tmp / ("host/" + relative); }
};

TEST_F(SysInformation, SystemFromTheMachineHardwareFromTheHost) {
    host(true);
    openMachine();
    // Even under a Russian default locale the expected size keeps a dot, so the number formatting
    // does not follow the default locale.
    const testing::ScopedDefaultLocale russian{QLocale(QLocale::Russian, QLocale::Russia)};
    TwSysInformation info(*machine, QString::fromStdString(root()));
    EXPECT_EQ(info.GetInfo(1), 0);
    EXPECT_EQ(info.aInfo[0], "Microsoft Windows 7");
    EXPECT_EQ(info.aInfo[1], "6.1.7601");
    EXPECT_EQ(info.aInfo[2], "64-bit");
    EXPECT_EQ(info.aInfo[3], "Service Pack 1");
    EXPECT_EQ(info.aInfo[5],
              " Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz Intel(R) Xeon(R) CPU "
              "E5-2690 v4 @ 2.60GHz");
    EXPECT_EQ(info.aInfo[8], "8.00Gb");
    EXPECT_EQ(info.aInfo[10], " NVIDIA Corporation GP106 [GeForce GTX 1060 6GB] simpledrm");
    EXPECT_EQ(info.GetInfoString(1), "Microsoft Windows 7, 6.1.7601, 64-bit, Service Pack 1");
    EXPECT_EQ(info.GetInfoString(2),
              "Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz Intel(R) Xeon(R) CPU E5-2690 v4 @ "
              "2.60GHz, 8.00Gb, NVIDIA Corporation GP106 [GeForce GTX 1060 6GB] simpledrm");
    EXPECT_EQ(info.GetInfoString(0), info.GetInfoString(1) + ", " + info.GetInfoString(2));
    EXPECT_EQ(info.GetInfoString(3), "");
}

TEST_F(SysInformation, FallsBackToMemTotalAndToleratesAnEmptyHost) {
    host(false);
    b.windowsVersion(10, 0, 19045, "Windows 10 Pro");
    openMachine();
    TwSysInformation info(*machine, QString::fromStdString(root()));
    info.GetInfo(0);
    // Without blocks, MemTotal is used: 8039828 kB / 1048576 ≈ 7.667, rounded to "7.67Gb".
    EXPECT_EQ(info.aInfo[8], "7.67Gb");
    EXPECT_EQ(info.aInfo[3], "");
    EXPECT_EQ(info.aInfo[1], "10.0.19045");

    // A host folder that does not exist still yields 0 from GetInfo, and an empty hardware string.
    TwSysInformation nothing(*machine, QString::fromStdString(tmp / "no-such-host"));
    EXPECT_EQ(nothing.GetInfo(0), 0);
    EXPECT_EQ(nothing.GetInfoString(2), "");
}

TEST_F(SysInformation, TheThreadHandsItsResultToTheMainThread) {
    host(true);
    openMachine();
    TwSysInformation info(*machine, QString::fromStdString(root()));
    int calls = 0;
    bool onMain = false;
    // Each delivery adds its argument to calls and records whether it ran on the application's
    // main thread.
    info.BackInfoProc = [&](int32_t rg) {
        calls += rg;
        onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
    };
    info.trGetInfo(1);
    info.trGetInfo(1);  // waits for the first collection before starting again
    // Both collections pass 1, so calls reaching 2 means both were delivered; runUntil fails after
    // a minute.
    ASSERT_TRUE(runUntil([&] { return calls == 2; }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(info.aInfo[8], "8.00Gb");

    // Gone before its result arrives: nothing is delivered to a collector that no longer exists.
    auto early = std::make_unique<TwSysInformation>(*machine, QString::fromStdString(root()),
                                                    [&](int32_t) { ++calls; });
    early->trGetInfo(1);
    // Destroyed before any event is processed, so its pending result must be dropped and calls
    // stays at 2.
    early.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace tidora::services
