// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/app_environment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <filesystem>

#include <gtest/gtest.h>

#include "diagnostics/app_log.h"
#include "fixtures/core_application.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"
#include "platform/winepfx/wine_prefix_machine.h"

namespace tidora::frame {
namespace {

// The cases show that an install or uninstall argument matches in any letter case and may start
// with one '/' or '-'. A word inside a longer name, such as "MyUninstall.exe" or "/uninstall.x",
// gives Normal, and so do an empty argument and no argument.
TEST(AppEnvironment, RegimeFromTheCommandLine) {
    using enum RunRegime;
    struct Case {
        std::vector<std::string> arguments;
        RunRegime regime;
    };
    const Case cases[] = {
        {{"/uninstall"}, Uninstall},
        {{"UNINSTALL"}, Uninstall},
        {{"install"}, Install},
        {{"-Install", "x"}, Install},
        {{"MyUninstall.exe"}, Normal},
        {{"xxINSTALL"}, Normal},
        {{"s"}, Normal},
        {{"A"}, Normal},
        {{""}, Normal},
        {{}, Normal},
        {{"/uninstall.x"}, Normal},
    };
    for (const Case& c : cases) {
        // The message prints "(none)" for an empty argument list, because indexing an empty vector
        // would read out of range.
        EXPECT_EQ(regimeFromCommandLine(c.arguments), c.regime)
            << (c.arguments.empty() ? "(none)" : c.arguments[0]);
    }
}

// Each test gets a fresh prefix with the user olga and a machine opened on it. The environment
// built in the test is freed in TearDown, because creating a second one while one exists throws.
class AppEnvironmentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::ensureCoreApplication(); }
    void SetUp() override {
        testing::PrefixBuilder b(tmp_ / "prefix");
        b.user("olga").fresh();
        machine_ = b.openMachine();
    }
    // Without this, the next test's appCreateWithParams would meet the previous environment still
    // alive.
    void TearDown() override { appFreeEnvironment(); }

    testing::TempDir tmp_;
    std::unique_ptr<platform::winepfx::WinePrefixMachine> machine_;
};

TEST_F(AppEnvironmentTest, CompletesItsParametersAndFindsItsFolders) {
    TwAppEnvironParams params = tidoraAppParams();
    // These values are deliberately not the final ones: params is taken by reference and
    // completed, so the checks below read what came back.
    params.iniShift = 100;
    params.Caption = "Tidora - Home";
    TwAppEnvironment& env =
        appCreateWithParams(params, *machine_, "/opt/tidora/tidora", {"/install"});

    // The caller's 100 is replaced by 5, so completion overwrites fields rather than keeping what
    // the caller set.
    EXPECT_EQ(params.iniShift, 5);  // the completed parameters come back
    EXPECT_EQ(params.winSendRegime, 4);
    EXPECT_EQ(params.Name, "Tidora");
    EXPECT_EQ(params.iniFileName, "tidora.ini");
    // The left caption part is the name plus the three-part version, so the caller's Caption does
    // not feed it.
    EXPECT_EQ(params.CaptionLeftPart, "Tidora " + env.ServiceInfo().GetAppVersionString(3));
    // The executable path "/opt/tidora/tidora" splits into its folder with a trailing slash and
    // its last component.
    EXPECT_EQ(env.AppPath(), "/opt/tidora/");
    EXPECT_EQ(env.AppFileName(), "tidora");
    // The "/install" argument given to creation sets the regime.
    EXPECT_EQ(env.Regime(), RunRegime::Install);

    // The user data folder lives in the prefix, so each prefix keeps its own settings.
    EXPECT_EQ(env.UserPath(), "C:\\users\\olga\\AppData\\Roaming\\tidora\\");
    // UserPath is the Windows form inside the prefix, and UserLocalPath is the host folder behind
    // it, which creation makes.
    EXPECT_TRUE(std::filesystem::is_directory(env.UserLocalPath()));
    // weakly_canonical resolves any indirection in the host path, so it can be compared with the
    // plain temporary path.
    EXPECT_EQ(std::filesystem::weakly_canonical(env.IniLocalPath()),
              std::filesystem::path(tmp_ /
                                    "prefix/drive_c/users/olga/AppData/Roaming/tidora/tidora.ini"));

    // The category number has a key of its own; the user name stays.
    env.SaveServiceInfoToIni(0);
    // SaveServiceInfoToIni only changes the store in memory; Save writes the file that is read
    // back below.
    ASSERT_TRUE(env.Ini().Save());
    const std::string ini = testing::readFile(env.IniLocalPath());
    EXPECT_NE(ini.find("USER=olga"), std::string::npos) << ini;
    EXPECT_NE(ini.find("USER_CAT=admin"), std::string::npos) << ini;
    EXPECT_NE(ini.find("USER_CAT_NUM=2"), std::string::npos) << ini;

    // The environment from this test is still alive, and Id is now 0; either way this creation
    // throws std::logic_error.
    params.Id = 0;
    EXPECT_THROW(appCreateWithParams(params, *machine_, "/x", {}), std::logic_error);
}

TEST_F(AppEnvironmentTest, JointsLogAndGlobalTexts) {
    TwAppEnvironParams params = tidoraAppParams();
    TwAppEnvironment& env = appCreateWithParams(params, *machine_, "/opt/tidora/tidora", {});
    diagnostics::TAppLoggingItems* log = diagnostics::AppLog();
    ASSERT_NE(log, nullptr);
    // The log's description is the short version and the device description joined by a comma.
    EXPECT_EQ(log->DescInformation().toStdString(),
              env.ServiceInfo().appVersionAbb() + "," + env.ServiceInfo().DevInfoDesc());

    int jointChanges = 0;
    // Each joint change is counted through the log's callback.
    log->OnSetJoint = [&](int, const diagnostics::TJointRecord&) { ++jointChanges; };
    env.SetRegime(RunRegime::Normal);  // unchanged: no joint change
    EXPECT_EQ(jointChanges, 0);
    // The Scheduled regime is stored under the joint "rg" as the text "10".
    env.SetRegime(RunRegime::Scheduled);
    EXPECT_EQ(log->GetJoint("rg"), "10");
    env.SetAutoRunFlag(false);
    // Unlike SetRegime, SetAutoRunFlag writes its joint on every call, even with the same value.
    // That makes three changes: one for "rg" and two for "Auto".
    env.SetAutoRunFlag(false);  // set every time
    EXPECT_EQ(log->GetJoint("Auto"), "0");
    EXPECT_EQ(jointChanges, 3);
    // A cleared joint reads back as an empty string.
    env.ClearJoint("rg");
    EXPECT_EQ(log->GetJoint("rg"), "");

    // A log text of the form "name=description" is filed under that name. The plain text with no
    // '=' is filed under "LA" with the whole text as its description.
    env.setLog("Scan=started", 2, 1);
    env.setLog("=x", 1, 2);
    env.setLog("plain", 1, 3);
    EXPECT_GE(log->GetIndexOfParams("Logs", "Scan"), 0);
    EXPECT_EQ(log->Items()[log->GetIndexOfParams("Logs", "Scan")].LabelDesc, "started");
    EXPECT_EQ(log->Items()[log->GetIndexOfParams("Logs", "LA")].LabelDesc, "plain");

    // An empty key and a key never set both read as empty strings.
    EXPECT_EQ(env.GetGlobalDataStr(""), "");
    EXPECT_EQ(env.GetGlobalDataStr("never"), "");
    env.SetGlobalDataStr("", "ignored");
    env.SetGlobalDataStr("k", "v");
    EXPECT_EQ(env.GetGlobalDataStr("k"), "v");
    // The environment from this test is still alive, so a second creation throws even with valid
    // parameters.
    EXPECT_THROW(appCreateWithParams(params, *machine_, "/x", {}), std::logic_error);
}

TEST_F(AppEnvironmentTest, ASecondStartReachesTheFirstThroughTheMessageHook) {
    TwAppEnvironParams params = tidoraAppParams();
    TwAppEnvironment& env = appCreateWithParams(params, *machine_, "/opt/tidora/tidora", {});
    ASSERT_TRUE(env.EnabledMessageHooks());
    // The first call registers this instance and returns true. A second call in the same process
    // throws rather than reporting a repetition.
    ASSERT_TRUE(env.VerifyRepetition("", 4));
    EXPECT_THROW(env.VerifyRepetition("", 4), std::logic_error);

    TMessage seen;
    // The hook records only the data-handling message and sets continueFlag to false so that
    // nothing else handles it.
    env.SetMessEvent(nullptr, [&](TMessage& message, bool& continueFlag) {
        if (message.Msg == TMDataHandling::kMessageID) {
            seen = message;
            continueFlag = false;
        }
    });
    QProcess peer;
    // The peer is given the user folder, the value 4 and the text "Double". It prints "second"
    // when it finds this instance running and "sent" after its message goes out.
    peer.start(TIDORA_PEER_PATH, {QString::fromStdString(env.UserLocalPath()), "4", "Double"});
    QElapsedTimer timer;
    timer.start();
    // Events are pumped in 20 ms slices until the hook sees a message or 10 seconds pass, so a
    // peer that never sends cannot hang the test.
    while (seen.Msg == 0 && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The peer is waited for before its output is read, so both lines are there.
    peer.waitForFinished();
    EXPECT_EQ(peer.readAllStandardOutput(), "second\nsent\n");
    // The message arrives as 1110 with LParam 0. The log's "SecondStart" item then holds the
    // peer's "Double" and 4, showing that its arguments travelled with it.
    EXPECT_EQ(seen.Msg, 1110u);
    EXPECT_EQ(seen.LParam, 0);
    const auto* log = diagnostics::AppLog();
    const int item = log->GetIndexOfParams("Logs", "SecondStart");
    ASSERT_GE(item, 0);
    EXPECT_EQ(log->Items()[item].LabelDesc, "Double");
    EXPECT_EQ(log->Items()[item].Value, 4);
}

}  // namespace
}  // namespace tidora::frame
