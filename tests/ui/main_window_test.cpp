// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "catalog/catalog_texts.h"
#include "engine/clean_group.h"
#include "fixtures/fake_wineserver.h"
#include "frame/app_environment.h"
#include "platform/winepfx/wine_prefix_machine.h"
#include "stores/history_database.h"
#include "ui/base/spinner.h"
#include "ui/dialogs/progress_dialog.h"
#include "ui/grids/grid_view.h"
#include "ui/main_window/about_page.h"
#include "ui/main_window/clean_page.h"
#include "ui/main_window/history_page.h"
#include "ui/main_window/window_texts.h"
#include "ui_checks.h"
#include "window_fixture.h"

namespace tidora::ui {
namespace {

using testing::WindowFixture;

// Reads the display text of one model cell, whatever the grid's delegate draws.
QString cell(GridView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}

QStringList column(GridView* grid, int columnIndex) {
    QStringList values;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        values.append(cell(grid, r, columnIndex));
    }
    // Sorted, so the tests compare contents without depending on the order in which the grid holds
    // its rows.
    values.sort();
    return values;
}

// Selects exactly these categories through the lists, as a user ticks them.
void selectOnly(CleanPage& page, const std::set<int>& ids) {
    // Categories are matched by the id kept under Qt::UserRole on each list item, in both the
    // files list and the registry list.
    for (QListWidget* list : {page.fileItems(), page.registryItems()}) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            const Qt::CheckState wanted =
                ids.count(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked;
            if (item->checkState() != wanted) {
                item->setCheckState(wanted);
            }
        }
    }
}

// Every category in the lists is ticked exactly when the group has it active.
::testing::AssertionResult listsMatchGroup(CleanPage& page, engine::TCleanGroup& group) {
    for (QListWidget* list : {page.fileItems(), page.registryItems()}) {
        for (int i = 0; i < list->count(); ++i) {
            const int id = list->item(i)->data(Qt::UserRole).toInt();
            // An id shown in a list but missing from the group fails the check rather than being
            // dereferenced as null.
            const engine::TbaseCleanItem* item = group.FindParamFromID(0, id);
            if (!item) {
                return ::testing::AssertionFailure() << "no item " << id;
            }
            // A checked box must match an active item, and an unchecked one an inactive item.
            if ((list->item(i)->checkState() == Qt::Checked) != item->GetActiveFlag()) {
                return ::testing::AssertionFailure() << "item " << id << " differs";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(MainWindow, ShowsTheTextsAndNamesEveryControl) {
    WindowFixture f;
    ASSERT_EQ(f.outcome, app::StartOutcome::Started);
    TDirectCRForm& w = *f.window;
    EXPECT_EQ(w.sectionButton(TDirectCRForm::kClean)->text(), QStringLiteral("Очистка"));
    EXPECT_EQ(w.sectionButton(TDirectCRForm::kHistory)->text(), QStringLiteral("История"));
    EXPECT_EQ(w.sectionButton(TDirectCRForm::kAbout)->text(), QStringLiteral("О программе"));
    EXPECT_TRUE(w.sectionButton(TDirectCRForm::kClean)->isChecked());
    EXPECT_EQ(w.captionDesc()->text(), QString::fromUtf16(texts::kCaptionDesc));
    // The version is read from the running controller's environment, so the check holds for
    // whatever version is built.
    const QString version =
        QString::fromStdString(f.controller->Environment().ServiceInfo().appVersionStr());
    // The two labels use different prefixes: the window's line has a lowercase word and one space,
    // the about page a capitalised word and two spaces.
    EXPECT_EQ(w.versionLabel()->text(), QStringLiteral("версия: ") + version);
    EXPECT_EQ(w.aboutPage()->versionLabel()->text(), QStringLiteral("Версия:  ") + version);
    EXPECT_EQ(w.aboutPage()->noticeLabel()->text(),
              QString::fromStdString(frame::tidoraAppParams().CopyRightStr));
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("L_AboutLicence"))
                    ->text()
                    .contains(QStringLiteral("GNU GPL версии 3 или любой более поздней")));
    CleanPage& clean = *w.cleanPage();
    EXPECT_EQ(clean.resultTabs()->tabText(1), QStringLiteral("Настройки реестра"));
    EXPECT_EQ(w.hints().HintOf(clean.regimeButton(1)), QStringLiteral("Быстрая очистка (анализ)"));
    EXPECT_EQ(w.hints().HintOf(clean.regimeButton(4)), QStringLiteral("Настройки пользователя"));
    EXPECT_FALSE(clean.progressArea()->isVisible()) << "hidden until the first run";
    // Both category lists show their names whole.
    auto* lists = clean.findChild<QTabWidget*>(QStringLiteral("tbc_Lists"));
    // A list's viewport has its real width only while its tab is shown, so each list is made
    // current before waiting for it to fit its widest entry.
    for (QListWidget* list : {clean.fileItems(), clean.registryItems()}) {
        lists->setCurrentWidget(list);
        TIDORA_WAIT_UNTIL(list->viewport()->width() >= list->sizeHintForColumn(0));
    }
    lists->setCurrentIndex(0);
    EXPECT_EQ(w.minimumSize(), QSize(650, 600));
    // unnamedControls lists the controls that have no accessible name; an empty list means every
    // control is named.
    EXPECT_EQ(testing::unnamedControls(w), QStringList());
    // Announced as a window by its title.
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(&w);
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->role(), QAccessible::Window);
    EXPECT_EQ(announced->text(QAccessible::Name), w.windowTitle());
    EXPECT_FALSE(w.windowTitle().isEmpty());
    // Focus reaches the analysis button through events after showing, so the test waits for it
    // instead of reading it once.
    TIDORA_WAIT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(clean.adf_AnalyzeButton()));
}

TEST(MainWindow, AnalysisThenCleaningThroughTheButtons) {
    WindowFixture f;
    CleanPage& clean = *f.window->cleanPage();
    selectOnly(clean, {11, 110});
    // Only the analysis is pressed here; the cleaning of the same selection follows at the btnRun
    // click.
    f.click(clean.findChild<QPushButton*>(QStringLiteral("btn_Analyze")));
    const QString analysis = f.nextReport();
    EXPECT_TRUE(analysis.contains(QStringLiteral("Анализ"))) << analysis.toStdString();
    EXPECT_TRUE(analysis.contains(QStringLiteral("Индекс очистки:"))) << analysis.toStdString();
    // The last report's index text must not be empty once the run has finished.
    EXPECT_FALSE(f.reportCoefficients.back().isEmpty()) << "a finished run shows its index";
    // The grid's rows arrive after the report, so the row count is waited for.
    TIDORA_WAIT_EQ(clean.filesGrid()->model()->rowCount(), 2);
    EXPECT_EQ(column(clean.filesGrid(), 1),
              QStringList({QString::fromStdString(testing::kTemp + "\\junk0.tmp"),
                           QString::fromStdString(testing::kTemp + "\\junk1.tmp")}));
    EXPECT_EQ(cell(clean.filesGrid(), 0, 4), QStringLiteral("Файл помечен на удаление"));
    EXPECT_EQ(column(clean.registryGrid(), 3), QStringList({QStringLiteral("Gone")}));
    EXPECT_EQ(testing::cutTexts(*clean.filesGrid()), QStringList());
    // The registry grid is measured on its own tab, where it is laid out at its real size.
    clean.resultTabs()->setCurrentIndex(1);
    EXPECT_EQ(testing::cutTexts(*clean.registryGrid()), QStringList());
    EXPECT_TRUE(f.exists(testing::kTemp + "\\junk0.tmp")) << "an analysis deletes nothing";
    EXPECT_EQ(clean.progressBar()->value(), 100);
    EXPECT_TRUE(clean.progressLine1()->text().endsWith(QStringLiteral("Анализ завершен")))
        << clean.progressLine1()->text().toStdString();
    EXPECT_TRUE(clean.findChild<QPushButton*>(QStringLiteral("btn_Analyze"))->isVisible());

    f.click(clean.findChild<QPushButton*>(QStringLiteral("btnRun")));
    const QString cleaning = f.nextReport();
    EXPECT_TRUE(cleaning.contains(QStringLiteral("Очистка"))) << cleaning.toStdString();
    EXPECT_FALSE(f.exists(testing::kTemp + "\\junk0.tmp"));
    EXPECT_FALSE(f.exists(testing::kTemp + "\\junk1.tmp"));
    // A file outside the selected categories is still there after the cleaning.
    EXPECT_TRUE(f.exists("C:\\Program Files\\app\\app.exe"));
    // The state column is rewritten after the cleaning, so the new text is waited for.
    TIDORA_WAIT_EQ(cell(clean.filesGrid(), 0, 4), QStringLiteral("Файл успешно удален"));
    EXPECT_TRUE(clean.progressLine1()->text().endsWith(QStringLiteral("Очистка выполнена")))
        << clean.progressLine1()->text().toStdString();
    // Neither run may have shown an error dialog.
    EXPECT_TRUE(f.dialogs.errors.isEmpty()) << f.dialogs.errors.join('\n').toStdString();
}

// Whether a button shows the focus frame of its style: its top edge in the frame's colour.
bool showsFocusFrame(QPushButton* button, const QColor& frame) {
    // Renders the button off screen and samples one pixel: halfway across, one row below the top.
    const QImage image = button->grab().toImage();
    return image.pixelColor(image.width() / 2, 1) == frame;
}

// Tab reaches "Анализ"; Enter, the keypad's Enter and Space each press it. When the report closes,
// the focus is back on it, with its focus frame.
TEST(MainWindow, EnterAndSpacePressTheFocusedButtonAndTheFocusComesBackAfterTheReport) {
    WindowFixture f;
    CleanPage& clean = *f.window->cleanPage();
    selectOnly(clean, {11});
    QPushButton* analyze = clean.adf_AnalyzeButton();
    const QColor frame(0x1C, 0x5E, 0x51);
    for (const auto& k : testing::kButtonKeys) {
        SCOPED_TRACE(k.key);
        // Each key starts with the focus on the Clean section button, away from the analysis
        // button, which then shows no frame.
        f.window->sectionButton(TDirectCRForm::kClean)->setFocus(Qt::OtherFocusReason);
        EXPECT_FALSE(showsFocusFrame(analyze, frame));
        // The bound of 30 Tab presses stops the loop if the button is never reached; the assertion
        // after the loop then fails.
        for (int tabs = 0; tabs < 30 && QApplication::focusWidget() != analyze; ++tabs) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), analyze);
        // The report count is taken before the key, so the wait below sees the one report this key
        // started.
        const qsizetype reports = f.reports.size();
        QTest::keyClick(analyze, k.key, k.modifiers);
        TIDORA_WAIT_UNTIL(f.reports.size() > reports);
        // The focus comes back only after the run has ended and the page is no longer busy, so
        // both are waited for first.
        TIDORA_WAIT_UNTIL(!f.controller->Running() && !clean.Busy());
        TIDORA_WAIT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(analyze));
        EXPECT_TRUE(showsFocusFrame(analyze, frame));
    }
}

TEST(MainWindow, CancelInTheMiddleStopsTheRunWithoutAReport) {
    WindowFixture f(40);
    CleanPage& clean = *f.window->cleanPage();
    f.startPausedCleaning();
    // The progress reaches the window on its timer: a one-category run is not at 0 % until it
    // ends.
    TIDORA_WAIT_UNTIL(clean.progressBar()->value() > 2);
    EXPECT_TRUE(clean.percentLabel()->text().endsWith('%'));
    // During the run the History section, the category lists and the cleaning button are all
    // disabled.
    EXPECT_FALSE(f.window->sectionButton(TDirectCRForm::kHistory)->isEnabled());
    EXPECT_FALSE(clean.fileItems()->isEnabled());
    EXPECT_FALSE(clean.findChild<QPushButton*>(QStringLiteral("btnRun"))->isEnabled());
    auto* cancel = clean.findChild<QPushButton*>(QStringLiteral("btn_Break"));
    // The cancel button becomes enabled only some time after the run starts, so the test waits
    // before clicking it.
    TIDORA_WAIT_UNTIL(cancel->isEnabled());
    f.click(cancel);
    TIDORA_WAIT_UNTIL(!f.controller->Running());
    // The pause gives a late report the chance to arrive, so the empty check below means none was
    // sent.
    QTest::qWait(200);
    EXPECT_TRUE(f.reports.isEmpty()) << "a cancelled run gets no report";
    EXPECT_TRUE(f.exists(testing::kTemp + "\\junk0.tmp")) << "cancelled before deleting";
    // After the cancel, the page is back in its idle state: no cancel button, analysis shown,
    // sections and lists enabled.
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_TRUE(clean.findChild<QPushButton*>(QStringLiteral("btn_Analyze"))->isVisible());
    EXPECT_TRUE(f.window->sectionButton(TDirectCRForm::kHistory)->isEnabled());
    EXPECT_TRUE(clean.fileItems()->isEnabled());
    ASSERT_NE(f.controller->History(), nullptr);
    EXPECT_EQ(f.controller->History()->GetCount(), 0) << "and no history entry";
}

TEST(MainWindow, RegimeButtonsAndCategoryListsStayConsistent) {
    WindowFixture f;
    CleanPage& clean = *f.window->cleanPage();
    engine::TCleanGroup& group = *f.controller->CurrCGroup();
    // Button 2 is the optimal regime, pressed on a fresh start.
    EXPECT_TRUE(clean.regimeButton(2)->isChecked()) << "the optimal regime by default";
    EXPECT_TRUE(listsMatchGroup(clean, group));

    f.click(clean.regimeButton(1));
    EXPECT_TRUE(clean.regimeButton(1)->isChecked());
    EXPECT_TRUE(listsMatchGroup(clean, group));
    // The regime's categories come as a comma-separated list of ids. Each item must be active
    // exactly when its iD is in that list.
    const QStringList quick = catalog::GetRegimeItemsText(catalog::CleanRegime::Quick).split(',');
    for (const auto& item : group.Items()) {
        EXPECT_EQ(item->GetActiveFlag(), quick.contains(QString::number(item->iD))) << item->iD;
    }

    // One category changed: the selection is the user's own.
    QListWidgetItem* first = clean.fileItems()->item(0);
    // Flips the first file category, whatever its state, as a user's click would.
    first->setCheckState(first->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    // Button 4, the user's regime, takes over as soon as the selection no longer matches a preset.
    EXPECT_TRUE(clean.regimeButton(4)->isChecked());
    EXPECT_TRUE(listsMatchGroup(clean, group));
    const bool firstActive = first->checkState() == Qt::Checked;

    // A preset regime is chosen and then the user's regime again, to see the hand-made selection
    // return.
    f.click(clean.regimeButton(3));
    EXPECT_TRUE(listsMatchGroup(clean, group));
    // The user's regime brings the user's own selection back.
    f.click(clean.regimeButton(4));
    EXPECT_TRUE(listsMatchGroup(clean, group));
    // The first category is back in the state the user gave it before the preset.
    EXPECT_EQ(first->checkState() == Qt::Checked, firstActive);

    // The pressed regime outlives the program.
    f.window->close();
    // closes counts program ends, so one close of the window ends the program once.
    EXPECT_EQ(f.closes, 1);
    f.restart();
    // After the restart, the user's regime is pressed and its selection is back in the lists.
    EXPECT_TRUE(f.window->cleanPage()->regimeButton(4)->isChecked());
    EXPECT_TRUE(listsMatchGroup(*f.window->cleanPage(), *f.controller->CurrCGroup()));
}

// A regime the settings cannot store changes no category, and the buttons keep showing the
// regime the categories are in.
TEST(MainWindow, ARegimeClickThatCannotBeStoredChangesNoCategory) {
    WindowFixture f;
    CleanPage& clean = *f.window->cleanPage();
    engine::TCleanGroup& group = *f.controller->CurrCGroup();
    std::vector<bool> before;
    // The active flags are recorded before the click, to check after it that none changed.
    for (const auto& item : group.Items()) {
        before.push_back(item->GetActiveFlag());
    }
    // A folder where the settings file goes: no save can replace it.
    const std::string ini = f.userFile("tidora.ini");
    std::filesystem::remove(ini);
    std::filesystem::create_directory(ini);

    f.click(clean.regimeButton(3));
    std::vector<bool> after;
    for (const auto& item : group.Items()) {
        after.push_back(item->GetActiveFlag());
    }
    EXPECT_EQ(after, before);
    // The optimal button stays pressed, since the categories are still in that regime.
    EXPECT_TRUE(clean.regimeButton(2)->isChecked());
    EXPECT_TRUE(listsMatchGroup(clean, group));
}

// The optimal regime saved is the start's own: its categories are those the start gave the group
// from the user's regime; any other saved regime is clicked.
TEST(MainWindow, TheSavedRegimeIsClickedAtTheStartUnlessItIsTheOptimalOne) {
    WindowFixture f;
    const struct {
        int saved;
        catalog::CleanRegime categories;
        int pressed;
    } cases[] = {
        {2, catalog::CleanRegime::Quick, 2},
        {3, catalog::CleanRegime::Full, 3},
        {9, catalog::CleanRegime::Optimal, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        frame::TwiniSettings& ini = f.controller->Environment().Ini();
        // The user's regime is 1 in every round, so only the saved regime differs between the
        // cases.
        ini.WriteInteger("USER", "CL_REGIME", 1);
        ini.WriteInteger("CLEANING", "Regime", c.saved);
        // The settings are saved before the restart, which reads them from the file.
        ASSERT_TRUE(ini.Save());
        f.window->hide();
        f.restart();
        // The window stores its pressed regime when it closes; nothing closed it here.
        EXPECT_TRUE(f.window->cleanPage()->regimeButton(c.pressed)->isChecked());
        const QStringList wanted = catalog::GetRegimeItemsText(c.categories).split(',');
        for (const auto& item : f.controller->CurrCGroup()->Items()) {
            EXPECT_EQ(item->GetActiveFlag(), wanted.contains(QString::number(item->iD)))
                << item->iD;
        }
    }
}

TEST(MainWindow, HistoryPageAfterACleaningAndClearingIt) {
    WindowFixture f;
    TDirectCRForm& w = *f.window;
    f.click(w.sectionButton(TDirectCRForm::kHistory));
    HistoryPage& history = *w.historyPage();
    // The history page fills after it is shown, so its caption is waited for.
    TIDORA_WAIT_EQ(history.caption()->text(),
                   QStringLiteral("Нет данных о проведенных ранее действиях"));
    // The caption's tone property is maroon while there is no history and navy once there is.
    EXPECT_EQ(history.caption()->property("tone").toString(), QStringLiteral("maroon"));
    EXPECT_FALSE(history.clearButton()->isEnabled());

    f.click(w.sectionButton(TDirectCRForm::kClean));
    selectOnly(*w.cleanPage(), {11});
    f.click(w.cleanPage()->findChild<QPushButton*>(QStringLiteral("btnRun")));
    f.nextReport();
    f.click(w.sectionButton(TDirectCRForm::kHistory));
    TIDORA_WAIT_EQ(history.caption()->text(), QStringLiteral("История проведенных ранее действий"));
    EXPECT_EQ(history.caption()->property("tone").toString(), QStringLiteral("navy"));
    ASSERT_EQ(history.grid()->model()->rowCount(), 1);
    EXPECT_EQ(cell(history.grid(), 0, 2), QStringLiteral("2"));  // F_COUNT
    EXPECT_EQ(cell(history.grid(), 0, 5), QStringLiteral("Очистка"));
    EXPECT_EQ(history.grid()->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Дата очистки"));
    EXPECT_EQ(testing::cutTexts(*history.grid()), QStringList());

    // Clearing empties the grid at once; the caption catches up later, so it is waited for.
    f.click(history.clearButton());
    EXPECT_EQ(history.grid()->model()->rowCount(), 0);
    TIDORA_WAIT_EQ(history.caption()->text(),
                   QStringLiteral("Нет данных о проведенных ранее действиях"));
    EXPECT_FALSE(history.clearButton()->isEnabled());
    EXPECT_EQ(f.controller->History()->GetCount(), 0);
}

// A cleaning that removed registry entries offers them back from the history; one that removed
// none offers nothing. Nothing changes while the prefix's wineserver runs, and a second restore
// finds everything in place.
TEST(MainWindow, TheHistoryRestoresTheRegistryBackupOfACleaning) {
    WindowFixture f;
    TDirectCRForm& w = *f.window;
    // Read from the hive as it is on disk now (the builder's machine would write it first).
    const auto runValue = [&f] {
        std::string error;
        const auto machine = platform::winepfx::WinePrefixMachine::open(f.b.prefixDir(), &error);
        return machine->value(platform::RegRoot::CurrentUser, testing::kRun.substr(5), "Gone");
    };
    auto* run = w.cleanPage()->findChild<QPushButton*>(QStringLiteral("btnRun"));
    selectOnly(*w.cleanPage(), {11});
    f.click(run);
    f.nextReport();
    selectOnly(*w.cleanPage(), {110});
    f.click(run);
    f.nextReport();
    // After the second cleaning the Run value "Gone" is no longer in the hive.
    ASSERT_FALSE(runValue());

    f.click(w.sectionButton(TDirectCRForm::kHistory));
    HistoryPage& history = *w.historyPage();
    GridView& grid = *history.grid();
    TIDORA_WAIT_EQ(grid.model()->rowCount(), 2);
    EXPECT_FALSE(history.restoreButton()->isEnabled());
    // Rows are not assumed to come in run order: the row whose column 3 reads "1" is taken as the
    // registry cleaning.
    const int registryRow = cell(&grid, 0, 3) == QStringLiteral("1") ? 0 : 1;
    grid.setCurrentIndex(grid.model()->index(1 - registryRow, 0));
    // The pause gives the button time to change, so it still being disabled means the files-only
    // row offers no restore.
    QTest::qWait(300);
    EXPECT_FALSE(history.restoreButton()->isEnabled()) << "the files-only cleaning has no backup";
    grid.setCurrentIndex(grid.model()->index(registryRow, 0));
    TIDORA_WAIT_UNTIL(history.restoreButton()->isEnabled());
    EXPECT_EQ(history.restoreButton()->text(), QStringLiteral("Восстановить реестр"));

    {
        ::tidora::testing::FakeWineserver server(f.b.prefixDir(), f.tmp / "servers");
        f.click(history.restoreButton());
        ASSERT_EQ(f.dialogs.errors.size(), 1);
        EXPECT_EQ(f.dialogs.errors.back(), QString::fromUtf16(texts::kRestoreRefused));
        EXPECT_FALSE(runValue());
    }
    // The question was asked on the refused click too, and it names the cleaning's date from
    // column 1.
    ASSERT_EQ(f.dialogs.questions.size(), 1);
    EXPECT_TRUE(f.dialogs.questions.back().startsWith(
        QStringLiteral("Вернуть в реестр записи, удаленные очисткой от ") +
        cell(&grid, registryRow, 1)));

    // With no server running the restore goes through: one entry is returned and none was already
    // present.
    f.click(history.restoreButton());
    ASSERT_EQ(f.dialogs.informations.size(), 1);
    EXPECT_EQ(f.dialogs.informations.back(),
              QStringLiteral("Восстановление реестра: Возвращено в реестр: 1.\r\n"
                             "Уже были на месте: 0."));
    ASSERT_TRUE(runValue());
    EXPECT_EQ(runValue()->text(), "C:\\Program Files\\gone\\gone.exe");

    // Answering no to the question restores nothing and shows no information message.
    f.dialogs.answer = false;
    f.click(history.restoreButton());
    EXPECT_EQ(f.dialogs.informations.size(), 1) << "declined";
    f.dialogs.answer = true;
    // A second restore finds the entry already in the hive: 0 returned, 1 already in place.
    f.click(history.restoreButton());
    ASSERT_EQ(f.dialogs.informations.size(), 2);
    EXPECT_TRUE(f.dialogs.informations.back().endsWith(
        QStringLiteral("Возвращено в реестр: 0.\r\nУже были на месте: 1.")));
    // The only error over the whole test is the refusal while the server ran, and no warning was
    // shown.
    EXPECT_TRUE(f.dialogs.errors.size() == 1 && f.dialogs.warnings.isEmpty());
}

// A second start of the program on the same user data hands over to this one and ends; this
// one comes to the front.
TEST(MainWindow, ASecondStartBringsTheFirstToTheFront) {
    WindowFixture f;
    f.window->showMinimized();
    TIDORA_WAIT_UNTIL(f.window->isMinimized());
    QProcess second;
    // Merged output lets a failing second start print what it said in the failure message.
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral(TIDORA_GUI_PATH),
                 {QStringLiteral("--prefix"), QString::fromStdString(f.b.prefixDir())});
    ASSERT_TRUE(second.waitForStarted());
    // The second process must end by itself within 30 s after handing over to this one.
    TIDORA_WAIT_UNTIL_FOR(second.state() == QProcess::NotRunning, 30000);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    // The minimised first window must be restored and visible, then active.
    TIDORA_WAIT_UNTIL(!f.window->isMinimized() && f.window->isVisible());
    TIDORA_WAIT_UNTIL(f.window->isActiveWindow());
}

TEST(MainWindow, ClosingTheWindowDuringARunCancelsItAndEndsTheProgram) {
    WindowFixture f(40);
    f.startPausedCleaning();
    f.window->close();
    // There is no wait after close: the run is already over when close returns.
    EXPECT_FALSE(f.controller->Running());
    EXPECT_EQ(f.closes, 1);
    EXPECT_TRUE(f.reports.isEmpty());
    EXPECT_TRUE(f.exists(testing::kTemp + "\\junk0.tmp"));
}

// A scheduled start cleans at once by the settings' regime, with the progress dialog in place of
// the main window; the dialog stays with the result until it is closed, which ends the program.
TEST(MainWindow, AScheduledRunCleansAtOnceWithTheProgressDialog) {
    WindowFixture f;
    // The clipboard gets text first, so the scheduled cleaning can be seen to empty it.
    QGuiApplication::clipboard()->setText(QStringLiteral("копия"));
    // The restart is given "S", which makes it a scheduled start.
    f.restart({"S"});
    ASSERT_EQ(f.outcome, app::StartOutcome::Started);
    EXPECT_EQ(f.window, nullptr) << "no main window in a scheduled run";
    auto* dialog = dynamic_cast<TProgressCRForm*>(f.controller->View());
    // The controller's view is the progress dialog, not a main window.
    ASSERT_NE(dialog, nullptr);
    const QString report = f.nextReport();
    EXPECT_TRUE(report.contains(QStringLiteral("Очистка"))) << report.toStdString();
    EXPECT_FALSE(f.exists(testing::kTemp + "\\junk0.tmp"));
    // The optimal regime empties the clipboard, through the desktop's clipboard.
    TIDORA_WAIT_UNTIL(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->bar()->value(), 100);
    // The spinner shows its completed glyph once the cleaning is done.
    EXPECT_EQ(dialog->spinner()->glyph(), Spinner::kCompleted);
    EXPECT_TRUE(dialog->itemsLabel()->text().startsWith(QStringLiteral("Очистка ")));
    // Closing the dialog ends the program, which counts one close.
    dialog->close();
    EXPECT_EQ(f.closes, 1);
}

// The run's own result decides whether it gets a report: an analysis the user stopped part way
// (step mode, answered "no") gets none, though the cleaning before it finished.
TEST(MainWindow, AnAnalysisStoppedPartWayGetsNoReportAfterAFinishedCleaning) {
    WindowFixture f;
    CleanPage& clean = *f.window->cleanPage();
    selectOnly(clean, {11, 110});
    f.click(clean.findChild<QPushButton*>(QStringLiteral("btnRun")));
    f.nextReport();
    // The group's last result is a finished cleaning before the analysis starts.
    ASSERT_EQ(f.controller->CurrCGroup()->RunResult().State, catalog::ItemState::CleaningFinished);

    // Step mode asks before going on, and the answer "no" stops the analysis part way.
    f.controller->CurrCGroup()->StepModeFlag = true;
    f.dialogs.answer = false;
    f.click(clean.findChild<QPushButton*>(QStringLiteral("btn_Analyze")));
    TIDORA_WAIT_UNTIL(!f.controller->Running() && !clean.Busy());
    TIDORA_WAIT_UNTIL(clean.progressLine1()->text().endsWith(QStringLiteral("Анализ прерван")));
    // The pause lets a late report arrive; the count still being 1 means only the earlier cleaning
    // got one.
    QTest::qWait(200);
    EXPECT_EQ(f.reports.size(), 1);
    // A question was asked, so the stop came from the user's answer.
    EXPECT_FALSE(f.dialogs.questions.isEmpty());
}

// A history file that cannot be opened is left where it is: the program runs without recording.
TEST(MainWindow, AHistoryThatWillNotOpenIsLeftAlone) {
    WindowFixture f;
    const std::string history = f.userFile("hist11.wch");
    // The controller is released first, so the program no longer has the history file open when it
    // is replaced.
    f.controller.reset();
    std::filesystem::remove(history);
    // A folder with a file in it takes the history file's place; at the end of the test that file
    // shows the folder was neither removed nor replaced.
    std::filesystem::create_directory(history);
    std::ofstream(history + "/keep") << "x";
    f.start();
    ASSERT_EQ(f.outcome, app::StartOutcome::Started);
    // The start still succeeds, but without a history.
    EXPECT_EQ(f.controller->History(), nullptr);
    EXPECT_FALSE(f.dialogs.errors.isEmpty()) << "the user is told";
    selectOnly(*f.window->cleanPage(), {11});
    f.click(f.window->cleanPage()->findChild<QPushButton*>(QStringLiteral("btnRun")));
    // A cleaning without a history still gets its report.
    EXPECT_FALSE(f.nextReport().isEmpty());
    f.click(f.window->sectionButton(TDirectCRForm::kHistory));
    // With no history, the page shows its empty caption.
    TIDORA_WAIT_EQ(f.window->historyPage()->caption()->text(),
                   QStringLiteral("Нет данных о проведенных ранее действиях"));
    EXPECT_TRUE(std::filesystem::exists(history + "/keep"));
}

}  // namespace
}  // namespace tidora::ui
