// tidora-cli's programs, uninstall and autorun against a prefix that real Wine made, with the
// Windows test programs run under wine as a user would run them. Needs Wine and mingw-w64 (CI
// installs both); skips where either is absent. The cases share one prefix: ctest runs the
// suite as one test (tests/CMakeLists.txt), since wineboot --init takes seconds.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QJsonArray>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/icon_bytes.h"
#include "fixtures/real_wine_prefix.h"
#include "fixtures/sqlite_probe.h"
#include "fixtures/temp_dir.h"
#include "platform/winepfx/wine_prefix_machine.h"

namespace tidora::app {
namespace {

using platform::RegRoot;
using platform::RegValue;

const std::string kAppKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TidoraTestApp";
const std::string kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class CliServicesOnRealWine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!winPrograms().empty() && testing::RealWinePrefix::wineInstalled()) {
            wine_ = std::make_unique<testing::RealWinePrefix>();
            booted_ = wine_->init();
            // Where a user would have downloaded the programs.
            std::filesystem::create_directories(unixPath("setup"));
            for (const char* program :
                 {"test_setup.exe", "test_uninst.exe", "test_app.exe", "test_marker.exe"}) {
                std::filesystem::copy_file(winPrograms() + "/" + program,
                                           unixPath("setup/") + program);
            }
        }
    }
    static void TearDownTestSuite() { wine_.reset(); }

    void SetUp() override {
        if (winPrograms().empty()) {
            GTEST_SKIP() << "mingw-w64 is not installed (apt-get install gcc-mingw-w64-x86-64 "
                            "binutils-mingw-w64-x86-64); skipped";
        }
        if (!wine_) {
            GTEST_SKIP() << "Wine is not installed (apt-get install wine wine64); skipped";
        }
        ASSERT_TRUE(booted_) << "wineboot --init failed";
    }
    void TearDown() override {
        if (wine_) {
            wine_->run("wineserver -w");
        }
    }

    static std::string winPrograms() {
#ifdef TIDORA_WINPROGS_DIR
        return TIDORA_WINPROGS_DIR;
#else
        return {};
#endif
    }
    // A path below drive_c.
    static std::string unixPath(const std::string& relative) {
        return wine_->dir() + "/drive_c/" + relative;
    }
    static CliRun cli(const std::string& arguments) {
        return runCli(arguments + " --prefix '" + wine_->dir() + "'", true, wine_->environment());
    }
    // The tool as a terminal runs it, in a process group of its own, which gets SIGINT (as from
    // Ctrl+C) once the file exists.
    static CliRun cliInterruptedOnce(const std::string& arguments, const std::string& file) {
        const testing::TempDir out;
        const std::string command = "exec " + wine_->environment() + TIDORA_CLI_PATH + " " +
                                    arguments + " --prefix '" + wine_->dir() + "' >'" +
                                    (out / "out") + "' 2>&1";
        const pid_t pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(pid, pid);
        for (int i = 0; i < 6000 && !std::filesystem::exists(file); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(-pid, SIGINT);
        int status = 0;
        waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::readFile(out / "out")};
    }
    // Our own writes, while no program of the prefix runs (the machine refuses them otherwise).
    static void setValue(RegRoot root, const std::string& key, const RegValue& value) {
        std::string error;
        const auto machine = platform::winepfx::WinePrefixMachine::open(wine_->dir(), &error);
        ASSERT_TRUE(machine) << error;
        const platform::OpResult written = machine->setValue(root, key, value);
        ASSERT_TRUE(written) << written.error();
    }
    static bool keyExists(RegRoot root, const std::string& key) {
        std::string error;
        const auto machine = platform::winepfx::WinePrefixMachine::open(wine_->dir(), &error);
        return machine && machine->keyExists(root, key);
    }
    static QJsonObject programWithKey(const QString& key) {
        for (const QJsonValue& p : parseJson(cli("programs --json")).value("programs").toArray()) {
            if (p.toObject().value("key").toString() == key) {
                return p.toObject();
            }
        }
        return {};
    }
    // The test application's rows in the working database the last run of the tool left.
    static long long appRows() {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(unixPath("users"))) {
            if (entry.path().extension() == ".wcd") {
                return testing::queryOwnConnection(
                           entry.path(),
                           "select count(*) from Programs_T where ProgName = 'Tidora Test App'")
                    .value_or(-1);
            }
        }
        return -1;
    }

    static inline std::unique_ptr<testing::RealWinePrefix> wine_;
    static inline bool booted_ = false;
};

TEST_F(CliServicesOnRealWine, InstalledProgramIsListedAndLeavesOnlyWithItsUninstallKey) {
    ASSERT_EQ(wine_->run("wine 'C:\\setup\\test_setup.exe'"), 0);
    ASSERT_EQ(wine_->run("wineserver -w"), 0);

    const QJsonObject app = programWithKey("TidoraTestApp");
    ASSERT_FALSE(app.isEmpty()) << cli("programs").out;
    EXPECT_EQ(app.value("name").toString(), "Tidora Test App");
    EXPECT_EQ(app.value("version").toString(), "1.2.3");
    EXPECT_EQ(app.value("publisher").toString(), "Tidora Testers");
    EXPECT_EQ(app.value("size").toInt(), 1234);
    EXPECT_EQ(app.value("sizeText").toString(), "1.2 Mb");
    // The icon of the installed program's own file, read through its quoted DisplayIcon.
    EXPECT_TRUE(app.value("ownIcon").toBool());
    const QImage icon =
        QImage::fromData(QByteArray::fromBase64(app.value("icon").toString().toLatin1()), "PNG")
            .convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    for (const auto& [x, y] : {std::pair{5, 1}, {17, 9}, {31, 31}}) {
        const auto want = testing::bitmapPixel(32, x, y);
        EXPECT_EQ(icon.pixelColor(x, y), QColor(want[0], want[1], want[2], want[3]))
            << x << "," << y;
    }

    // An uninstaller that ends without removing anything (the user cancelled it): the program
    // and its row stay.
    const std::string uninstaller = "\"C:\\Program Files\\Tidora Test App\\test_uninst.exe\"";
    setValue(RegRoot::LocalMachine, kAppKey,
             RegValue::fromString("UninstallString", uninstaller + " /keep"));
    const CliRun kept = cli("uninstall TidoraTestApp");
    EXPECT_EQ(kept.exitCode, 4) << kept.out;
    EXPECT_EQ(kept.out,
              "Tidora Test App: the uninstaller ended (exit code 1) but the program is still "
              "installed\n");
    EXPECT_EQ(appRows(), 1);

    // From here the command is as many installers write it, which wine alone would not find.
    setValue(RegRoot::LocalMachine, kAppKey,
             RegValue::fromString("UninstallString",
                                  "\"%ProgramFiles%\\Tidora Test App\\test_uninst.exe\"",
                                  platform::RegType::ExpandSz));

    // Without its uninstaller nothing is started: error 2.
    const std::string installed = unixPath("Program Files/Tidora Test App/test_uninst.exe");
    std::filesystem::rename(installed, installed + ".away");
    const CliRun missing = cli("uninstall TidoraTestApp");
    std::filesystem::rename(installed + ".away", installed);
    EXPECT_EQ(missing.exitCode, 4) << missing.out;
    EXPECT_EQ(missing.out,
              "Tidora Test App: not started (error 2): Не удается найти указанный файл.\n");
    EXPECT_EQ(appRows(), 1);

    // The real uninstaller, which takes its time: Ctrl+C meanwhile lets it end, and the row goes
    // once the key is gone.
    const CliRun removed =
        cliInterruptedOnce("uninstall TidoraTestApp", unixPath("markers/uninstalling"));
    EXPECT_EQ(removed.exitCode, 0) << removed.out;
    EXPECT_EQ(removed.out, "Tidora Test App: removed\n");
    EXPECT_EQ(appRows(), 0);
    EXPECT_FALSE(keyExists(RegRoot::LocalMachine, kAppKey));
    EXPECT_FALSE(std::filesystem::exists(unixPath("Program Files/Tidora Test App/test_app.exe")));
    EXPECT_TRUE(programWithKey("TidoraTestApp").isEmpty());
}

// Wine starts the Run entries at wineboot; each writes its name into the marker file.
TEST_F(CliServicesOnRealWine, RunEntriesSwitchedOffDoNotRunAtWinebootAndRunAgainWhenOn) {
    const struct {
        RegRoot root;
        const char* name;
    } entries[] = {{RegRoot::CurrentUser, "TidoraMarkerUser"},
                   {RegRoot::LocalMachine, "TidoraMarkerMachine"}};
    std::vector<std::string> all;
    for (const auto& e : entries) {
        setValue(e.root, kRunKey,
                 RegValue::fromString(e.name, std::string("C:\\setup\\test_marker.exe ") + e.name));
        all.push_back(e.name);
    }
    std::sort(all.begin(), all.end());
    const auto boot = [] {
        const std::string markers = unixPath("markers/runs.txt");
        std::filesystem::remove(markers);
        EXPECT_EQ(wine_->run("wineboot"), 0);
        EXPECT_EQ(wine_->run("wineserver -w"), 0);
        std::vector<std::string> ran;
        if (std::filesystem::exists(markers)) {
            const QString text = QString::fromStdString(testing::readFile(markers));
            for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
                ran.push_back(line.trimmed().toStdString());
            }
        }
        std::sort(ran.begin(), ran.end());
        return ran;
    };
    ASSERT_EQ(boot(), all);

    for (const auto& e : entries) {
        const CliRun off = cli(std::string("autorun off ") + e.name);
        EXPECT_EQ(off.exitCode, 0) << off.out;
    }
    EXPECT_EQ(boot(), std::vector<std::string>{});

    for (const auto& e : entries) {
        const CliRun on = cli(std::string("autorun on ") + e.name);
        EXPECT_EQ(on.exitCode, 0) << on.out;
    }
    EXPECT_EQ(boot(), all);
}

}  // namespace
}  // namespace tidora::app
