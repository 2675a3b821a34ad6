// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "fixtures/fake_wineserver.h"
#include "fixtures/pe_bytes.h"
#include "frame/app_environment.h"
#include "services/run_viewer.h"
#include "services/sys_information.h"
#include "ui/grids/cell_delegate.h"
#include "ui/grids/grid_view.h"
#include "ui/main_window/clean_page.h"
#include "ui/main_window/services/autorun_model.h"
#include "ui/main_window/services/programs_model.h"
#include "ui/main_window/services/service_page.h"
#include "ui_checks.h"
#include "window_fixture.h"

namespace tidora::ui {
namespace {

using platform::RegRoot;
using platform::RegValue;
using testing::WindowFixture;

// Carries its HKLM root inside the string, since threePrograms hands these keys to the prefix
// builder with no RegRoot argument; the two keys below are relative and go to Machine calls
// together with a RegRoot.
const std::string kUninstall = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Ends with a backslash so that an entry name appended to it names that entry's record, as in
// kStartupReg + "App", the key that exists only while the entry is switched off.
const std::string kStartupReg = "Software\\Microsoft\\Shared Tools\\MSConfig\\startupreg\\";

// Clicks the section button the way a user would, then hands back the page, which is dereferenced,
// so the window must already own a service page.
ServicePage& openServices(WindowFixture& f) {
    f.click(f.window->sectionButton(TDirectCRForm::kService));
    return *f.window->servicePage();
}

// Finds a child by object name; a missing one records a failure naming it but does not stop the
// test, so the caller still receives null.
template <class T>
T* control(QWidget& page, const char* name) {
    auto* found = page.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// Reads the model, not the painted text, so the value follows the proxy or sort order the grid
// currently uses; the role defaults to the display text.
QString cell(GridView* grid, int row, int column, int role = Qt::DisplayRole) {
    return grid->model()->index(row, column).data(role).toString();
}

// Scans rows in current view order and returns the first match, so a duplicate text gives its
// topmost row; -1 when no row matches.
int rowWith(GridView* grid, int column, const QString& text) {
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        if (cell(grid, r, column) == text) {
            return r;
        }
    }
    return -1;
}

// The texts of one column in current row order, which is how the sort tests compare an order after
// each header click.
QStringList columnValues(GridView* grid, int column) {
    QStringList values;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        values.append(cell(grid, r, column));
    }
    return values;
}

// A click as a user makes it, in the middle of the cell.
void clickCell(GridView* grid, int row, int column) {
    // Scrolling first keeps the cell inside the viewport, so visualRect gives a point the click
    // can actually reach.
    grid->scrollTo(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, column)).center());
}

// Aims at the middle of the section, measured from sectionViewportPosition so a scrolled header
// still gets hit; a second click on the same column reverses the sort.
void clickHeader(GridView* grid, int column) {
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
               header->height() / 2));
}

// A cell with no check data gives 0 here, which reads as Qt::Unchecked.
Qt::CheckState checkOf(GridView* grid, int row, int column) {
    return static_cast<Qt::CheckState>(
        grid->model()->index(row, column).data(Qt::CheckStateRole).toInt());
}

TEST(ServiceSection, ShowsItsTabsTextsAndButtonsBetweenCleaningAndHistory) {
    WindowFixture f;
    ASSERT_EQ(f.outcome, app::StartOutcome::Started);
    TDirectCRForm& w = *f.window;
    QStringList order;
    // Only direct children of the section panel count, so the order is the row of section buttons
    // and nothing nested below it.
    for (auto* button : w.findChild<QWidget*>(QStringLiteral("pnl_Sections"))
                            ->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        order.append(button->text());
    }
    EXPECT_EQ(order, (QStringList{"Очистка", "Сервис", "История", "Настройки", "О программе"}));
    ServicePage& page = openServices(f);
    EXPECT_TRUE(page.isVisible());
    auto* tabs = control<QTabWidget>(page, "tbc_Services");
    EXPECT_EQ(tabs->tabText(0), "Автозагрузка");
    EXPECT_EQ(tabs->tabText(1), "Деинсталляция программ");
    EXPECT_EQ(tabs->currentIndex(), 0);
    GridView* autorun = control<GridView>(page, "grd_Autorun");
    QStringList captions;
    for (int c = 0; c < autorun->model()->columnCount(); ++c) {
        captions.append(autorun->model()->headerData(c, Qt::Horizontal).toString());
    }
    EXPECT_EQ(captions, (QStringList{"Вкл.", "Программа", "Издатель", "Файл"}));

    tabs->setCurrentIndex(1);
    GridView* programs = control<GridView>(page, "grd_Programs");
    captions.clear();
    for (int c = 0; c < programs->model()->columnCount(); ++c) {
        captions.append(programs->model()->headerData(c, Qt::Horizontal).toString());
    }
    EXPECT_EQ(captions, (QStringList{"н", " ", "Название", "Издатель", "Версия", "Установлена",
                                     "Размер", "Выбор"}));
    EXPECT_EQ(control<QLabel>(page, "L_ProgramsNote")->text(),
              "Программы для деинсталляции выбираются установкой галочки в крайнем правом "
              "столбце.");
    auto* uninstall = control<QPushButton>(page, "btn_servPrgUninstall");
    EXPECT_EQ(uninstall->text(), "Деинсталляция");
    EXPECT_FALSE(uninstall->isEnabled()) << "nothing chosen";
    auto* stop = control<QPushButton>(page, "btn_UninstallBreak");
    EXPECT_EQ(stop->text(), "Прервать");
    EXPECT_FALSE(stop->isVisible());
    EXPECT_EQ(control<QLabel>(page, "L_WaitServices")->text(), "Подождите, заполняется список...");
    // The wait strip stays up while the autorun list loads; the progress layout is checked only
    // after it hides.
    TIDORA_WAIT_UNTIL(!control<QWidget>(page, "lyt_WaitServices")->isVisible());
    EXPECT_FALSE(control<QWidget>(page, "lyt_UninstallProgress")->isVisible());
    EXPECT_EQ(testing::unnamedControls(w), QStringList());
}

// The entry's run value goes into the record of a disabled entry and back; the grid shows each
// row in its own state (black on, grey off). A switch the machine refuses (its wineserver runs)
// says why and changes nothing.
TEST(ServiceSection, AutorunEntriesSwitchOffAndOnFromTheirCheckColumn) {
    WindowFixture f;
    ServicePage& page = openServices(f);
    GridView* grid = control<GridView>(page, "grd_Autorun");
    // The default fixture's prefix yields exactly two autorun entries, so the other row is 1 -
    // app: app 0 gives 1, app 1 gives 0.
    TIDORA_WAIT_EQ(grid->model()->rowCount(), 2);
    const QString appFile = QStringLiteral("C:\\Program Files\\app\\app.exe");
    const int app = rowWith(grid, AutorunModel::FILE_NAME, appFile);
    ASSERT_GE(app, 0);
    const int gone = 1 - app;
    platform::Machine& machine = f.controller->Machine();
    // Read afresh on each call, so every check sees the machine's current Run value; it is tested
    // for presence and read through ->text().
    const auto runValue = [&] { return machine.value(RegRoot::CurrentUser, kRunKey, "App"); };
    const auto colour = [&](int row) {
        return grid->model()
            ->index(row, AutorunModel::CAPTION)
            .data(Qt::ForegroundRole)
            .value<QColor>();
    };
    ASSERT_TRUE(runValue());
    EXPECT_EQ(checkOf(grid, app, 0), Qt::Checked);

    // Switching the entry off moves it out of the Run key and into a startupreg record named after
    // it.
    clickCell(grid, app, AutorunModel::ACTIVE);
    EXPECT_FALSE(runValue());
    EXPECT_TRUE(machine.keyExists(RegRoot::LocalMachine, kStartupReg + "App"));
    EXPECT_EQ(checkOf(grid, app, 0), Qt::Unchecked);
    // Only the switched row turns grey (0x80 in each channel); the other row keeps black.
    EXPECT_EQ(colour(app), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(colour(gone), QColor(Qt::black)) << "each row shows its own state";
    EXPECT_TRUE(f.dialogs.errors.isEmpty());

    clickCell(grid, app, AutorunModel::ACTIVE);
    ASSERT_TRUE(runValue());
    // Switching back writes the file path in quotes, not the bare path.
    EXPECT_EQ(runValue()->text(), "\"C:\\Program Files\\app\\app.exe\"");
    EXPECT_FALSE(machine.keyExists(RegRoot::LocalMachine, kStartupReg + "App"));
    EXPECT_EQ(checkOf(grid, app, 0), Qt::Checked);
    EXPECT_EQ(colour(app), QColor(Qt::black));

    {
        ::tidora::testing::FakeWineserver server(f.b.prefixDir(), f.tmp / "servers");
        clickCell(grid, app, AutorunModel::ACTIVE);
    }
    ASSERT_EQ(f.dialogs.errors.size(), 1);
    EXPECT_TRUE(f.dialogs.errors[0].startsWith("Не удалось отключить автозапуск \"App\": "))
        << f.dialogs.errors[0].toStdString();
    EXPECT_TRUE(f.dialogs.errors[0].contains("wineserver")) << f.dialogs.errors[0].toStdString();
    EXPECT_TRUE(runValue());
    EXPECT_EQ(checkOf(grid, app, 0), Qt::Checked);
}

// Three programs whose size and install date order differently as texts ("10 Mb" before "2 Mb",
// dates in the locale's short form) and as values.
void threePrograms(::tidora::testing::PrefixBuilder& b) {
    // Sizes are in kilobytes: 10240 shows as "10 Mb" and 2048 as "2 Mb", so text order puts Alpha
    // before Beta while value order is Gamma 300, Beta 2048, Alpha 10240.
    const struct {
        const char* name;
        uint32_t sizeKb;
        int64_t installed;  // Unix time
    } programs[] = {
        {"Alpha", 10240, 1579089600}, {"Beta", 2048, 1614686400}, {"Gamma", 300, 1577793600}};
    for (const auto& p : programs) {
        const std::string key = kUninstall + "\\" + p.name;
        b.value(key, RegValue::fromString("DisplayName", p.name))
            .value(key, RegValue::fromString("UninstallString", std::string("C:\\Program Files\\") +
                                                                    p.name + "\\uninst.exe"))
            .value(key, RegValue::fromDword("EstimatedSize", p.sizeKb))
            .keyTime(key, platform::fileTimeFromUnix(p.installed));
    }
}

// Waits up to ten seconds for the row count and for the wait strip to hide; a timeout is only
// recorded, and the grid is returned anyway.
GridView* openPrograms(WindowFixture& f, int rows) {
    ServicePage& page = openServices(f);
    control<QTabWidget>(page, "tbc_Services")->setCurrentIndex(1);
    GridView* grid = control<GridView>(page, "grd_Programs");
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() == rows; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !control<QWidget>(page, "lyt_WaitServices")->isVisible(); }, 10000));
    return grid;
}

TEST(ServiceSection, ProgramsSortByTheirSizeAndDateNotByTheTexts) {
    WindowFixture f(0, threePrograms);
    GridView* grid = openPrograms(f, 3);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    const int name = ProgramsModel::ProgName;
    const struct {
        int column;
        QStringList order;
    } clicks[] = {
        {ProgramsModel::ProgSizeStr, {"Gamma", "Beta", "Alpha"}},
        {ProgramsModel::ProgSizeStr, {"Alpha", "Beta", "Gamma"}},
        {ProgramsModel::ProgInstallDate, {"Gamma", "Alpha", "Beta"}},
        {ProgramsModel::ProgInstallDate, {"Beta", "Alpha", "Gamma"}},
        // The icon orders nothing.
        {ProgramsModel::ProgIco, {"Beta", "Alpha", "Gamma"}},
        {ProgramsModel::ProgName, {"Alpha", "Beta", "Gamma"}},
    };
    // Each click acts on whatever order the previous one left, so the table's rows must stay in
    // this sequence.
    for (const auto& c : clicks) {
        clickHeader(grid, c.column);
        EXPECT_EQ(columnValues(grid, name), c.order) << "column " << c.column;
    }
    // Every program has an icon: its own or the default one.
    for (int r = 0; r < 3; ++r) {
        // The icon column carries encoded image bytes in kBlobRole; a null QImage means no bytes
        // or bytes that do not decode.
        const QImage icon = QImage::fromData(grid->model()
                                                 ->index(r, ProgramsModel::ProgIco)
                                                 .data(GridCellDelegate::kBlobRole)
                                                 .toByteArray());
        EXPECT_FALSE(icon.isNull()) << r;
    }
}

// Uninstallers that cannot start: the programs stay, and the failures come in the list dialog of
// errors (kind 4), the system's lines above the window's.
TEST(ServiceSection, UninstallersThatCannotStartAreListedInTheErrorDialog) {
    WindowFixture f(0, threePrograms);
    GridView* grid = openPrograms(f, 3);
    ServicePage& page = *f.window->servicePage();
    auto* uninstall = control<QPushButton>(page, "btn_servPrgUninstall");
    EXPECT_FALSE(uninstall->isEnabled());
    // Sorting by name first makes rows 0, 1 and 2 Alpha, Beta and Gamma, so the row numbers below
    // stand for those names.
    clickHeader(grid, ProgramsModel::ProgName);
    clickCell(grid, 0, ProgramsModel::ProgSelect);
    EXPECT_EQ(checkOf(grid, 0, ProgramsModel::ProgSelect), Qt::Checked);
    EXPECT_TRUE(uninstall->isEnabled());
    // Beta is checked and then unchecked again, leaving Alpha and Gamma, which the database's
    // count of 2 confirms.
    clickCell(grid, 1, ProgramsModel::ProgSelect);
    clickCell(grid, 1, ProgramsModel::ProgSelect);
    clickCell(grid, 2, ProgramsModel::ProgSelect);
    EXPECT_EQ(checkOf(grid, 1, ProgramsModel::ProgSelect), Qt::Unchecked);
    EXPECT_EQ(f.controller->WorkingDatabase().un_GetSelectUninstallCount(), 2);
    // The ids are read before uninstalling because each error line starts with the program's id.
    const QString alphaId = cell(grid, 0, ProgramsModel::ProgID);
    const QString gammaId = cell(grid, 2, ProgramsModel::ProgID);

    f.click(uninstall);
    TIDORA_WAIT_EQ(f.dialogs.messageLists.size(), 1);
    const auto& shown = f.dialogs.messageLists[0];
    EXPECT_EQ(shown.caption, "Ошибки выполнения действий");
    EXPECT_EQ(shown.kind, 4);
    const QString missing = QStringLiteral("Не удается найти указанный файл.");
    // The system's lines carry the id, name, message and command; the window's shorter
    // "name=message" lines follow them, in sort order.
    EXPECT_EQ(shown.lines, (QStringList{"В процессе деинсталляции возникли следующие ошибки:", "",
                                        alphaId + ": \"Alpha\" - " + missing +
                                            " команда: (C:\\Program Files\\Alpha\\uninst.exe)",
                                        gammaId + ": \"Gamma\" - " + missing +
                                            " команда: (C:\\Program Files\\Gamma\\uninst.exe)",
                                        "Alpha=" + missing, "Gamma=" + missing}));
    TIDORA_WAIT_UNTIL(uninstall->isVisible());
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_TRUE(uninstall->isEnabled()) << "the two are still chosen";
    EXPECT_FALSE(control<QWidget>(page, "lyt_UninstallProgress")->isVisible());
    EXPECT_TRUE(f.window->sectionButton(TDirectCRForm::kHistory)->isEnabled());
    // Gamma is the last program the loop attempted, even though its uninstaller never started.
    EXPECT_EQ(f.controller->LastUninstalledName(), "Gamma");
}

// A list read again starts from no rows: the grid never shows the last list's rows, whose icons
// went with them, only the rows read so far, each with its icon, and then all of them.
TEST(ServiceSection, AListReadAgainShowsOnlyTheRowsItReadSoFar) {
    WindowFixture f(0, threePrograms);
    GridView* grid = openPrograms(f, 3);
    ServicePage& page = *f.window->servicePage();
    auto* tabs = control<QTabWidget>(page, "tbc_Services");
    stores::TBasedata_DM& db = f.controller->WorkingDatabase();
    int looked = 0;
    QStringList withoutIcon;
    // Runs on the main thread after each program the load stores, while it goes on.
    f.controller->ProgramList()->AfterAddItem = [&] {
        ++looked;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            QByteArray icon;
            // Column 0's value is the program's key for the database icon lookup; a failed lookup
            // lists that row as iconless.
            if (!db.GetProgIcoBlobData(grid->model()->index(r, 0).data().toInt(), icon)) {
                withoutIcon.append(cell(grid, r, ProgramsModel::ProgName));
            }
        }
    };
    // The list's thread takes a new load once it waits for one.
    TIDORA_WAIT_UNTIL(f.controller->ProgramList()->RepeatLoadList());
    // Leaving the programs tab and coming back starts a second load of the list.
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);
    // Three calls, one per program of threePrograms, mean the second load stored every row.
    TIDORA_WAIT_EQ(looked, 3);
    TIDORA_WAIT_UNTIL(!control<QWidget>(page, "lyt_WaitServices")->isVisible());
    f.controller->ProgramList()->AfterAddItem = nullptr;
    EXPECT_EQ(withoutIcon, QStringList());
    EXPECT_EQ(grid->model()->rowCount(), 3);
}

// Another program of the prefix keeps its wineserver running: the uninstall loop says so before
// it starts, and only then.
TEST(ServiceSection, AServerKeptRunningByAnotherProgramIsToldBeforeTheUninstallLoop) {
    // Without a server the uninstallers only fail to start, which gives an error list but no
    // information message.
    WindowFixture f(0, threePrograms);
    GridView* grid = openPrograms(f, 3);
    ServicePage& page = *f.window->servicePage();
    auto* uninstall = control<QPushButton>(page, "btn_servPrgUninstall");
    clickCell(grid, 0, ProgramsModel::ProgSelect);
    f.click(uninstall);
    TIDORA_WAIT_EQ(f.dialogs.messageLists.size(), 1);
    TIDORA_WAIT_UNTIL(uninstall->isVisible());
    EXPECT_EQ(f.dialogs.informations, QStringList());

    ::tidora::testing::FakeWineserver server(f.b.prefixDir(), f.tmp / "servers");
    f.click(uninstall);
    TIDORA_WAIT_EQ(f.dialogs.messageLists.size(), 2);
    TIDORA_WAIT_UNTIL(uninstall->isVisible());
    // The message carries the fake server's pid and comes once, before the loop, alongside the
    // second error list.
    EXPECT_EQ(f.dialogs.informations,
              QStringList{
                  QStringLiteral("Деинсталляция программ: Другие программы этого префикса Wine "
                                 "сейчас работают, и его wineserver (процесс %1) остается "
                                 "запущенным.\r\n\r\nДеинсталляция пройдет и так: удаление каждой "
                                 "программы проверяется через Wine, не дожидаясь их закрытия. Если "
                                 "деинсталлятор попросит закрыть какую-то программу, закройте ее.")
                      .arg(server.pid())});
}

// -20 while a list loads, 1 after it; the same regime twice changes the controls once, and -1
// right after 1 is ignored.
TEST(ServiceSection, ControlsStatesFollowTheListLoads) {
    WindowFixture f;
    TDirectCRForm& w = *f.window;
    ServicePage& page = *w.servicePage();
    QAbstractButton* history = w.sectionButton(TDirectCRForm::kHistory);
    auto* strip = control<QWidget>(page, "lyt_WaitServices");
    openServices(f);
    // Opening the section after the loads leaves regime 1.
    EXPECT_EQ(w.AccessRegime(), 1);

    w.SetControlsState(-20);
    EXPECT_FALSE(history->isEnabled());
    EXPECT_FALSE(strip->isHidden());
    // Enabled by hand, so that only a second -20 applying again could disable it.
    history->setEnabled(true);
    w.SetControlsState(-20);
    EXPECT_TRUE(history->isEnabled()) << "the second -20 changes nothing";
    w.SetControlsState(1);
    EXPECT_TRUE(strip->isHidden());
    // The grid stays enabled because -1 directly after 1 is dropped.
    w.SetControlsState(-1);
    EXPECT_TRUE(control<GridView>(page, "grd_Autorun")->isEnabled()) << "-1 right after 1";
    // After -8, the next -1 no longer follows 1 and takes effect.
    w.SetControlsState(-8);
    EXPECT_FALSE(w.cleanPage()->regimeButton(2)->isEnabled());
    w.SetControlsState(-1);
    EXPECT_FALSE(control<GridView>(page, "grd_Autorun")->isEnabled());
    EXPECT_FALSE(history->isEnabled());
    // 8 re-enables the regime button that -8 disabled.
    w.SetControlsState(8);
    EXPECT_TRUE(w.cleanPage()->regimeButton(2)->isEnabled());
    w.SetControlsState(1);
    EXPECT_TRUE(control<GridView>(page, "grd_Autorun")->isEnabled());
    EXPECT_TRUE(history->isEnabled());
}

// A file without version information names no program: the entry's own name stands for it, so
// that no row is blank; a file with it gives its product name and publisher.
TEST(ServiceSection, AutorunRowsNameTheirProgramEvenWithoutVersionInformation) {
    // acme.exe gets version information while the entry is named "Acme Updater", so the row's
    // caption shows whether it came from the file or the entry.
    WindowFixture f(2, [](::tidora::testing::PrefixBuilder& b) {
        b.file("C:\\Program Files\\acme\\acme.exe",
               ::tidora::testing::peImage(::tidora::testing::versionInfoBytes({})).bytes)
            .value(testing::kRun,
                   RegValue::fromString("Acme Updater", "C:\\Program Files\\acme\\acme.exe"));
    });
    ServicePage& page = openServices(f);
    GridView* grid = control<GridView>(page, "grd_Autorun");
    TIDORA_WAIT_EQ(grid->model()->rowCount(), 3);
    const struct {
        const char* file;
        const char* program;
        const char* publisher;
    } rows[] = {
        {"C:\\Program Files\\app\\app.exe", "App", ""},
        {"C:\\Program Files\\gone\\gone.exe", "Gone", ""},
        {"C:\\Program Files\\acme\\acme.exe", "Acme", "Acme Soft"},
    };
    for (const auto& r : rows) {
        const int row = rowWith(grid, AutorunModel::FILE_NAME, QString::fromUtf8(r.file));
        ASSERT_GE(row, 0) << r.file;
        EXPECT_EQ(cell(grid, row, AutorunModel::CAPTION), r.program);
        EXPECT_EQ(cell(grid, row, AutorunModel::PUBLISHER), r.publisher);
    }
}

TEST(ServiceSection, TheMachineDescriptionArrivesInTheCaptionBandAndIsKept) {
    WindowFixture f;
    const services::TwSysInformation& info = *f.controller->SysInformation();
    // The collector fills the description asynchronously, so the test waits for it before reading.
    TIDORA_WAIT_UNTIL(!info.GetInfoString(0).isEmpty());
    const QString description = info.GetInfoString(0);
    EXPECT_TRUE(description.startsWith(
        QString::fromStdString(f.controller->Machine().windowsVersion().productName)))
        << description.toStdString();
    TIDORA_WAIT_EQ(f.window->captionDesc()->text(), description);
    frame::TwiniSettings& ini = f.controller->Environment().Ini();
    // The description is stored in the ini under SYSINFO, key DESC.
    EXPECT_EQ(ini.ReadString("SYSINFO", "DESC", QString()), description);
    // Saved explicitly, since the restart must read it from the file.
    ini.Save();
    // The next start shows it at once, before the collector has it again.
    f.restart();
    // Checked with no wait, so the value can only come from the saved ini, not from the collector.
    EXPECT_EQ(f.window->captionDesc()->text(), description);
}

}  // namespace
}  // namespace tidora::ui
