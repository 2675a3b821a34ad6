// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/cli_session.h"
#include "app/schedule_task.h"
#include "fixtures/fake_scheduler_tools.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/scoped_default_locale.h"
#include "fixtures/systemd_analyze.h"
#include "fixtures/temp_dir.h"
#include "ui/main_window/settings_page.h"
#include "ui_checks.h"
#include "window_fixture.h"

namespace tidora::ui {
namespace {

using ::tidora::testing::FakeSchedulerTools;
using Calls = std::vector<std::string>;

// The program path every ScheduleTask in this file is built with, next to the prefix folder and
// the session's environment.
const QString kProgram = QStringLiteral("/usr/local/bin/tidora");

// The page alone over the real schedule task of a fixture prefix, as a start-up registered it,
// with the host's scheduler tools recording, and its messages answered.
struct PageFixture {
    // Members are built in declaration order, so tmp exists before b is given a folder inside it,
    // and the page, declared last, is destroyed first, before the task and the dialogs it holds by
    // reference; the temp folder goes last of all. The timers flag sets what the fake tools stand
    // for: true a host with systemd user timers, false one with only a crontab.
    explicit PageFixture(bool timers, bool library = true) : tools(timers), b(tmp / "prefix") {
        // Points the XDG data folder into this test's temp dir before the session opens, so
        // anything kept under it stays inside the test's own folder.
        setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
        // The prefix must be on disk before CliSession::open reads it.
        b.fresh().write();
        std::ostringstream err;
        // Open failures go to err, which the expectation below prints.
        session = app::CliSession::open(b.prefixDir(), "tidora", false, err);
        EXPECT_TRUE(session) << err.str();
        task = std::make_unique<app::ScheduleTask>(session->env(),
                                                   QString::fromStdString(b.prefixDir()), kProgram);
        // A path that does not exist leaves the task without its library, the state
        // IsDisabledWithoutTheTaskLibrary checks.
        task->Load(library ? QStringLiteral(TIDORA_TASK_LIBRARY)
                           : QStringLiteral("/nonexistent/libtidora-tasks.so"));
        // Registers the task the way a program start does, so each test begins with a task the
        // host already holds, such as the crontab line the commented-out test finds by the task's
        // name.
        task->RegisterAtStartUp();
        // The page works on this task and sends its errors and warnings to dialogs, which records
        // them instead of showing them.
        page = std::make_unique<SettingsPage>(*task, dialogs);
        page->resize(700, 560);
        page->show();
        // click() asserts visibility, so the page must be on screen before any test clicks it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        // Has the page read the host, as the window does when it opens the section.
        page->entered();
        // Drops the commands that setup ran, so each test sees only the calls its own steps cause.
        tools.takeCalls();
    }

    // Looks a control up by object name; a miss is reported with that name but still returns
    // nullptr.
    template <typename T>
    T* control(const char* name) const {
        T* found = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The ASSERT only leaves this helper, so the calling test carries on after a failure here.
    void click(const char* name) {
        auto* button = control<QAbstractButton>(name);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
        // Presses a point near the left edge, halfway down the button.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // The label where the page reports the host's side: the next starts, the interval, or why the
    // schedule is off or unavailable.
    QString hostLine() const { return control<QLabel>("L_PlanHost")->text(); }
    std::string name() const { return task->Name().toStdString(); }
    // The task's units are named after the task, for example <unitFolder>/<name>.timer.
    std::string unit(const char* suffix) const {
        return tools.unitFolder() + "/" + name() + suffix;
    }
    // What the host holds of the task: its units and whether the timer is on, or the crontab.
    std::string hostState() const {
        // A host with no crontab at all gives "(no crontab)".
        std::string state = tools.crontab().value_or("(no crontab)");
        for (const char* suffix : {".service", ".timer"}) {
            state += std::filesystem::exists(unit(suffix))
                         ? ::tidora::testing::readFile(unit(suffix))
                         : std::string("(none)");
        }
        // Reads the timer's on/off state from the fake tools rather than from the unit files.
        return state + (tools.timerEnabled(name()) ? "on" : "off");
    }

    ::tidora::testing::TempDir tmp;
    // Records every scheduler command the task runs; takeCalls() returns them and starts a fresh
    // list.
    FakeSchedulerTools tools;
    ::tidora::testing::PrefixBuilder b;
    std::unique_ptr<app::CliSession> session;
    std::unique_ptr<app::ScheduleTask> task;
    ::tidora::testing::RecordingDialogs dialogs;
    std::unique_ptr<SettingsPage> page;
};

// The starts as the page writes them, in a Russian desktop's format.
QString runsText(const std::vector<QDateTime>& runs) {
    QStringList texts;
    for (const QDateTime& run : runs) {
        texts.append(run.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    }
    return QStringLiteral("Следующие запуски: ") + texts.join(QStringLiteral(", ")) + u'.';
}

// True when calls opens with exactly the commands of first, in order; a shorter list never
// matches, and an empty first always does.
bool startsWith(const Calls& calls, const Calls& first) {
    return calls.size() >= first.size() && std::equal(first.begin(), first.end(), calls.begin());
}

TEST(SettingsPage, ShowsTheScheduleAndAppliesOneTheHostStarts) {
    // The page writes the starts the Russian way whatever the default locale is.
    ::tidora::testing::ScopedDefaultLocale english(
        QLocale(QLocale::English, QLocale::UnitedStates));
    // On a systemd-timer host, where the start-up registration left the timer enabled.
    PageFixture f(true);
    auto* chk = f.control<QCheckBox>("chk_PlanClear");
    auto* interval = f.control<QSpinBox>("spinBox_PlanInterval");
    auto* time = f.control<QTimeEdit>("tmEdit_PlanTime");
    EXPECT_EQ(chk->text(), QStringLiteral("Включить расписание очистки"));
    EXPECT_TRUE(chk->isChecked());
    EXPECT_EQ(f.control<QGroupBox>("grp_PlanSettings")->title(),
              QStringLiteral("Параметры расписания"));
    EXPECT_EQ(f.control<QGroupBox>("grp_PlanRegimes")->title(), QStringLiteral("Режимы очистки"));
    EXPECT_EQ(f.control<QLabel>("L_PlanInterval")->text(), QStringLiteral("Интервал, ч:"));
    EXPECT_EQ(f.control<QLabel>("L_PlanTime")->text(), QStringLiteral("Время запуска:"));
    EXPECT_EQ(f.control<QPushButton>("btn_planApply")->text(), QStringLiteral("Применить"));
    // Hours from 1 to 128, with 24 shown for the freshly registered task.
    EXPECT_EQ(interval->minimum(), 1);
    EXPECT_EQ(interval->maximum(), 128);
    EXPECT_EQ(interval->value(), 24);
    QStringList regimes;
    for (const char* name :
         {"rbtn_PlanQuick", "rbtn_PlanOptimum", "rbtn_PlanFull", "rbtn_PlanUser"}) {
        regimes.append(f.control<QRadioButton>(name)->text());
    }
    EXPECT_EQ(regimes,
              (QStringList{QStringLiteral("Быстрая"), QStringLiteral("Оптимальная"),
                           QStringLiteral("Полная"), QStringLiteral("Настройки пользователя")}));
    EXPECT_TRUE(f.control<QRadioButton>("rbtn_PlanOptimum")->isChecked());
    EXPECT_TRUE(f.hostLine().contains(QStringLiteral("Планировщик запускает очистку каждые 24 ч.")))
        << f.hostLine().toStdString();
    // Every visible button, list, bar and text area on the page must have a name a screen reader
    // can find.
    EXPECT_EQ(testing::unnamedControls(*f.page), QStringList());

    interval->setValue(6);
    time->setTime(QTime(1, 30));
    f.click("rbtn_PlanFull");
    f.click("btn_planApply");
    EXPECT_TRUE(f.dialogs.errors.isEmpty() && f.dialogs.warnings.isEmpty())
        << f.dialogs.errors.join(u'|').toStdString();
    const std::string name = f.name();
    const Calls calls = f.tools.takeCalls();
    // Applying reloads the units, stops the timer, clears its stored state and only then enables
    // and starts it; these four must open the call list in this order.
    EXPECT_TRUE(startsWith(
        calls, {"systemctl --user daemon-reload", "systemctl --user stop " + name + ".timer",
                "systemctl --user clean --what=state " + name + ".timer",
                "systemctl --user enable --now " + name + ".timer"}))
        << ::testing::PrintToString(calls);
    const std::string timer = ::tidora::testing::readFile(f.unit(".timer"));
    // Six hours from 01:30 give four starts a day: 01:30, 07:30, 13:30 and 19:30.
    EXPECT_NE(timer.find("OnCalendar=*-*-* 01,07,13,19:30:00\n"), std::string::npos) << timer;
    EXPECT_TRUE(f.tools.timerEnabled(name));
    const app::PlannedSchedule planned = f.task->Planned();
    // The interval is kept in minutes: 6 h × 60 = 360.
    EXPECT_EQ(planned.intervalMinutes, 360);
    EXPECT_EQ(planned.regime, catalog::CleanRegime::Full);
    EXPECT_EQ(planned.start.time(), QTime(1, 30));
    EXPECT_TRUE(f.hostLine().contains(QStringLiteral("Планировщик запускает очистку каждые 6 ч.")))
        << f.hostLine().toStdString();
    // Only where systemd-analyze is on the machine: it works out the next three starts of the same
    // calendar expression from now, and the host line must begin with them.
    if (::tidora::testing::systemdAnalyzeInstalled()) {
        const QString runs = runsText(::tidora::testing::systemdAnalyzeStarts(
            {QStringLiteral("*-*-* 01,07,13,19:30:00")}, QDateTime::currentDateTime(), 3));
        EXPECT_TRUE(f.hostLine().startsWith(runs)) << f.hostLine().toStdString() << "\n"
                                                   << runs.toStdString();
    }

    // The next time the page shows, it shows what was applied.
    SettingsPage again(*f.task, f.dialogs);
    // A page that was never shown still reads the task when entered.
    again.entered();
    EXPECT_EQ(again.findChild<QSpinBox*>(QStringLiteral("spinBox_PlanInterval"))->value(), 6);
    EXPECT_EQ(again.findChild<QTimeEdit*>(QStringLiteral("tmEdit_PlanTime"))->time(), QTime(1, 30));
    EXPECT_TRUE(again.findChild<QRadioButton*>(QStringLiteral("rbtn_PlanFull"))->isChecked());
}

// The check box reaches the host at once; a switch the host refuses is a message, and the
// settings and the box stay as they were.
TEST(SettingsPage, SwitchingTheScheduleOffAndOnReachesTheHostAtOnce) {
    PageFixture f(true);
    auto* chk = f.control<QCheckBox>("chk_PlanClear");
    const std::string name = f.name();
    // Clearing the box switches the timer off with no Apply.
    f.click("chk_PlanClear");
    EXPECT_FALSE(chk->isChecked());
    EXPECT_TRUE(
        startsWith(f.tools.takeCalls(), {"systemctl --user disable --now " + name + ".timer"}));
    EXPECT_FALSE(f.tools.timerEnabled(name));
    EXPECT_FALSE(f.task->Planned().enabled);
    EXPECT_TRUE(f.hostLine().startsWith(
        QStringLiteral("Задание у планировщика выключено: очистка по расписанию не запустится.")))
        << f.hostLine().toStdString();

    f.click("chk_PlanClear");
    EXPECT_TRUE(chk->isChecked());
    EXPECT_TRUE(f.tools.timerEnabled(name));
    EXPECT_TRUE(f.task->Planned().enabled);
    EXPECT_FALSE(f.hostLine().contains(QStringLiteral("выключено"))) << f.hostLine().toStdString();
    EXPECT_TRUE(f.dialogs.errors.isEmpty()) << f.dialogs.errors.join(u'|').toStdString();

    // Switches off again, then makes enabling fail for the next attempt to switch on.
    f.click("chk_PlanClear");
    f.tools.failSystemctl("enable");
    f.click("chk_PlanClear");
    ASSERT_EQ(f.dialogs.errors.size(), 1);
    // The first line says what failed; the host's own words, such as "Access denied", follow after
    // "\r\n".
    EXPECT_TRUE(f.dialogs.errors[0].startsWith(
        QStringLiteral("Не удалось включить расписание очистки.\r\n")))
        << f.dialogs.errors[0].toStdString();
    EXPECT_TRUE(f.dialogs.errors[0].contains(QStringLiteral("Access denied")))
        << f.dialogs.errors[0].toStdString();
    // A refused switch leaves the box, the timer and the stored plan all off.
    EXPECT_FALSE(chk->isChecked());
    EXPECT_FALSE(f.tools.timerEnabled(name));
    EXPECT_FALSE(f.task->Planned().enabled);
}

// A crontab line the user commented out by hand is a schedule that is off: the box is clear and
// the page says so; ticking the box makes that line active again, the rest of the crontab as it
// was.
TEST(SettingsPage, ALineCommentedOutByHandIsShownOffAndTickingRestoresIt) {
    PageFixture f(false);
    auto* chk = f.control<QCheckBox>("chk_PlanClear");
    const std::string active = f.tools.crontab().value_or("");
    ASSERT_NE(active.find(f.name()), std::string::npos) << active;
    const std::string user = "# the user's own\n0 5 * * * /bin/true\n";
    // The user's own lines, then the task's line with a leading '#'.
    f.tools.setCrontab(user + "#" + active);
    // Entering the page again makes it read the changed crontab.
    f.page->entered();
    EXPECT_FALSE(chk->isChecked());
    EXPECT_TRUE(f.hostLine().startsWith(
        QStringLiteral("Задание у планировщика выключено: очистка по расписанию не запустится.")))
        << f.hostLine().toStdString();

    f.click("chk_PlanClear");
    EXPECT_TRUE(f.dialogs.errors.isEmpty()) << f.dialogs.errors.join(u'|').toStdString();
    EXPECT_TRUE(chk->isChecked());
    // Only the '#' goes: the user's lines stay first and unchanged.
    EXPECT_EQ(f.tools.crontab(), user + active);
    EXPECT_TRUE(f.hostLine().startsWith(QStringLiteral("Следующие запуски: ")))
        << f.hostLine().toStdString();
}

// An interval the host cannot keep is refused before anything is written, naming the nearest
// ones the page can set; a registration the host refuses is a message, and the host's task and
// the settings stay as they were.
TEST(SettingsPage, RefusedIntervalsAndFailedRegistrationsAreMessagesThatWriteNothing) {
    // One apply the host cannot take; refused means the page rejects it before writing and shows a
    // warning, else the host fails and the page shows an error.
    struct Case {
        const char* what;
        bool timers;
        int hours;
        const char* failingVerb;  // of systemctl; "crontab": every crontab call
        bool refused;             // a warning; else an error
        const char* message;      // its start
    };
    // The nearest intervals a crontab keeps around 5 h are 4 h and 6 h; around 127 h only 84 h is
    // named, as the next one up, 168 h, is above the spin box's 128.
    const Case cases[] = {
        {"5 h on a crontab", false, 5, nullptr, true,
         "Планировщик заданий не может запускать очистку каждые 5 ч. Ближайшие интервалы, "
         "которые он соблюдает: 4 ч и 6 ч."},
        {"127 h on a crontab: 168 h cannot be set here", false, 127, nullptr, true,
         "Планировщик заданий не может запускать очистку каждые 127 ч. Ближайший интервал, "
         "который он соблюдает: 84 ч."},
        {"a timer systemd does not start", true, 6, "enable", false,
         "Не удалось применить расписание очистки.\r\n"},
        {"a crontab that cannot be written", false, 6, "crontab", false,
         "Не удалось применить расписание очистки.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture per case, so a failure set up for one case cannot reach the next.
        PageFixture f(c.timers);
        // The host state and the stored plan before the apply, to show later that nothing changed.
        const std::string before = f.hostState();
        const app::PlannedSchedule planned = f.task->Planned();
        // "crontab" makes every crontab call fail; any other verb is passed on as the systemctl
        // verb to fail.
        if (c.failingVerb && std::string(c.failingVerb) == "crontab") {
            f.tools.failCrontab();
        } else if (c.failingVerb) {
            f.tools.failSystemctl(c.failingVerb, 1);
        }
        f.control<QSpinBox>("spinBox_PlanInterval")->setValue(c.hours);
        f.control<QTimeEdit>("tmEdit_PlanTime")->setTime(QTime(5, 45));
        f.click("rbtn_PlanQuick");
        f.click("btn_planApply");
        // Refused intervals are warnings, host failures errors; each case expects exactly one
        // message in all.
        const QStringList& shown = c.refused ? f.dialogs.warnings : f.dialogs.errors;
        ASSERT_EQ(shown.size(), 1)
            << (f.dialogs.errors + f.dialogs.warnings).join(u'|').toStdString();
        EXPECT_TRUE(shown[0].startsWith(QString::fromUtf8(c.message))) << shown[0].toStdString();
        EXPECT_EQ(f.dialogs.errors.size() + f.dialogs.warnings.size(), 1);
        EXPECT_EQ(f.hostState(), before);
        const app::PlannedSchedule after = f.task->Planned();
        EXPECT_EQ(after.intervalMinutes, planned.intervalMinutes);
        EXPECT_EQ(after.start, planned.start);
        EXPECT_EQ(after.regime, planned.regime);
        // What was typed stays for another try.
        EXPECT_EQ(f.control<QSpinBox>("spinBox_PlanInterval")->value(), c.hours);
    }
}

TEST(SettingsPage, IsDisabledWithoutTheTaskLibrary) {
    // Built with the task library path that does not exist.
    PageFixture f(true, false);
    EXPECT_FALSE(f.control<QCheckBox>("chk_PlanClear")->isEnabled());
    EXPECT_FALSE(f.control<QGroupBox>("grp_PlanSettings")->isEnabled());
    EXPECT_FALSE(f.control<QPushButton>("btn_planApply")->isEnabled());
    EXPECT_EQ(f.hostLine(),
              QStringLiteral("Расписание недоступно: планировщик заданий не подключен."));
    // Triggers the Apply action itself, bypassing the disabled button: it must run no command and
    // show no message.
    f.control<QAction>("aPlan_Apply")->trigger();
    EXPECT_TRUE(f.tools.takeCalls().empty());
    EXPECT_TRUE(f.dialogs.errors.isEmpty() && f.dialogs.warnings.isEmpty());
}

// In the window: the section between History and About, disabled while the program has no task
// library, reading the host when entered; an Apply that comes while the window closes does
// nothing.
TEST(SettingsPage, TheWindowsSettingsSectionIgnoresApplyWhileTheWindowCloses) {
    // Declared before the window fixture, so it is built first and outlives it.
    FakeSchedulerTools tools(true);
    testing::WindowFixture f;
    auto* button = f.window->findChild<QPushButton*>(QStringLiteral("spbtnC_Settings"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Настройки"));
    QLayout& column = *button->parentWidget()->layout();
    // The Settings button sits in the same layout column as History and About, after the first and
    // before the second.
    EXPECT_LT(column.indexOf(f.window->findChild<QWidget*>(QStringLiteral("spbtnC_History"))),
              column.indexOf(button));
    EXPECT_LT(column.indexOf(button),
              column.indexOf(f.window->findChild<QWidget*>(QStringLiteral("spBtnC_About"))));
    auto* page = f.window->findChild<SettingsPage*>(QStringLiteral("tb_Settings"));
    ASSERT_NE(page, nullptr);
    // The first window runs without a task library, so the section's controls are disabled.
    EXPECT_FALSE(page->findChild<QCheckBox*>(QStringLiteral("chk_PlanClear"))->isEnabled());
    EXPECT_FALSE(page->findChild<QGroupBox*>(QStringLiteral("grp_PlanSettings"))->isEnabled());

    // Restarts the window with the real task library; the button and page are looked up again
    // below rather than reused.
    f.taskLibrary = TIDORA_TASK_LIBRARY;
    f.restart();
    button = f.window->findChild<QPushButton*>(QStringLiteral("spbtnC_Settings"));
    page = f.window->findChild<SettingsPage*>(QStringLiteral("tb_Settings"));
    // Drops the calls the restart made, so only what entering the page does is checked.
    tools.takeCalls();
    f.click(button);
    EXPECT_EQ(f.window->findChild<QStackedWidget*>(QStringLiteral("tbc_Pages"))->currentWidget(),
              page);
    const std::string name = f.controller->Schedule()->Name().toStdString();
    // Entering the section first asks systemd whether the task's timer is enabled.
    EXPECT_TRUE(startsWith(tools.takeCalls(), {"systemctl --user is-enabled " + name + ".timer"}))
        << "entering the page reads the host";
    EXPECT_TRUE(page->findChild<QCheckBox*>(QStringLiteral("chk_PlanClear"))->isEnabled());

    // Closes the window once; an Apply triggered afterwards must reach neither the host nor the
    // dialogs.
    f.window->close();
    EXPECT_EQ(f.closes, 1);
    tools.takeCalls();
    page->findChild<QAction*>(QStringLiteral("aPlan_Apply"))->trigger();
    EXPECT_TRUE(tools.takeCalls().empty());
    EXPECT_TRUE(f.dialogs.errors.isEmpty() && f.dialogs.warnings.isEmpty());
}

}  // namespace
}  // namespace tidora::ui
