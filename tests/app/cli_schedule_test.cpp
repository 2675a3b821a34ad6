#include <QDateTime>
#include <QJsonObject>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/fake_scheduler_tools.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"

namespace tidora::app {
namespace {

using testing::FakeSchedulerTools;

struct SchedulePrefix {
    explicit SchedulePrefix(bool userInstance) : tools(userInstance), b(tmp / "prefix") {
        b.fresh().write();
    }
    CliRun run(const std::string& arguments) const {
        return runCliOnPrefix(b.prefixDir(), tmp / "data", "schedule " + arguments);
    }
    QJsonObject shown() const {
        const CliRun r = run("--json");
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return parseJson(r);
    }
    testing::TempDir tmp;
    FakeSchedulerTools tools;
    testing::PrefixBuilder b;
};

TEST(CliSchedule, SetShowSwitchAndRemoveTheTimer) {
    SchedulePrefix p(true);
    const QJsonObject before = p.shown();
    EXPECT_EQ(before.value("state").toString(), "absent");
    const std::string name = before.value("name").toString().toStdString();

    const CliRun set = p.run("set --every 6 --at 1:30 --regime 3");
    ASSERT_EQ(set.exitCode, 0) << set.out;
    EXPECT_NE(set.out.find("State:     on (systemd user timer)"), std::string::npos) << set.out;
    EXPECT_NE(set.out.find("Interval:  every 6 hours"), std::string::npos) << set.out;
    EXPECT_NE(set.out.find("Regime:    3 (Полная очистка)"), std::string::npos) << set.out;
    const std::string timer = testing::readFile(p.tools.unitFolder() + "/" + name + ".timer");
    EXPECT_NE(timer.find("OnCalendar=*-*-* 01,07,13,19:30:00\n"), std::string::npos) << timer;

    const QJsonObject on = p.shown();
    EXPECT_EQ(on.value("state").toString(), "on");
    EXPECT_EQ(on.value("scheduler").toString(), "systemd user timer");
    EXPECT_EQ(on.value("intervalMinutes").toInt(), 360);
    EXPECT_EQ(on.value("regime").toInt(), 3);
    EXPECT_EQ(on.value("parameters").toString(), "s");
    EXPECT_TRUE(on.value("program").toString().endsWith("/src/ui/tidora"));
    EXPECT_EQ(on.value("environment").toString(),
              QString::fromStdString("WINEPREFIX=" + p.b.prefixDir()));
    // As the host reports it.
    EXPECT_EQ(on.value("nextRun").toString(), QDateTime(QDate(2026, 12, 14), QTime(2, 0), Qt::UTC)
                                                  .toLocalTime()
                                                  .toString("yyyy-MM-dd HH:mm"));

    // Off reaches the timer at once; a failure says why.
    ASSERT_EQ(p.run("off").exitCode, 0);
    EXPECT_FALSE(p.tools.timerEnabled(name));
    EXPECT_EQ(p.shown().value("state").toString(), "off");
    p.tools.failSystemctl("enable");
    const CliRun refused = p.run("on");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.out.find("Access denied"), std::string::npos) << refused.out;

    const CliRun removed = p.run("remove");
    ASSERT_EQ(removed.exitCode, 0) << removed.out;
    EXPECT_FALSE(std::filesystem::exists(p.tools.unitFolder() + "/" + name + ".timer"));
    EXPECT_EQ(p.shown().value("state").toString(), "absent");
}

TEST(CliSchedule, WithoutAUserInstanceTheCrontabCarriesIt) {
    SchedulePrefix p(false);
    const CliRun set = p.run("set --every 24 --at 03:15");
    ASSERT_EQ(set.exitCode, 0) << set.out;
    EXPECT_NE(set.out.find("State:     on (crontab)"), std::string::npos) << set.out;
    const std::string crontab = p.tools.crontab().value_or("");
    EXPECT_EQ(crontab.rfind("15 3 * * * WINEPREFIX='" + p.b.prefixDir() + "' '", 0), 0u) << crontab;
    EXPECT_NE(crontab.find("/src/ui/tidora' 's' # tidora-task Tidora-"), std::string::npos)
        << crontab;
    ASSERT_EQ(p.run("off").exitCode, 0);
    EXPECT_EQ(p.tools.crontab().value_or("").rfind("#off: 15 3 * * *", 0), 0u);
}

TEST(CliSchedule, BadArgumentsChangeNothing) {
    SchedulePrefix p(true);
    for (const char* arguments :
         {"set", "set --every 0", "set --every 9000", "set --every six", "--every 6",
          "set --every 6 --at 25:00", "set --every 6 --regime 5", "on --json", "bogus", "on off",
          "off --regime 2"}) {
        const CliRun r = p.run(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments << ": " << r.out;
    }
    EXPECT_TRUE(p.tools.takeCalls().empty());
    const CliRun help = runCli("--help");
    EXPECT_NE(help.out.find("schedule"), std::string::npos);
}

}  // namespace
}  // namespace tidora::app
