// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// tidora-bench-registry-clean: the cleaning of 500 stale App Paths entries in a system.reg of a
// fresh prefix's size (about 1.7 MB), against the analysis that finds them: how many times a
// hive file is written while the item cleans (the goal: once per touched hive), and the time of
// the cleaning (backup, deletion, save, row marks) over that of the analysis (goal: at most 3),
// in the median of several rounds.
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/catalog_items.h"
#include "engine/reg_clean_item.h"
#include "engine/registry_rows_backup.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/temp_dir.h"
#include "stores/registry_backups.h"
#include "stores/working_database.h"

namespace {

using Clock = std::chrono::steady_clock;
using tidora::platform::RegValue;

constexpr int kStaleEntries = 500;
// Each round cleans its own copy of the prefix; the median round is reported.
constexpr int kRounds = 9;
constexpr size_t kFreshSystemRegBytes = 1700 * 1000;
const std::string kAppPaths = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The stale entries, then class registrations like those of a fresh prefix up to its size.
void buildPrefix(tidora::testing::PrefixBuilder& b) {
    b.fresh();
    for (int i = 0; i < kStaleEntries; ++i) {
        const std::string key = kAppPaths + "\\gone" + std::to_string(i) + ".exe";
        b.value(key, RegValue::fromString("", "C:\\gone\\gone" + std::to_string(i) + ".exe"));
        b.value(key, RegValue::fromString("Path", "C:\\gone"));
    }
    b.write();
    for (int i = 0;
         tidora::testing::readFile(b.prefixDir() + "/system.reg").size() < kFreshSystemRegBytes;
         ++i) {
        for (int k = 0; k < 500; ++k, ++i) {
            char guid[40];
            std::snprintf(guid, sizeof guid, "{%08X-0000-4000-8000-%012X}", i, i * 7);
            const std::string clsid = "HKLM\\Software\\Classes\\CLSID\\" + std::string(guid);
            b.value(clsid, RegValue::fromString("", "Component " + std::to_string(i)));
            b.value(clsid + "\\InprocServer32",
                    RegValue::fromString(
                        "", "C:\\windows\\system32\\comp" + std::to_string(i) + ".dll"));
            b.value(clsid + "\\InprocServer32", RegValue::fromString("ThreadingModel", "Both"));
        }
        b.write();
    }
}

struct Round {
    double analysis = 0;
    double cleaning = 0;
    int64_t found = 0;
    unsigned long long hiveWrites = 0;
    bool allGone = false;
    double ratio() const { return cleaning / analysis; }
};

// One analysis and cleaning on a copy of the prefix, with a database and backup folder of its own.
Round measureRound(const std::string& dir, const std::string& wineFontFolder) {
    std::string error;
    tidora::platform::winepfx::WinePrefixOptions options;
    options.wineFontFolders = {wineFontFolder};
    const auto machine =
        tidora::platform::winepfx::WinePrefixMachine::open(dir + "/prefix", &error, options);
    if (!machine) {
        throw std::runtime_error("the prefix does not open: " + error);
    }
    tidora::catalog::SetCatalogOS(*machine);

    tidora::testing::RecordingDialogs dialogs;
    tidora::stores::TBasedata_DM db(dialogs);
    db.connectToSQLite(1, QString::fromStdString(dir + "/work.wcd"), false);
    tidora::stores::RegistryBackups backups(QString::fromStdString(dir + "/backups"), 30);
    tidora::engine::TCleanCollectData run;
    run.cBackupRegistry = [&] {
        return tidora::engine::BackupRegistryRows(*machine, db, {106}, &backups,
                                                  &run.cRegistryBackupName);
    };
    tidora::engine::TRegCleanItem item(*machine, nullptr, 2, 1, 106, "RegAppPaths");
    item.pCollectdata = &run;
    item.DataConnectionRef = &db;

    Round round;
    // The first analysis warms the caches; the second is the one measured.
    item.AnalysisRun(0);
    auto start = Clock::now();
    item.AnalysisRun(0);
    round.analysis = millisecondsSince(start);
    round.found = item.RealCount();

    const unsigned long long writesBefore = machine->hiveWrites();
    start = Clock::now();
    item.Run(0);
    round.cleaning = millisecondsSince(start);
    round.hiveWrites = machine->hiveWrites() - writesBefore;
    round.allGone =
        machine->subkeyNames(tidora::platform::RegRoot::LocalMachine, kAppPaths.substr(5))->empty();
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tidora::testing::TempDir tmp;
    tidora::testing::PrefixBuilder b(tmp / "prefix");
    buildPrefix(b);
    const size_t hiveBytes = tidora::testing::readFile(b.prefixDir() + "/system.reg").size();

    std::vector<Round> rounds;
    for (int i = 0; i < kRounds; ++i) {
        const std::string dir = tmp / ("round" + std::to_string(i));
        std::filesystem::create_directory(dir);
        std::filesystem::copy(b.prefixDir(), dir + "/prefix",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::copy_symlinks);
        rounds.push_back(measureRound(dir, b.wineFontFolder()));
        if (rounds.back().found != kStaleEntries || !rounds.back().allGone ||
            rounds.back().hiveWrites > 1) {
            std::fprintf(stderr, "round %d: %lld found, all gone: %s, %llu hive writes\n", i,
                         static_cast<long long>(rounds.back().found),
                         rounds.back().allGone ? "yes" : "no", rounds.back().hiveWrites);
            return 1;
        }
        std::filesystem::remove_all(dir);
    }
    std::sort(rounds.begin(), rounds.end(),
              [](const Round& a, const Round& c) { return a.ratio() < c.ratio(); });
    const Round& median = rounds[rounds.size() / 2];
    std::printf(
        "registry cleaning: %d stale App Paths entries in a %.2f MB system.reg, %d rounds\n",
        kStaleEntries, static_cast<double>(hiveBytes) / 1e6, kRounds);
    std::printf(
        "  median round: analysis %.1f ms, cleaning %.1f ms (backup, deletion, save): "
        "ratio %.2f (goal <= 3; rounds from %.2f to %.2f)\n",
        median.analysis, median.cleaning, median.ratio(), rounds.front().ratio(),
        rounds.back().ratio());
    std::printf("  hive writes while the item cleaned: %llu for 1 touched hive (goal <= 1)\n",
                median.hiveWrites);
    return 0;
}
