// tidora-bench-registry-clean: the cleaning of 500 stale App Paths entries in a system.reg of a
// fresh prefix's size (about 1.7 MB), against the analysis that finds them: how many times a
// hive file is written while the item cleans (the goal: once per touched hive), and the time of
// the cleaning (backup, deletion, save, row marks) over that of the analysis (goal: at most 3).
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tidora::testing::TempDir tmp;
    tidora::testing::PrefixBuilder b(tmp / "prefix");
    buildPrefix(b);
    const size_t hiveBytes = tidora::testing::readFile(b.prefixDir() + "/system.reg").size();
    const auto machine = b.openMachine();
    tidora::catalog::SetCatalogOS(*machine);

    tidora::testing::RecordingDialogs dialogs;
    tidora::stores::TBasedata_DM db(dialogs);
    db.connectToSQLite(1, QString::fromStdString(tmp / "work.wcd"), false);
    tidora::stores::TRegistryBackups backups(QString::fromStdString(tmp / "backups"), 30);
    tidora::engine::TCleanCollectData run;
    run.cBackupRegistry = [&] {
        return tidora::engine::BackupRegistryRows(*machine, db, {106}, &backups,
                                                  &run.cRegistryBackupName);
    };
    tidora::engine::TRegCleanItem item(*machine, nullptr, 2, 1, 106, "RegAppPaths");
    item.pCollectdata = &run;
    item.DataConnectionRef = &db;

    // The first analysis warms the caches; the second is the one measured.
    item.AnalysisRun(0);
    auto start = Clock::now();
    item.AnalysisRun(0);
    const double analysis = millisecondsSince(start);
    const int64_t found = item.RealCount();

    const unsigned long long writesBefore = machine->hiveWrites();
    start = Clock::now();
    item.Run(0);
    const double cleaning = millisecondsSince(start);
    const unsigned long long writes = machine->hiveWrites() - writesBefore;
    const bool allGone =
        machine->subkeyNames(tidora::platform::RegRoot::LocalMachine, kAppPaths.substr(5))->empty();

    std::printf("registry cleaning: %lld stale App Paths entries in a %.2f MB system.reg\n",
                static_cast<long long>(found), static_cast<double>(hiveBytes) / 1e6);
    std::printf(
        "  analysis %.1f ms, cleaning %.1f ms (backup %s, all gone: %s): ratio %.2f "
        "(goal <= 3)\n",
        analysis, cleaning, run.cRegistryBackupName.toStdString().c_str(), allGone ? "yes" : "NO",
        cleaning / analysis);
    std::printf("  hive writes while the item cleaned: %llu for 1 touched hive (goal <= 1)\n",
                writes);
    return found == kStaleEntries && allGone && writes <= 1 ? 0 : 1;
}
