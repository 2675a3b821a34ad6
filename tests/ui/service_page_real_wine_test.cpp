// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// The services page uninstalling programs that real Wine installed, with the Windows test
// programs as their uninstallers. Needs Wine and mingw-w64; skips where either is absent. The
// cases share one prefix: ctest runs the suite as one test, since wineboot --init takes seconds.
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "fixtures/test_programs_on_real_wine.h"
#include "platform/winepfx/wine_prefix_machine.h"
#include "ui/grids/grid_view.h"
#include "ui/main_window/services/programs_model.h"
#include "ui/main_window/services/service_page.h"
#include "ui/main_window/services/uninstall_runner.h"
#include "ui_checks.h"
#include "window_fixture.h"

namespace tidora::ui {
namespace {

using platform::RegRoot;
using platform::RegValue;
using testing::WindowFixture;

const std::string kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const QString kTestApp = QStringLiteral("Tidora Test App");
const QString kKeptApp = QStringLiteral("Tidora Kept App");
const QString kHungApp = QStringLiteral("Tidora Hung App");

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

class ServicePageOnRealWine : public ::tidora::testing::TestProgramsOnRealWine {
protected:
    static void install() {
        ASSERT_EQ(wine_->run("wine 'C:\\setup\\test_setup.exe'"), 0);
        ASSERT_EQ(wine_->run("wineserver -w"), 0);
    }
    // An entry whose uninstaller is the test uninstaller with these arguments.
    static void addProgram(const QString& name, const std::string& arguments) {
        std::string error;
        const auto machine = platform::winepfx::WinePrefixMachine::open(wine_->dir(), &error);
        ASSERT_TRUE(machine) << error;
        const std::string key = kUninstallKey + name.toStdString();
        ASSERT_TRUE(machine->setValue(RegRoot::LocalMachine, key,
                                      RegValue::fromString("DisplayName", name.toStdString())));
        ASSERT_TRUE(
            machine->setValue(RegRoot::LocalMachine, key,
                              RegValue::fromString("UninstallString",
                                                   "\"C:\\setup\\test_uninst.exe\" " + arguments)));
    }
    static bool keyExists(const std::string& key) {
        std::string error;
        const auto machine = platform::winepfx::WinePrefixMachine::open(wine_->dir(), &error);
        return machine && machine->keyExists(RegRoot::LocalMachine, key);
    }
    static bool waitForFile(const std::string& file) {
        return QTest::qWaitFor([&] { return std::filesystem::exists(file); }, 60000);
    }

    // The programs tab, its list filled, sorted by name (descending when asked).
    GridView* openPrograms(WindowFixture& f, bool descending) {
        f.click(f.window->sectionButton(TDirectCRForm::kService));
        page_ = f.window->servicePage();
        page_->findChild<QTabWidget*>(QStringLiteral("tbc_Services"))->setCurrentIndex(1);
        GridView* grid = page_->findChild<GridView*>(QStringLiteral("grd_Programs"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return rowOf(grid, kTestApp) >= 0 || rowOf(grid, kKeptApp) >= 0 ||
                       rowOf(grid, kHungApp) >= 0;
            },
            30000));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return uninstallButton()->isEnabled() || !waiting(); }, 30000));
        QHeaderView* header = grid->horizontalHeader();
        for (int i = 0; i < (descending ? 2 : 1); ++i) {
            const int column = ProgramsModel::ProgName;
            QTest::mouseClick(
                header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
        }
        return grid;
    }
    static int rowOf(GridView* grid, const QString& name) {
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            if (grid->model()->index(r, ProgramsModel::ProgName).data().toString() == name) {
                return r;
            }
        }
        return -1;
    }
    static void choose(GridView* grid, const QString& name) {
        const QModelIndex check =
            grid->model()->index(rowOf(grid, name), ProgramsModel::ProgSelect);
        grid->scrollTo(check);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(check).center());
        EXPECT_EQ(static_cast<Qt::CheckState>(check.data(Qt::CheckStateRole).toInt()), Qt::Checked)
            << name.toStdString();
    }
    QPushButton* uninstallButton() const {
        return page_->findChild<QPushButton*>(QStringLiteral("btn_servPrgUninstall"));
    }
    QPushButton* breakButton() const {
        return page_->findChild<QPushButton*>(QStringLiteral("btn_UninstallBreak"));
    }
    bool waiting() const {
        return page_->findChild<QWidget*>(QStringLiteral("lyt_WaitServices"))->isVisible();
    }
    bool loopEnded(WindowFixture& f) const {
        return QTest::qWaitFor([&] { return uninstallButton()->isVisible(); }, 120000) &&
               f.window->sectionButton(TDirectCRForm::kClean)->isEnabled();
    }

    // An entry whose uninstaller is Wine's reg.exe deleting the entry's key.
    static void addRemovedByReg(const QString& name, const std::string& subkey) {
        std::string error;
        const auto machine = platform::winepfx::WinePrefixMachine::open(wine_->dir(), &error);
        ASSERT_TRUE(machine) << error;
        const std::string key = kUninstallKey + subkey;
        ASSERT_TRUE(machine->setValue(RegRoot::LocalMachine, key,
                                      RegValue::fromString("DisplayName", name.toStdString())));
        ASSERT_TRUE(machine->setValue(
            RegRoot::LocalMachine, key,
            RegValue::fromString(
                "UninstallString",
                "C:\\windows\\system32\\reg.exe delete \"HKLM\\" + key + "\" /f /reg:64")));
    }

    ServicePage* page_ = nullptr;
};

// Two programs chosen: the one whose uninstaller removed its key leaves the grid, the one whose
// uninstaller ended without removing anything stays and is named afterwards.
TEST_F(ServicePageOnRealWine, ChosenProgramsGoOnlyWhenTheirKeysAreGone) {
    install();
    addProgram(kKeptApp, "/keep");
    WindowFixture f(wine_->dir());
    ASSERT_EQ(f.outcome, app::StartOutcome::Started);
    GridView* grid = openPrograms(f, false);
    choose(grid, kTestApp);
    choose(grid, kKeptApp);
    f.click(uninstallButton());
    EXPECT_TRUE(breakButton()->isVisible());
    EXPECT_FALSE(f.window->sectionButton(TDirectCRForm::kHistory)->isEnabled());
    ASSERT_TRUE(loopEnded(f));
    EXPECT_EQ(rowOf(grid, kTestApp), -1);
    EXPECT_GE(rowOf(grid, kKeptApp), 0);
    EXPECT_FALSE(keyExists(kUninstallKey + "TidoraTestApp"));
    EXPECT_FALSE(std::filesystem::exists(unixPath("Program Files/Tidora Test App/test_app.exe")));
    EXPECT_TRUE(keyExists(kUninstallKey + kKeptApp.toStdString()));
    EXPECT_EQ(f.dialogs.warnings,
              QStringList{"В процессе деинсталляции возникли следующие ошибки:\r\n\r\n"
                          "Tidora Kept App=деинсталлятор завершился (код 1), но программа "
                          "осталась установленной\r\n"});
    EXPECT_TRUE(f.dialogs.messageLists.isEmpty());
}

// "Прервать" while an uninstaller runs: the window answers and repaints meanwhile. Waiting on, the
// loop ends after that program; waiting no more, the uninstaller runs on and its program stays.
TEST_F(ServicePageOnRealWine, BreakEndsTheLoopAfterTheUninstallerThatRuns) {
    install();
    addProgram(kHungApp, "/hang");
    WindowFixture f(wine_->dir());
    GridView* grid = openPrograms(f, true);  // Test, Kept, Hung
    choose(grid, kTestApp);
    choose(grid, kKeptApp);
    auto* progress = page_->findChild<QLabel*>(QStringLiteral("lyt_UninstallProgress"));
    PaintCounter painted;
    progress->installEventFilter(&painted);
    f.dialogs.answer = false;  // wait for it
    f.click(uninstallButton());
    ASSERT_TRUE(waitForFile(unixPath("markers/uninstalling")));
    progress->update();
    TIDORA_WAIT_UNTIL(painted.paints > 0);
    EXPECT_TRUE(progress->text().startsWith("Выполняется процесс деинсталляция программ: "));
    f.click(breakButton());
    ASSERT_EQ(f.dialogs.questions.size(), 1);
    EXPECT_TRUE(
        f.dialogs.questions[0].startsWith("Деинсталлятор программы \"Tidora Test App\" "
                                          "(процесс "))
        << f.dialogs.questions[0].toStdString();
    ASSERT_TRUE(loopEnded(f));
    EXPECT_EQ(rowOf(grid, kTestApp), -1);
    EXPECT_GE(rowOf(grid, kKeptApp), 0);
    EXPECT_EQ(f.controller->LastUninstalledName(), kTestApp) << "the loop stopped after it";
    EXPECT_TRUE(f.dialogs.warnings.isEmpty());

    f.dialogs.answer = true;  // wait no more
    choose(grid, kHungApp);
    grid->model()->setData(grid->model()->index(rowOf(grid, kKeptApp), ProgramsModel::ProgSelect),
                           static_cast<int>(Qt::Unchecked), Qt::CheckStateRole);
    f.click(uninstallButton());
    ASSERT_TRUE(waitForFile(unixPath("markers/hanging")));
    f.click(breakButton());
    ASSERT_EQ(f.dialogs.questions.size(), 2);
    ASSERT_TRUE(loopEnded(f));
    EXPECT_GE(rowOf(grid, kHungApp), 0);
    ASSERT_EQ(f.dialogs.warnings.size(), 1);
    EXPECT_TRUE(f.dialogs.warnings[0].contains(
        "Tidora Hung App=ожидание прекращено, деинсталлятор (процесс "))
        << f.dialogs.warnings[0].toStdString();
}

// Closing the window while an uninstaller runs that never ends: the program ends all the same.
TEST_F(ServicePageOnRealWine, ClosingTheWindowDoesNotWaitForARunningUninstaller) {
    auto f = std::make_unique<WindowFixture>(wine_->dir());
    GridView* grid = openPrograms(*f, false);
    choose(grid, kHungApp);
    f->click(uninstallButton());
    ASSERT_TRUE(waitForFile(unixPath("markers/hanging")));
    f->window->close();
    TIDORA_WAIT_EQ(f->closes, 1);
    f.reset();
    EXPECT_TRUE(keyExists(kUninstallKey + kHungApp.toStdString()));
}

// With another program of the prefix open, its wineserver keeps running: the window says so first,
// counts the three chosen programs as it removes them, and each leaves the list once Wine says its
// key is gone, without waiting for the server to end.
TEST_F(ServicePageOnRealWine, ChosenProgramsAreCountedAndGoWhileAnotherProgramRuns) {
    install();
    addRemovedByReg(QStringLiteral("Tidora Second App"), "TidoraSecond");
    addRemovedByReg(QStringLiteral("Tidora Third App"), "TidoraThird");
    wine_->startInBackground("wine 'C:\\setup\\test_uninst.exe' /hang");
    ASSERT_TRUE(waitForFile(unixPath("markers/hanging")));
    WindowFixture f(wine_->dir());
    GridView* grid = openPrograms(f, false);
    for (const char* name : {"Tidora Test App", "Tidora Second App", "Tidora Third App"}) {
        choose(grid, QString::fromUtf8(name));
    }
    // What the progress panel says at the start and after each program.
    auto* panel = page_->findChild<QLabel*>(QStringLiteral("lyt_UninstallProgress"));
    QStringList shown;
    QObject::connect(page_->findChild<UninstallRunner*>(), &UninstallRunner::programDone, panel,
                     [&] { shown.append(panel->text()); });
    f.click(uninstallButton());
    shown.append(panel->text());
    ASSERT_EQ(f.dialogs.informations.size(), 1);
    EXPECT_TRUE(f.dialogs.informations[0].startsWith(
        "Деинсталляция программ: Другие программы этого префикса Wine сейчас работают, и его "
        "wineserver (процесс "))
        << f.dialogs.informations[0].toStdString();
    ASSERT_TRUE(loopEnded(f));
    const QString progress = QStringLiteral("Выполняется процесс деинсталляция программ: ");
    EXPECT_EQ(shown, (QStringList{progress + "Подождите...", progress + "1/3", progress + "2/3",
                                  progress + "3/3"}));
    EXPECT_TRUE(f.dialogs.warnings.isEmpty()) << f.dialogs.warnings.join("|").toStdString();
    EXPECT_TRUE(f.dialogs.messageLists.isEmpty());
    for (const char* name : {"Tidora Test App", "Tidora Second App", "Tidora Third App"}) {
        EXPECT_EQ(rowOf(grid, QString::fromUtf8(name)), -1) << name;
    }
}

// "Прервать" asks whether to stop waiting for the uninstaller; when it ends before an answer, the
// question no longer holds and closes, and the loop ends as if it had been waited for.
TEST_F(ServicePageOnRealWine, TheQuestionToStopWaitingClosesWhenTheUninstallerEnds) {
    install();
    WindowFixture f(wine_->dir());
    GridView* grid = openPrograms(f, false);
    choose(grid, kTestApp);
    f.dialogs.holdQuestions = true;
    f.dialogs.answer = true;  // it would stop waiting, were it answered
    f.click(uninstallButton());
    ASSERT_TRUE(waitForFile(unixPath("markers/uninstalling")));
    f.click(breakButton());
    ASSERT_EQ(f.dialogs.questions.size(), 1);
    EXPECT_EQ(f.dialogs.withdrawn, 1);
    ASSERT_TRUE(loopEnded(f));
    EXPECT_EQ(rowOf(grid, kTestApp), -1);
    EXPECT_TRUE(f.dialogs.warnings.isEmpty()) << f.dialogs.warnings.join("|").toStdString();
}

}  // namespace
}  // namespace tidora::ui
