// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_window/services/service_page.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <deque>
#include <initializer_list>
#include <utility>

#include "frame/user_dialogs.h"
#include "services/host_process.h"
#include "services/run_viewer.h"
#include "services/uninstall_errors.h"
#include "stores/working_database.h"
#include "ui/base/action_button.h"
#include "ui/base/spinner.h"
#include "ui/grids/grid_helper.h"
#include "ui/grids/grid_view.h"
#include "ui/main_window/services/autorun_model.h"
#include "ui/main_window/services/programs_model.h"
#include "ui/main_window/services/programs_sort_model.h"
#include "ui/main_window/services/service_cell_delegate.h"
#include "ui/main_window/services/service_texts.h"
#include "ui/main_window/services/uninstall_runner.h"

namespace tidora::ui {

namespace {

// Tab indexes, in the order the constructor adds the tabs.
constexpr int kAutorunTab = 0;
constexpr int kProgramsTab = 1;

QString text(const char16_t* t) {
    return QString::fromUtf16(t);
}

// Each column's data field and drawing style, in column order.
void describeColumns(GridView& grid, std::initializer_list<const char*> fields,
                     std::initializer_list<std::pair<int, TColumnHeaderDataItem::Style>> styles) {
    // Fields are written to the items from index 0 in order, so the grid must hold at least as
    // many column items as fields; styles then go to the columns they name.
    std::deque<TColumnHeaderDataItem>& items = grid.helper().ColumnItems();
    size_t i = 0;
    for (const char* field : fields) {
        items[i++].SetColFieldData(QString::fromLatin1(field));
    }
    for (const auto& [column, style] : styles) {
        items[static_cast<size_t>(column)].ColumnStyleSign = style;
    }
}

// Why a removal could not be checked.
QString checkFailureText(const services::UninstallOutcome& outcome) {
    // A tool that did not start names the tool and the system's text for its code; stopped and
    // timed-out waits name the tool only. A failed tool and None fall through to kCheckFailed with
    // tool and code.
    switch (outcome.checkFailure) {
        case services::CheckFailure::ToolNotStarted:
            return text(texts::kCheckNotStarted)
                .arg(outcome.checkTool, services::SystemMessageText(outcome.checkCode));
        case services::CheckFailure::WaitStopped:
            return text(texts::kCheckStopped).arg(outcome.checkTool);
        case services::CheckFailure::ToolTimedOut:
            return text(texts::kCheckTimedOut).arg(outcome.checkTool);
        case services::CheckFailure::ToolFailed:
        case services::CheckFailure::None:
            break;
    }
    return text(texts::kCheckFailed).arg(outcome.checkTool).arg(outcome.checkCode);
}

}  // namespace

ServicePage::ServicePage(ServiceParts parts, QWidget* parent)
    : SectionPage(parent), parts_(std::move(parts)) {
    setObjectName(QStringLiteral("tb_Services"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    tbc_Services_ = new QTabWidget(this);
    tbc_Services_->setObjectName(QStringLiteral("tbc_Services"));
    tbc_Services_->addTab(makeAutorunTab(), text(texts::kTabAutorun));
    tbc_Services_->addTab(makeProgramsTab(), text(texts::kTabPrograms));
    layout->addWidget(tbc_Services_);
    connect(tbc_Services_, &QTabWidget::currentChanged, this, &ServicePage::tbc_ServicesChange);

    runner_ = new UninstallRunner(parts_.machine, parts_.programs, parts_.db, this);
    connect(runner_, &UninstallRunner::programDone, this, &ServicePage::programDone);
    connect(runner_, &UninstallRunner::finished, this, &ServicePage::uninstallFinished);
    // The database calls back into this page when the program table opens and when it is
    // refreshed; the destructor clears both before the page goes.
    parts_.db.d_UninstallParameters.onOpenTable = [this] { ProgramsTableOpened(); };
    parts_.db.d_UninstallParameters.onTableRefreshed = [this] { programsRefreshed(); };

    // Polled every 200 ms by asf_UninstallUpdate, which notices a program load ending without an
    // event of its own.
    auto* update = new QTimer(this);
    update->setInterval(200);
    connect(update, &QTimer::timeout, this, &ServicePage::asf_UninstallUpdate);
    update->start();
}

ServicePage::~ServicePage() {
    parts_.db.d_UninstallParameters.onOpenTable = nullptr;
    parts_.db.d_UninstallParameters.onTableRefreshed = nullptr;
    // Joined while the page it reports to still exists.
    delete runner_;
}

QWidget* ServicePage::makeAutorunTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tb_Autorun"));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 8, 0, 0);
    grd_Autorun_ = new GridView(QStringLiteral("grd_Autorun"), text(texts::kNameAutorun), tab);
    grd_Autorun_->setColumns(
        {{22, 22, 22, TextAlign::Center}, {100, 250, 140}, {70, 250, 100}, {100, 550, 180}},
        AutorunModel::FILE_NAME);
    describeColumns(*grd_Autorun_, {"ACTIVE", "CAPTION", "PUBLISHER", "FILE_NAME"},
                    {{AutorunModel::ACTIVE, TColumnHeaderDataItem::kCheckStyle}});
    // The autorun model reads the database's run table directly and switches entries through the
    // autorun viewer.
    autorunModel_ = new AutorunModel(parts_.autorun, parts_.db.FDMemTable_Run, this);
    grd_Autorun_->setModel(autorunModel_);
    // -1: the autorun grid joins no columns.
    grd_Autorun_->setItemDelegate(
        new ServiceCellDelegate(grd_Autorun_->helper(), -1, grd_Autorun_));
    connect(autorunModel_, &AutorunModel::switchRefused, this, &ServicePage::autorunSwitchRefused);
    layout->addWidget(grd_Autorun_);
    return tab;
}

QWidget* ServicePage::makeProgramsTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tb_Programs"));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);

    // The waiting band stays hidden until wait_programProcess(true) shows it while the list loads.
    lyt_WaitServices_ = new QWidget(tab);
    lyt_WaitServices_->setObjectName(QStringLiteral("lyt_WaitServices"));
    lyt_WaitServices_->setAttribute(Qt::WA_StyledBackground);
    auto* wait = new QHBoxLayout(lyt_WaitServices_);
    wait->setContentsMargins(12, 6, 12, 6);
    waitSpinner_ = new Spinner(lyt_WaitServices_, 24);
    waitSpinner_->setObjectName(QStringLiteral("Image_WaitServices"));
    auto* waitText = new QLabel(text(texts::kWaitServices), lyt_WaitServices_);
    waitText->setObjectName(QStringLiteral("L_WaitServices"));
    wait->addWidget(waitSpinner_);
    wait->addWidget(waitText, 1);
    lyt_WaitServices_->hide();
    layout->addWidget(lyt_WaitServices_);

    grd_Programs_ = new GridView(QStringLiteral("grd_Programs"), text(texts::kNamePrograms), tab);
    // Numbers, versions, dates and sizes are short: their columns fit them whole.
    const bool fit = true;
    grd_Programs_->setColumns({{32, 44, 32, TextAlign::Trailing, fit},
                               {26, 40, 32, TextAlign::Trailing},
                               {70, 700, 200},
                               {75, 500, 90},
                               {50, 240, 74, TextAlign::Leading, fit},
                               {100, 250, 124, TextAlign::Leading, fit},
                               {35, 120, 54, TextAlign::Leading, fit},
                               {40, 40, 40}},
                              ProgramsModel::ProgPublisher);
    describeColumns(*grd_Programs_,
                    {"ProgID", "ProgIco", "ProgName", "ProgPublisher", "ProgVersion",
                     "ProgInstallDate", "ProgSizeStr", "ProgSelect"},
                    {{ProgramsModel::ProgIco, TColumnHeaderDataItem::kPictureStyle},
                     {ProgramsModel::ProgSelect, TColumnHeaderDataItem::kCheckStyle}});
    // SortSign 1 on ProgID matches the ascending sort set below, so the header and the proxy start
    // out agreeing.
    grd_Programs_->helper().ColumnItems()[ProgramsModel::ProgID].SortSign = 1;
    programsModel_ = new ProgramsModel(parts_.db, this);
    programsSort_ = new ProgramsSortModel(this);
    programsSort_->setSourceModel(programsModel_);
    programsSort_->sort(ProgramsModel::ProgID, Qt::AscendingOrder);
    grd_Programs_->setModel(programsSort_);
    // ProgIco and ProgName are drawn as one cell.
    grd_Programs_->setItemDelegate(
        new ServiceCellDelegate(grd_Programs_->helper(), ProgramsModel::ProgIco, grd_Programs_));
    // Header clicks sort through programsHeaderClicked, which keeps the header items' sort signs
    // in step with the proxy.
    connect(grd_Programs_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &ServicePage::programsHeaderClicked);
    connect(programsModel_, &ProgramsModel::selectionCountChanged, this,
            &ServicePage::selectionCountChanged);
    layout->addWidget(grd_Programs_, 1);

    lyt_UninstallProgress_ = new QLabel(tab);
    lyt_UninstallProgress_->setObjectName(QStringLiteral("lyt_UninstallProgress"));
    lyt_UninstallProgress_->setAccessibleName(text(texts::kNameUninstallProgress));
    lyt_UninstallProgress_->setWordWrap(true);
    QFont big = lyt_UninstallProgress_->font();
    big.setPointSize(14);
    lyt_UninstallProgress_->setFont(big);
    lyt_UninstallProgress_->hide();
    layout->addWidget(lyt_UninstallProgress_);

    asf_Uninstall_ = new QAction(text(texts::kUninstall), this);
    asf_Uninstall_->setObjectName(QStringLiteral("asf_Uninstall"));
    // Disabled until selectionCountChanged finds programs chosen and the list ready.
    asf_Uninstall_->setEnabled(false);
    connect(asf_Uninstall_, &QAction::triggered, this, &ServicePage::asf_UninstallExecute);
    asf_BreakUninstall_ = new QAction(text(texts::kUninstallBreak), this);
    asf_BreakUninstall_->setObjectName(QStringLiteral("asf_BreakUninstall"));
    connect(asf_BreakUninstall_, &QAction::triggered, this,
            &ServicePage::asf_BreakUninstallExecute);
    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(12);
    auto* note = new QLabel(text(texts::kProgramsNote), tab);
    note->setObjectName(QStringLiteral("L_ProgramsNote"));
    note->setWordWrap(true);
    bottom->addWidget(note, 1);
    QPushButton* uninstall = ActionButton(asf_Uninstall_, "btn_servPrgUninstall", "", tab);
    uninstall->setEnabled(false);
    QPushButton* stop = ActionButton(asf_BreakUninstall_, "btn_UninstallBreak", "", tab);
    bottom->addWidget(uninstall, 0, Qt::AlignBottom);
    bottom->addWidget(stop, 0, Qt::AlignBottom);
    // The stop button shows only while an uninstallation runs.
    asf_BreakUninstall_->setVisible(false);
    stop->hide();
    layout->addLayout(bottom);
    return tab;
}

void ServicePage::entered() {
    // When no tab is current yet, the autorun tab is taken.
    if (tbc_Services_->currentIndex() < 0) {
        tbc_Services_->setCurrentIndex(kAutorunTab);
    }
    const int index = tbc_Services_->currentIndex();
    // Filling starts for the tab in view. Autorun rows are taken at once, while program rows
    // arrive through the database callbacks and the waiting band.
    parts_.FillServiceList(index);
    if (index == kAutorunTab) {
        autorunModel_->reload();
        grd_Autorun_->helper().FitColumnsToContents();
    }
}

void ServicePage::left() {
    // The list of the tab in view stops filling.
    parts_.BreakFillServiceLists(tbc_Services_->currentIndex());
}

void ServicePage::tbc_ServicesChange(int index) {
    // Switching to autorun calls asf_BreakUninstallExecute, which breaks a program load still
    // running, and then fills the autorun list, unless the autorun viewer is busy. The programs
    // list is filled only when it is not loading already.
    if (index == kAutorunTab && !parts_.autorun.IsExecuteFlag()) {
        asf_BreakUninstallExecute();
        parts_.FillServiceList(kAutorunTab);
        autorunModel_->reload();
        grd_Autorun_->helper().FitColumnsToContents();
    } else if (index == kProgramsTab && !parts_.programs.IsExecuteFlag()) {
        parts_.FillServiceList(kProgramsTab);
    }
    // Whichever tab is now in view gets its rubber column fitted to the page.
    renewVisibleGridWidths();
}

void ServicePage::prepareGrids() {
    grd_Autorun_->helper().PrepareGrid(false);
    grd_Programs_->helper().PrepareGrid(false);
}

void ServicePage::renewVisibleGridWidths() {
    // Any index other than the programs tab counts as autorun.
    GridView* grid = tbc_Services_->currentIndex() == kProgramsTab ? grd_Programs_ : grd_Autorun_;
    grid->helper().RenewRubberColumnWidth();
}

void ServicePage::setGridsEnabled(bool enabled) {
    grd_Autorun_->setEnabled(enabled);
    // The programs grid stays locked while an uninstallation runs, even when the window frees the
    // controls.
    grd_Programs_->setEnabled(enabled && !runner_->running());
}

void ServicePage::setGridsEditable(bool editable) {
    autorunModel_->setEditable(editable);
    programsModel_->setEditable(editable);
}

void ServicePage::wait_programProcess(bool aVisible) {
    lyt_WaitServices_->setVisible(aVisible);
    // listWaiting_ tells programsRefreshed whether rows are to be shown as they arrive.
    listWaiting_ = aVisible;
    if (aVisible) {
        waitSpinner_->StartRotation();
        // The list is read anew from its first row: the rows of the last one are gone, and so
        // are their icons.
        programsModel_->clear();
    } else {
        waitSpinner_->StopRotation();
    }
    // Uninstall is locked both ways. On hiding, reloadPrograms asks again through
    // selectionCountChanged; this comes after the band is hidden, so the band check there passes.
    asf_Uninstall_->setEnabled(false);
    if (!aVisible) {
        reloadPrograms();
    }
}

void ServicePage::ProgramsTableOpened() {
    // Runs when the database opens the program table: home widths and text settings first, then
    // the rubber column takes what is left.
    TGridHelper& helper = grd_Programs_->helper();
    helper.AssignColumnsHomeWidths();
    helper.AssignColumnTextSettings();
    helper.RenewRubberColumnWidth();
}

void ServicePage::programsRefreshed() {
    // Rows are shown as they arrive only while the waiting band is up; other refreshes wait for
    // the next reloadPrograms.
    if (!listWaiting_) {
        return;
    }
    programsModel_->reload();
    grd_Programs_->helper().FitColumnsToContents();
}

void ServicePage::reloadPrograms() {
    programsModel_->reload();
    TGridHelper& helper = grd_Programs_->helper();
    // Forgetting content widths lets columns shrink to the new rows instead of keeping the widest
    // text seen before.
    helper.ForgetContentWidths();
    helper.FitColumnsToContents();
    // The chosen count is read back from the database, which sets the Uninstall action anew.
    selectionCountChanged(parts_.db.un_GetSelectUninstallCount());
}

void ServicePage::programsHeaderClicked(int column) {
    TGridHelper& helper = grd_Programs_->helper();
    const TColumnHeaderDataItem* item = helper.GetItemFromColumn(column);
    // A column without a header item gets an empty field and is treated like the icon.
    const QString field = item ? item->ColFieldData() : QString();
    if (field.isEmpty() || field == u"ProgIco") {
        // The icon orders nothing; the header keeps showing the order there is.
        grd_Programs_->horizontalHeader()->setSortIndicatorShown(false);
        helper.AssignColumnSorting();
        return;
    }
    // IncSortFromColumn steps the column's sign: 1 sorts ascending, 2 descending, and any other
    // value leaves the proxy order as it is.
    const int32_t sign = helper.IncSortFromColumn(column, true);
    if (sign == 1 || sign == 2) {
        programsSort_->sort(column, sign == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

void ServicePage::selectionCountChanged(int count) {
    selectedCount_ = count;
    const services::TUninstallClass& list = parts_.programs;
    // Uninstall needs a chosen program, a list that is filled and neither loading nor broken off,
    // and no waiting band in view. With 3 chosen while the list loads it stays off until a reload
    // after the load calls this again.
    asf_Uninstall_->setEnabled(count > 0 && !list.IsExecuteFlag() && !list.BreakFlag() &&
                               list.FillFlag() && !lyt_WaitServices_->isVisible());
}

void ServicePage::asf_UninstallUpdate() {
    const services::TUninstallClass& list = parts_.programs;
    // loading_ holds what the previous tick saw, so a load that ended is noticed once, at the
    // first tick after it.
    const bool loading = list.IsExecuteFlag();
    // A load broken off raises no event of its end: its rows are taken once it is over, and the
    // controls it locked come back.
    if (loading_ && !loading && !runner_->running()) {
        reloadPrograms();
        // A load ended by a break also winds up the list filling of the tab in view.
        if (list.BreakFlag()) {
            parts_.BreakFillServiceLists(tbc_Services_->currentIndex());
        }
    }
    loading_ = loading;
    // The timer only ever locks Uninstall; freeing it is left to selectionCountChanged.
    if (loading || list.BreakFlag() || !list.FillFlag()) {
        asf_Uninstall_->setEnabled(false);
    }
}

void ServicePage::asf_UninstallExecute() {
    // Nothing starts while the window closes, a run is on, or the grid is empty; an empty choice
    // also returns before any control changes.
    if (f_CloseFlag || runner_->running() || programsModel_->rowCount() == 0) {
        return;
    }
    const std::vector<int64_t> ids = programsSort_->selectedIds();
    if (ids.empty()) {
        return;
    }
    // The note about the registry holder comes before any control is locked.
    tellAboutRegistryHolder();
    failures_.clear();
    uninstalledCount_ = 0;
    // Each removal reads the list anew, and with it the count of the chosen ones left.
    chosenCount_ = static_cast<int>(ids.size());
    // The buttons swap, and the grid and tab bar lock for the whole run. Progress starts with i as
    // -1, which shows kUninstallWait.
    asf_Uninstall_->setVisible(false);
    asf_BreakUninstall_->setVisible(true);
    asf_BreakUninstall_->setEnabled(true);
    emit uninstallRunning(true);
    grd_Programs_->setEnabled(false);
    tbc_Services_->tabBar()->setEnabled(false);
    ShowUninstallProgress(true, -1, chosenCount_);
    if (auto* stop = findChild<QPushButton*>(QStringLiteral("btn_UninstallBreak"))) {
        stop->setFocus();
    }
    // UErrors is emptied so the final report holds only this run's errors.
    parts_.programs.UErrors.clear();
    if (!runner_->start(ids)) {
        // A run that could not start is wound up at once, bringing the controls back.
        uninstallFinished();
    }
}

void ServicePage::tellAboutRegistryHolder() {
    const auto holder = parts_.machine.registryHolder();
    // Nothing is said unless a holder is found and certain; its process ID is added only when
    // known.
    if (!holder || !holder->certain) {
        return;
    }
    const QString process =
        holder->pid ? text(texts::kServerHeldProcess).arg(*holder->pid) : QString();
    parts_.dialogs.ShowInformation(text(texts::kTabPrograms),
                                   text(texts::kServerHeld).arg(process));
}

void ServicePage::asf_BreakUninstallExecute() {
    // A program load in progress gets the break flag, also when no uninstallation runs.
    if (parts_.programs.IsExecuteFlag()) {
        parts_.programs.SetBreakFlag(true);
    }
    if (!runner_->running()) {
        return;
    }
    // The break is requested before any question is asked, whatever the answer turns out to be.
    runner_->requestBreak();
    const services::RunningUninstaller running = runner_->current();
    // No question is asked when no uninstaller is current (progId 0), while closing, or when the
    // question is already open, so a second press asks nothing more.
    if (running.progId == 0 || f_CloseFlag || askingToStop_) {
        return;
    }
    askingToStop_ = true;
    const bool stop = parts_.dialogs.AskYesNo(
        text(texts::kStopWaitingQuestion).arg(running.progName).arg(running.pid));
    askingToStop_ = false;
    // The runner may have ended while the question was open, so stopWaiting is called only if it
    // still runs.
    if (stop && runner_->running()) {
        runner_->stopWaiting();
    }
    // The loop ended while the question was open; it is wound up now that it is closed.
    if (finishPending_) {
        finishPending_ = false;
        uninstallFinished();
    }
}

void ServicePage::closing() {
    // f_CloseFlag silences the questions and reports that follow, and stopWaiting ends the
    // runner's wait for the current uninstaller.
    f_CloseFlag = true;
    runner_->stopWaiting();
}

bool ServicePage::uninstalling() const {
    return runner_->running();
}

void ServicePage::ShowUninstallProgress(bool shown, int i, int n) {
    lyt_UninstallProgress_->setVisible(shown);
    if (shown) {
        // An i below 0 or above n shows kUninstallWait; otherwise the count is shown, so after the
        // second of three removals the text ends in 2/3.
        lyt_UninstallProgress_->setText(
            text(texts::kUninstallProgress) +
            (i < 0 || i > n ? text(texts::kUninstallWait) : QStringLiteral("%1/%2").arg(i).arg(n)));
    }
}

void ServicePage::programDone(const services::UninstallOutcome& outcome) {
    using services::UninstallResult;
    // The uninstaller the open question is about has ended.
    if (askingToStop_) {
        parts_.dialogs.WithdrawQuestion();
    }
    QString why;
    // Removed and NotListed count as success and add no failure line; each other result builds one
    // reason text.
    switch (outcome.result) {
        case UninstallResult::NotStarted:
            why = outcome.message;
            break;
        case UninstallResult::StillRegistered:
            why = text(texts::kStillRegistered).arg(outcome.exitCode);
            break;
        case UninstallResult::Unconfirmed:
            why = text(texts::kUnconfirmed).arg(outcome.exitCode).arg(checkFailureText(outcome));
            break;
        case UninstallResult::StillRunning:
            why = text(texts::kStillRunning).arg(outcome.pid);
            break;
        case UninstallResult::Removed:
        case UninstallResult::NotListed:
            break;
    }
    if (!why.isEmpty()) {
        // Failure lines read name=reason, as the final report lists them.
        failures_.append(outcome.name + QLatin1Char('=') + why);
    }
    if (outcome.result == UninstallResult::Removed) {
        // Only a removal reloads the list, so the removed program leaves the grid at once.
        reloadPrograms();
    }
    // The counter advances for every outcome, failed or not.
    ShowUninstallProgress(true, ++uninstalledCount_, chosenCount_);
}

void ServicePage::uninstallFinished() {
    // With the stop question open, the wind-up is put off: finishPending_ is set and the question
    // withdrawn, and asf_BreakUninstallExecute calls this again once AskYesNo returns.
    if (askingToStop_) {
        finishPending_ = true;
        parts_.dialogs.WithdrawQuestion();
        return;
    }
    const std::vector<services::TUninstallErrorRec>& errors = parts_.programs.UErrors;
    // Nothing is reported while closing. Errors in UErrors go into a message list headed by
    // kUninstallErrors and a blank line, with the page's own failure lines first; failure lines
    // alone go into a warning, one per CRLF line.
    if (!f_CloseFlag && !errors.empty()) {
        QStringList lines = failures_;
        services::InsertUErrorsToStrings(errors, &lines);
        lines.prepend(QString());
        lines.prepend(text(texts::kUninstallErrors));
        parts_.dialogs.ShowMessageList(text(texts::kUninstallErrorsCaption), lines, 4);
    } else if (!f_CloseFlag && !failures_.isEmpty()) {
        QString message = text(texts::kUninstallErrors) + QStringLiteral("\r\n\r\n");
        for (const QString& line : failures_) {
            message += line + QStringLiteral("\r\n");
        }
        parts_.dialogs.ShowWarning(message);
    }
    // Controls come back in the reverse of asf_UninstallExecute, and the list is read anew for
    // what is left.
    emit uninstallRunning(false);
    asf_BreakUninstall_->setVisible(false);
    asf_Uninstall_->setVisible(true);
    grd_Programs_->setEnabled(true);
    tbc_Services_->tabBar()->setEnabled(true);
    ShowUninstallProgress(false, 0, 0);
    failures_.clear();
    reloadPrograms();
}

void ServicePage::autorunSwitchRefused(const QString& name, bool off, int32_t status,
                                       const QString& reason) {
    // off picks the text for switching off or on, and the status is written as text; the machine's
    // reason follows on its own line when it gave one.
    QString message = text(off ? texts::kAutorunOffFailed : texts::kAutorunOnFailed)
                          .arg(name, services::MoveStatusText(status));
    if (!reason.isEmpty()) {
        message += QStringLiteral("\r\n") + reason;
    }
    parts_.dialogs.ShowError(message);
}

}  // namespace tidora::ui
