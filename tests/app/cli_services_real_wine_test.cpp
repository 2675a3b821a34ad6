// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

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
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/icon_bytes.h"
#include "fixtures/sqlite_probe.h"
#include "fixtures/temp_dir.h"
#include "fixtures/test_programs_on_real_wine.h"
#include "platform/winepfx/wine_prefix_machine.h"

namespace tidora::app {
namespace {

using platform::RegRoot;
using platform::RegValue;

const std::string kAppKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TidoraTestApp";
const std::string kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Whether a process of the host runs (a zombie has ended).
bool processRuns(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
        return false;
    }
    const char state = line[line.rfind(')') + 2];
    return state != 'Z' && state != 'X';
}

// The command line of a process, its arguments joined by blanks.
std::string commandLine(long pid) {
    std::string text = testing::readFile("/proc/" + std::to_string(pid) + "/cmdline");
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

// The process ID a text names as "(process N)"; 0 when it names none.
long processNamed(const std::string& text) {
    std::smatch m;
    return std::regex_search(text, m, std::regex("\\(process ([0-9]+)\\)")) ? std::stol(m[1]) : 0;
}

class CliServicesOnRealWine : public testing::TestProgramsOnRealWine {
protected:
    void TearDown() override {
        if (wine_) {
            wine_->run("wineserver -w");
        }
    }
    static CliRun cli(const std::string& arguments) {
        return runCli(arguments + " --prefix '" + wine_->dir() + "'", true, wine_->environment());
    }
    // The tool as a terminal runs it: in a process group of its own (the terminal's foreground
    // group, which Ctrl+C signals), its output and error output together in a file.
    class CliProcess {
    public:
        explicit CliProcess(const std::string& arguments) {
            const std::string command = "exec " + wine_->environment() + TIDORA_CLI_PATH + " " +
                                        arguments + " --prefix '" + wine_->dir() + "' >'" +
                                        (out_ / "out") + "' 2>&1";
            pid_ = fork();
            if (pid_ == 0) {
                setpgid(0, 0);
                execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            setpgid(pid_, pid_);
        }
        CliProcess(const CliProcess&) = delete;
        CliProcess& operator=(const CliProcess&) = delete;
        ~CliProcess() {
            if (pid_ > 0) {
                kill(pid_, SIGKILL);
                finish();
            }
        }
        // Ctrl+C: SIGINT to the whole group.
        void pressCtrlC() const { kill(-pid_, SIGINT); }
        void terminate() const { kill(pid_, SIGTERM); }
        std::string output() const {
            return std::filesystem::exists(out_ / "out") ? testing::readFile(out_ / "out") : "";
        }
        // Whether the output holds the text within a minute.
        bool says(const std::string& text) const {
            for (int i = 0; i < 6000; ++i) {
                if (output().find(text) != std::string::npos) {
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return false;
        }
        // Waits for its end: how it ran.
        CliRun finish() {
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output()};
        }

    private:
        testing::TempDir out_;
        pid_t pid_ = -1;
    };
    static bool waitForFile(const std::string& file) {
        for (int i = 0; i < 6000 && !std::filesystem::exists(file); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::filesystem::exists(file);
    }
    // The tool, which gets Ctrl+C once the file exists.
    static CliRun cliInterruptedOnce(const std::string& arguments, const std::string& file) {
        CliProcess tool(arguments);
        waitForFile(file);
        tool.pressCtrlC();
        return tool.finish();
    }
    // Our own writes, while no program of the prefix runs (the machine refuses them otherwise).
    static void setValue(RegRoot root, const std::string& key, const RegValue& value) {
        std::string error;
        const auto machine = platform::winepfx::WinePrefixMachine::open(wine_->dir(), &error);
        ASSERT_TRUE(machine) << error;
        const platform::OpResult written = machine->setValue(root, key, value);
        ASSERT_TRUE(written) << written.error();
    }
    static void deleteKey(RegRoot root, const std::string& key) {
        std::string error;
        const auto machine = platform::winepfx::WinePrefixMachine::open(wine_->dir(), &error);
        ASSERT_TRUE(machine) << error;
        const platform::OpResult deleted = machine->deleteKeyTree(root, key);
        ASSERT_TRUE(deleted) << deleted.error();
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

    // The real uninstaller, which takes its time: Ctrl+C meanwhile lets it end, saying which one
    // it waits for, and the row goes once the key is gone.
    const CliRun removed =
        cliInterruptedOnce("uninstall TidoraTestApp", unixPath("markers/uninstalling"));
    EXPECT_EQ(removed.exitCode, 0) << removed.out;
    EXPECT_EQ(removed.out, "tidora-cli: waiting for the uninstaller of Tidora Test App (process " +
                               std::to_string(processNamed(removed.out)) +
                               ") to end. Press Ctrl+C again to stop waiting; the uninstaller "
                               "keeps running.\nTidora Test App: removed\n");
    EXPECT_EQ(appRows(), 0);
    EXPECT_FALSE(keyExists(RegRoot::LocalMachine, kAppKey));
    EXPECT_FALSE(std::filesystem::exists(unixPath("Program Files/Tidora Test App/test_app.exe")));
    EXPECT_TRUE(programWithKey("TidoraTestApp").isEmpty());
}

// Ctrl+C lets an uninstaller end, so one that never ends kept the tool waiting forever. The first
// Ctrl+C says which uninstaller the tool waits for; a second one, or SIGTERM, stops waiting: the
// uninstaller runs on and its program stays listed.
TEST_F(CliServicesOnRealWine, AHungUninstallerIsLeftRunningAtASecondCtrlCOrSigterm) {
    const std::string key =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TidoraHungApp";
    setValue(RegRoot::LocalMachine, key, RegValue::fromString("DisplayName", "Tidora Hung App"));
    setValue(RegRoot::LocalMachine, key,
             RegValue::fromString("UninstallString", "\"C:\\setup\\test_uninst.exe\" /hang"));
    const std::string hanging = unixPath("markers/hanging");
    for (const bool bySigterm : {false, true}) {
        SCOPED_TRACE(bySigterm ? "SIGTERM" : "Ctrl+C twice");
        std::filesystem::remove(hanging);
        // Whatever happens, the uninstaller does not outlive the case.
        const struct StopsThePrefixPrograms {
            ~StopsThePrefixPrograms() { wine_->run("wineserver -k"); }
        } stops;
        CliProcess tool("uninstall TidoraHungApp");
        ASSERT_TRUE(waitForFile(hanging)) << tool.output();
        std::string told;
        if (bySigterm) {
            tool.terminate();
        } else {
            tool.pressCtrlC();
            ASSERT_TRUE(tool.says("again")) << tool.output();
            told = tool.output();
            tool.pressCtrlC();
        }
        const CliRun run = tool.finish();
        EXPECT_EQ(run.exitCode, 3) << run.out;
        const long pid = processNamed(run.out);
        ASSERT_GT(pid, 0) << run.out;
        const std::string process = "(process " + std::to_string(pid) + ")";
        if (!bySigterm) {
            EXPECT_EQ(told, "tidora-cli: waiting for the uninstaller of Tidora Hung App " +
                                process +
                                " to end. Press Ctrl+C again to stop waiting; the uninstaller "
                                "keeps running.\n");
        }
        EXPECT_EQ(run.out, told + "Tidora Hung App: stopped waiting; the uninstaller " + process +
                               " still runs, so whether the program is removed is not known\n"
                               "tidora-cli: cancelled\n");
        // The uninstaller itself, not a process that started it.
        EXPECT_TRUE(processRuns(pid)) << run.out;
        EXPECT_NE(commandLine(pid).find("C:\\setup\\test_uninst.exe /hang"), std::string::npos)
            << commandLine(pid);
        // The program stays listed, and the tool runs again while the uninstaller runs on.
        EXPECT_FALSE(programWithKey("TidoraHungApp").isEmpty());
        kill(static_cast<pid_t>(pid), SIGKILL);
    }
    ASSERT_EQ(wine_->run("wineserver -w"), 0);
    deleteKey(RegRoot::LocalMachine, key);
}

// Wine starts a Unix program too, detached, so its uninstaller seemed to end at once. Only a
// Windows program runs: a PE image, a batch file (through cmd), and a bare name as the system
// finds it (Wine's cmd.exe in system32 is the PE stub of a builtin).
TEST_F(CliServicesOnRealWine, OnlyWindowsProgramsRunAsUninstallers) {
    const testing::TempDir host;
    testing::writeFile(unixPath("setup/uninst.bat"), "@exit /b 5\r\n");
    const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    const struct {
        const char* key;
        const char* name;
        std::string command;
    } entries[] = {
        {"TidoraUnixPath", "Tidora Unix Path", "/bin/touch " + host / "unix"},
        {"TidoraDriveZ", "Tidora Drive Z", "Z:\\bin\\touch " + host / "z"},
        {"TidoraBatch", "Tidora Batch", "\"C:\\setup\\uninst.bat\" /S"},
        {"TidoraSystemName", "Tidora System Name", "cmd /c exit 3"},
    };
    std::string keys;
    for (const auto& e : entries) {
        setValue(RegRoot::LocalMachine, uninstall + e.key,
                 RegValue::fromString("DisplayName", e.name));
        setValue(RegRoot::LocalMachine, uninstall + e.key,
                 RegValue::fromString("UninstallString", e.command));
        keys += std::string(" ") + e.key;
    }
    const CliRun run = cli("uninstall" + keys);
    EXPECT_EQ(run.exitCode, 4) << run.out;
    EXPECT_EQ(run.out,
              "Tidora Unix Path: not started (error 193): /bin/touch не является приложением "
              "Win32.\n"
              "Tidora Drive Z: not started (error 193): Z:\\bin\\touch не является приложением "
              "Win32.\n"
              "Tidora Batch: the uninstaller ended (exit code 5) but the program is still "
              "installed\n"
              "Tidora System Name: the uninstaller ended (exit code 3) but the program is still "
              "installed\n");
    ASSERT_EQ(wine_->run("wineserver -w"), 0);
    EXPECT_FALSE(std::filesystem::exists(host / "unix"));
    EXPECT_FALSE(std::filesystem::exists(host / "z"));
    for (const auto& e : entries) {
        EXPECT_FALSE(programWithKey(e.key).isEmpty()) << e.key;
        deleteKey(RegRoot::LocalMachine, uninstall + e.key);
    }
}

// Wine drops trailing dots of a path's names (one of a folder's, all of the last name's) before
// it opens the program: the file checked is the one it opens, and a Unix program reached so is
// refused. The tool runs from the prefix's parent folder with the prefix named relative to it, on
// the command line and in WINEPREFIX, which Wine would refuse as it stands.
TEST_F(CliServicesOnRealWine, TheFileWineOpensIsTheOneCheckedAndARelativePrefixWorks) {
    const testing::TempDir host;
    const std::string script = "#!/bin/sh\ntouch '" + host / "ran" + "'\n";
    const std::string marker =
        testing::readFile(testing::RealWinePrefix::windowsProgramsDir() + "/test_marker.exe");
    const std::pair<const char*, const std::string&> files[] = {
        {"trail/dot.exe.", marker},  {"trail/dot.exe", script}, {"trail/dir./x.exe", marker},
        {"trail/dir/x.exe", script}, {"trail/ok.exe.", script}, {"trail/ok.exe", marker},
    };
    for (const auto& [file, content] : files) {
        testing::writeFile(unixPath(file), content);
        std::filesystem::permissions(unixPath(file), std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
    }
    const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    const std::pair<const char*, const char*> entries[] = {
        {"TidoraDotted", "C:\\trail\\dot.exe. TidoraDotted"},
        {"TidoraFolderDot", "\"C:\\trail\\dir.\\x.exe\" TidoraFolderDot"},
        {"TidoraOk", "C:\\TRAIL\\ok.exe. TidoraOk"},
    };
    for (const auto& [key, command] : entries) {
        setValue(RegRoot::LocalMachine, uninstall + key, RegValue::fromString("DisplayName", key));
        setValue(RegRoot::LocalMachine, uninstall + key,
                 RegValue::fromString("UninstallString", command));
    }
    std::filesystem::remove(unixPath("markers/runs.txt"));
    // The prefix named relative to the current folder, on the command line or in WINEPREFIX.
    const std::filesystem::path prefix(wine_->dir());
    const auto relative = [&](const std::string& arguments, bool inEnvironment) {
        const std::string name = prefix.filename().string();
        return runCli(arguments + (inEnvironment ? "" : " --prefix " + name), true,
                      "cd '" + prefix.parent_path().string() + "' && " + wine_->environment() +
                          (inEnvironment ? "WINEPREFIX=" + name + " " : ""));
    };

    const CliRun run = relative("uninstall TidoraDotted TidoraFolderDot TidoraOk", false);
    EXPECT_EQ(run.exitCode, 4) << run.out;
    EXPECT_EQ(run.out,
              "TidoraDotted: not started (error 193): C:\\trail\\dot.exe. не является приложением "
              "Win32.\n"
              "TidoraFolderDot: not started (error 193): C:\\trail\\dir.\\x.exe не является "
              "приложением Win32.\n"
              "TidoraOk: the uninstaller ended (exit code 0) but the program is still installed\n");
    ASSERT_EQ(wine_->run("wineserver -w"), 0);
    const std::string runs = unixPath("markers/runs.txt");
    EXPECT_EQ(std::filesystem::exists(runs) ? testing::readFile(runs) : "", "TidoraOk\n");
    EXPECT_FALSE(std::filesystem::exists(host / "ran"));
    for (const auto& [key, command] : entries) {
        deleteKey(RegRoot::LocalMachine, uninstall + key);
    }

    // A real uninstaller, whose removal the tool checks through Wine.
    ASSERT_EQ(wine_->run("wine 'C:\\setup\\test_setup.exe'"), 0);
    ASSERT_EQ(wine_->run("wineserver -w"), 0);
    const CliRun removed = relative("uninstall TidoraTestApp", true);
    EXPECT_EQ(removed.exitCode, 0) << removed.out;
    EXPECT_EQ(removed.out, "Tidora Test App: removed\n");
    EXPECT_FALSE(keyExists(RegRoot::LocalMachine, kAppKey));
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
