// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <sys/stat.h>

#include <QDir>
#include <QLockFile>
#include <QProcess>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "fixtures/qstring_print.h"
#include "fixtures/temp_dir.h"
#include "fixtures/wall_clock.h"
#include "tasklib/systemd_user_timer.h"
#include "tasklib/unit_text.h"
#include "tasklib/user_crontab.h"

namespace tidora::tasklib {
namespace {

// One child-process run as the tests see it; exitCode keeps -1 when the tool never started or did
// not exit normally, so comparing it with 0 also catches crashes and missing tools.
struct ToolRun {
    int exitCode = -1;
    QString out;  // both outputs
};

// Writes input to the tool's standard input and then closes it, so a tool that reads to the end of
// its input can finish, as crontab does with "-". Error messages land in out with the rest, which
// lets the tests look for texts such as "no crontab for". A tool that has not started within ten
// seconds yields the default ToolRun.
ToolRun runTool(const QString& tool, const QStringList& arguments, const QByteArray& input = {}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, arguments);
    if (!p.waitForStarted(10000)) {
        return {};
    }
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    // A crash counts as exit code -1, never as success.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

// Asks the shell whether the tool is on PATH; execute returns the shell's exit status, which
// "command -v" makes 0 only when the tool is found.
bool toolThere(const char* tool) {
    return QProcess::execute(
               QStringLiteral("sh"),
               {QStringLiteral("-c"), QStringLiteral("command -v %1 >/dev/null").arg(tool)}) == 0;
}

// A task whose texts hold what unit files and shells treat specially (a program's path with
// quotes or backslashes systemd refuses to start at all).
TaskSpec awkwardTask(const std::string& folder) {
    TaskSpec t;
    t.name = QStringLiteral("Tidora-test-1a2b3c4d");
    t.description = QStringLiteral("Tidora: scheduled cleaning of 100% \"odd\" $HOME");
    // The program's folder name holds a space, a dollar and a percent sign, which systemd splits
    // on or expands in ExecStart, so the service text must escape them to give back this exact
    // path.
    t.program = QString::fromStdString(folder) + QStringLiteral("/my bin $y%z/tidora");
    t.arguments = {QStringLiteral("s")};
    // One assignment holding double quotes, a dollar, a percent sign and a backslash, all of which
    // must pass through Environment unchanged.
    t.environment = {QStringLiteral("WINEPREFIX=/home/anna/My \"Games\" $1 %d\\x/.wine")};
    t.start = QDateTime::fromString(QStringLiteral("2026-12-13 02:30"),
                                    QStringLiteral("yyyy-MM-dd HH:mm"));
    t.intervalMinutes = 360;
    return t;
}

// The units systemd itself reads without a word of complaint, whether a calendar or a chain of
// starts keeps the interval, and they give back exactly the program, its argument and its
// environment.
TEST(SystemdUnits, SystemdAcceptsThemAndTheyKeepEveryCharacter) {
    if (!toolThere("systemd-analyze")) {
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    testing::TempDir tmp;
    TaskSpec task = awkwardTask(tmp.path());
    // systemd-analyze verify checks that the ExecStart program exists and can run, so a real shell
    // script is put at the awkward path and made executable.
    testing::writeFile(task.program.toStdString(), "#!/bin/sh\n");
    chmod(task.program.toLocal8Bit().constData(), 0755);
    const std::string service = tmp / (task.name.toStdString() + ".service");
    const std::string timer = tmp / (task.name.toStdString() + ".timer");
    // The service text does not depend on the interval, so it is written once while the timer is
    // rewritten in each round.
    testing::writeFile(service, systemd::serviceText(task).toStdString());
    // 360 and 420 minutes divide a week, while 300 minutes and 8784 hours (366 days) do not, so
    // both kinds of timer go through verify.
    for (const int interval : {360, 7 * 60, 5 * 60, 8784 * 60}) {
        SCOPED_TRACE(interval);
        task.intervalMinutes = interval;
        testing::writeFile(timer,
                           systemd::timerText(task, QDateTime::currentDateTime()).toStdString());
        const ToolRun verify = runTool(QStringLiteral("systemd-analyze"),
                                       {QStringLiteral("verify"), QString::fromStdString(timer),
                                        QString::fromStdString(service)});
        // Any output at all counts as a complaint, even when the exit code is 0; trimming only
        // drops a trailing newline.
        EXPECT_EQ(verify.exitCode, 0);
        EXPECT_EQ(verify.out.trimmed().toStdString(), "") << "systemd complained";
    }

    const QString serviceText = systemd::serviceText(task);
    // The first word read back from ExecStart must be the program and the rest its arguments, so
    // the quoting in the unit text has to round-trip exactly.
    QStringList exec =
        unitWords(unitValues(serviceText, QStringLiteral("ExecStart")).value(0), true);
    EXPECT_EQ(exec.takeFirst(), task.program);
    EXPECT_EQ(exec, task.arguments);
    EXPECT_EQ(unitWords(unitValues(serviceText, QStringLiteral("Environment")).value(0), false),
              task.environment);
    const QString timerText = systemd::timerText(task, QDateTime::currentDateTime());
    // Persistent=true makes systemd catch up on a start that was missed while the machine was off.
    EXPECT_EQ(unitValues(timerText, QStringLiteral("Persistent")), QStringList{"true"});
    EXPECT_EQ(unitValues(timerText, QStringLiteral("Unit")),
              QStringList{task.name + QStringLiteral(".service")});
}

// The user's real crontab, kept as it was: the tool itself must take the lines (it refuses a
// malformed one), list them, and have exactly its old text back after the task is deleted.
class RealCrontab : public ::testing::Test {
protected:
    // Every test of this fixture changes the user's real crontab, so each is skipped where no
    // crontab tool exists.
    void SetUp() override {
        if (!toolThere("crontab")) {
            GTEST_SKIP() << "crontab is not installed";
        }
        // Another test run on the same machine waits: both would put back their own old text.
        lock_.setStaleLockTime(0);
        // Waits up to two minutes for another run to finish. With a stale time of 0, the other
        // run's lock is never broken by age alone, however long that run takes.
        ASSERT_TRUE(lock_.tryLock(120000));
        // Saves the crontab before any test touches it. A failed listing that says "no crontab
        // for" means the user has none, so original_ stays empty. Any other failure skips the
        // test, so TearDown never overwrites a crontab it could not read.
        const ToolRun before = runTool(QStringLiteral("crontab"), {QStringLiteral("-l")});
        if (before.exitCode == 0) {
            original_ = before.out;
        } else if (!before.out.contains(QStringLiteral("no crontab for"))) {
            GTEST_SKIP() << "the crontab cannot be read: " << before.out.toStdString();
        }
    }
    void TearDown() override {
        // A skipped test changed nothing, so nothing is put back.
        if (IsSkipped()) {
            return;
        }
        if (original_) {
            // "crontab -" takes the new crontab from standard input, here the exact text saved in
            // SetUp.
            runTool(QStringLiteral("crontab"), {QStringLiteral("-")}, original_->toUtf8());
        } else {
            // The user had no crontab, so removing it restores that state rather than leaving an
            // empty one.
            runTool(QStringLiteral("crontab"), {QStringLiteral("-r")});
        }
    }
    // Because the outputs are merged, this is the "no crontab for" message when none exists.
    QString listed() { return runTool(QStringLiteral("crontab"), {QStringLiteral("-l")}).out; }

    std::optional<QString> original_;
    // A fixed path in the shared temporary folder, so that concurrent runs on one machine meet the
    // same lock.
    QLockFile lock_{QDir::tempPath() + QStringLiteral("/tidora-real-crontab-test.lock")};
};

TEST_F(RealCrontab, TakesListsAndGivesBackTheTasks) {
    testing::TempDir tmp;
    QString error;
    std::vector<TaskSpec> tasks;
    // The intervals are a day, six hours, a week, seven hours and three and a half days. Each
    // divides a week of 10080 minutes; for example, 7 * 60 = 420 goes into it 24 times.
    for (const auto& [suffix, minutes] : {std::pair{"daily", 1440},
                                          {"hours", 360},
                                          {"weekly", 7 * 1440},
                                          {"weekdays", 7 * 60},
                                          {"halfweek", 84 * 60}}) {
        TaskSpec t;
        t.name = QStringLiteral("Tidora-crontab-test-") + QLatin1String(suffix);
        // The single quotes in the program and the environment must be quoted in the line, because
        // cron hands the command to the shell.
        t.program = QStringLiteral("/nonexistent/it's/tidora");
        t.arguments = {QStringLiteral("s")};
        t.environment = {QStringLiteral("WINEPREFIX=/home/o'brien/.wine")};
        t.start = QDateTime::currentDateTime().addSecs(6 * 3600);
        t.intervalMinutes = minutes;
        // Each task is written on its own, so every writeTask must keep the lines written before
        // it.
        ASSERT_TRUE(crontab::writeTask(t, error)) << error.toStdString();
        tasks.push_back(t);
    }
    const QString withTasks = listed();
    for (const TaskSpec& t : tasks) {
        SCOPED_TRACE(t.name.toStdString());
        // Asks for the next four runs, which are checked below to be one interval apart.
        const std::optional<TaskSpec> back = crontab::readTask(t.name, 4, error);
        ASSERT_TRUE(back) << error.toStdString();
        EXPECT_TRUE(withTasks.contains(t.name));
        EXPECT_EQ(back->program, t.program);
        EXPECT_EQ(back->arguments, t.arguments);
        EXPECT_EQ(back->environment, t.environment);
        EXPECT_EQ(back->intervalMinutes, t.intervalMinutes);
        EXPECT_TRUE(back->enabled);
        ASSERT_EQ(back->nextRuns.size(), 4u);
        for (size_t i = 1; i < back->nextRuns.size(); ++i) {
            // Each gap between consecutive runs must equal the interval in seconds; for example,
            // 360 minutes give 21600.
            EXPECT_EQ(testing::wallClockSeconds(back->nextRuns[i - 1], back->nextRuns[i]),
                      qint64{t.intervalMinutes} * 60);
        }
    }
    // Switching the first task off must show in the task read back, without removing it.
    ASSERT_TRUE(crontab::setTaskEnabled(tasks[0].name, false, error)) << error.toStdString();
    EXPECT_FALSE(crontab::readTask(tasks[0].name, 1, error)->enabled);
    for (const TaskSpec& t : tasks) {
        ASSERT_TRUE(crontab::deleteTask(t.name, error)) << error.toStdString();
    }
    // After all deletions the listing must equal the saved text. Where the user had no crontab, an
    // empty listing is expected.
    EXPECT_EQ(listed(), original_.value_or(QString()));
}

// A task line the user commented out by hand is the task switched off, however the comment is
// written; switching it on makes that line active again and leaves every other line as it was.
// A comment that is not a line cron would run is not the task.
TEST_F(RealCrontab, ALineCommentedOutByHandIsOffAndOnRestoresIt) {
    TaskSpec t;
    t.name = QStringLiteral("Tidora-crontab-test-commented");
    t.program = QStringLiteral("/nonexistent/tidora");
    t.arguments = {QStringLiteral("s")};
    t.start = QDateTime::currentDateTime().addSecs(3600);
    t.intervalMinutes = 1440;
    // The user's own lines (a MAILTO setting, a comment and a job), which every switch below must
    // leave as they are.
    const QString user = QStringLiteral("MAILTO=\"\"\n# the user's own\n0 5 * * * /bin/true\n");
    // Each prefix goes in front of the task's line. A hash with or without surrounding spaces or a
    // tab, a doubled hash, or "#off: " all count as the task switched off. After the last two
    // prefixes, the remaining text is no line cron would run as the task, so they do not count.
    for (const auto& [comment, isTask] : {std::pair{"#", true},
                                          {"# ", true},
                                          {"##", true},
                                          {"## ", true},
                                          {"  # ", true},
                                          {"\t#", true},
                                          {"#off: ", true},
                                          {"# #off: ", true},
                                          {"# was: ", false},
                                          {"#@daily ", false}}) {
        SCOPED_TRACE(comment);
        QString error;
        // Each round starts from the user's text alone, so no edit from an earlier round carries
        // over.
        ASSERT_TRUE(crontab::installCrontab(user, error)) << error.toStdString();
        ASSERT_TRUE(crontab::writeTask(t, error)) << error.toStdString();
        const QString active = listed();
        // The task's line is the first listed line that holds its name.
        const QString line = active.split(u'\n').filter(t.name).value(0);
        ASSERT_FALSE(line.isEmpty()) << active.toStdString();
        QString commented = active;
        // Puts the prefix in front of that line only, leaving the user's lines untouched.
        commented.replace(line, QLatin1String(comment) + line);
        ASSERT_TRUE(crontab::installCrontab(commented, error)) << error.toStdString();

        const std::optional<TaskSpec> back = crontab::readTask(t.name, 3, error);
        // For a prefix that does not count, nothing is read back, switching the task on fails, and
        // the crontab stays as it was commented.
        if (!isTask) {
            EXPECT_FALSE(back);
            EXPECT_FALSE(crontab::setTaskEnabled(t.name, true, error));
            EXPECT_EQ(listed(), commented);
            continue;
        }
        ASSERT_TRUE(back) << error.toStdString();
        EXPECT_FALSE(back->enabled);
        // A task switched off has no next runs, though its interval and command are still read.
        EXPECT_TRUE(back->nextRuns.empty());
        EXPECT_EQ(back->intervalMinutes, t.intervalMinutes);
        EXPECT_EQ(back->program, t.program);
        EXPECT_EQ(back->arguments, t.arguments);
        // Off again changes nothing; on brings back the line cron ran before.
        ASSERT_TRUE(crontab::setTaskEnabled(t.name, false, error)) << error.toStdString();
        EXPECT_EQ(listed(), commented);
        ASSERT_TRUE(crontab::setTaskEnabled(t.name, true, error)) << error.toStdString();
        EXPECT_EQ(listed(), active);
        const std::optional<TaskSpec> on = crontab::readTask(t.name, 3, error);
        ASSERT_TRUE(on) << error.toStdString();
        EXPECT_TRUE(on->enabled);
        // Once the line is active again, three next runs are given as asked.
        EXPECT_EQ(on->nextRuns.size(), 3u);
    }
}

// An interval no crontab line keeps is refused before the crontab is touched, naming the nearest
// ones that are kept.
TEST_F(RealCrontab, RefusesIntervalsItCannotKeep) {
    TaskSpec t;
    t.name = QStringLiteral("Tidora-crontab-test-refused");
    t.program = QStringLiteral("/nonexistent/tidora");
    t.start = QDateTime::currentDateTime();
    // Five hours lies between 4 and 6, which divide a week, and 48 lies between 42 and 56. 8784
    // hours (366 days) is longer than any kept interval, so only 168 below it is named.
    for (const auto& [hours, why] :
         {std::pair{5, "every 5 hours cannot be kept by cron; the nearest that can: 4 or 6 hours"},
          {48, "every 48 hours cannot be kept by cron; the nearest that can: 42 or 56 hours"},
          {8784, "every 8784 hours cannot be kept by cron; the nearest that can: 168 hours"}}) {
        t.intervalMinutes = hours * 60;
        QString error;
        EXPECT_FALSE(crontab::writeTask(t, error));
        EXPECT_EQ(error.toStdString(), why);
    }
    // The refusal comes before any write, so the crontab is still the saved text, or still absent.
    if (original_) {
        EXPECT_EQ(listed(), *original_);
    } else {
        EXPECT_TRUE(listed().contains(QStringLiteral("no crontab for"))) << "none made";
    }
}

// Time spans as systemctl show writes them (NextElapseUSecMonotonic).
TEST(SystemdUnits, TimeSpansReadAsSystemctlWritesThem) {
    // 12 minutes are 720 s; adding 39.192323 s gives 759.192323 s, which is 759192323 µs.
    EXPECT_EQ(timespanMicroseconds(QStringLiteral("12min 39.192323s")), 759192323);
    // 1w 2d 3h is (7 + 2) * 24 + 3 = 219 hours.
    EXPECT_EQ(timespanMicroseconds(QStringLiteral("1w 2d 3h")), qint64{9 * 24 + 3} * 3600000000);
    // systemd counts a year as 365.25 days (31557600 s) and a month as 30.44 days (2629800 s),
    // which sum to 34187400 s.
    EXPECT_EQ(timespanMicroseconds(QStringLiteral("1y 1month")), qint64{34187400} * 1000000);
    EXPECT_EQ(timespanMicroseconds(QStringLiteral("500ms 3us")), 500003);
    // Refused inputs: infinity (no next elapse), an empty text, a bare 0 without a unit, a number
    // separated from its unit, and an unknown unit.
    for (const char* none : {"infinity", "", "0", "5 min", "3x"}) {
        EXPECT_FALSE(timespanMicroseconds(QLatin1String(none))) << none;
    }
}

}  // namespace
}  // namespace tidora::tasklib
