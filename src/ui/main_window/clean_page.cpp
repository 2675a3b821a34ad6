// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_window/clean_page.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/controller.h"
#include "diagnostics/code_trace.h"
#include "diagnostics/level_checkpoints.h"
#include "engine/clean_group.h"
#include "frame/app_environment.h"
#include "stores/working_database.h"
#include "ui/base/action_button.h"
#include "ui/base/elided_label.h"
#include "ui/base/spinner.h"
#include "ui/grids/grid_helper.h"
#include "ui/grids/grid_view.h"
#include "ui/grids/paged_grid_model.h"
#include "ui/grids/row_sources.h"
#include "ui/hints/hint_manager.h"
#include "ui/main_window/window_texts.h"

namespace tidora::ui {

namespace {

// The data role in which each list entry carries its clean item's iD. It is the only link between
// entries and the group's items.
constexpr int kItemIdRole = Qt::UserRole;
// The Optimal regime's number, used as the default stored regime and as its button's id.
constexpr int kOptimal = static_cast<int>(catalog::CleanRegime::Optimal);
// Checkpoint names passed to LevelMark when a category is clicked, when the clicked category
// changes the common regime, and when the clicked id is not found.
constexpr std::string_view wLVL_DFORM_ITEM = "wLVL_DFORM_ITEM";
constexpr std::string_view wLVL_DFORM_ITEM_COMM = "wLVL_DFORM_ITEM_COMM";
constexpr std::string_view wLVL_DFORM_ITEM_ERR = "wLVL_DFORM_ITEM_ERR";

// Turns one of the window texts into a QString.
QString text(const char16_t* t) {
    return QString::fromUtf16(t);
}

}  // namespace

// The actions own the busy marks and enabled states that the buttons follow. The constructor then
// builds the regimes, progress area, lists, grids and buttons, fills the lists and only then
// enters the idle state, because SetCleanState touches every one of these widgets.
CleanPage::CleanPage(app::THCRForm& controller, TwHintManager& hints, QWidget* parent)
    : SectionPage(parent), controller_(controller) {
    setObjectName(QStringLiteral("tb_Clean"));
    adf_Analyze_ = new QAction(text(texts::kAnalyze), this);
    adf_Clean_ = new QAction(text(texts::kClean), this);
    adf_Break_ = new QAction(text(texts::kBreak), this);
    // Escape cancels while the window is active. The action is added to the page because a
    // shortcut only works on an action attached to a widget.
    adf_Break_->setShortcut(Qt::Key_Escape);
    adf_Break_->setShortcutContext(Qt::WindowShortcut);
    addAction(adf_Break_);
    connect(adf_Analyze_, &QAction::triggered, this, &CleanPage::adf_AnalyzeExecute);
    connect(adf_Clean_, &QAction::triggered, this, &CleanPage::adf_CleanExecute);
    connect(adf_Break_, &QAction::triggered, this, &CleanPage::adf_BreakExecute);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(10);
    auto* top = new QHBoxLayout();
    top->setSpacing(16);
    top->addWidget(makeRegimes(hints));
    top->addWidget(makeProgressArea(), 1);
    // Holds the regimes at the left while the progress area is hidden.
    top->addStretch(0);
    layout->addLayout(top);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->addWidget(makeCategoryLists());
    split->addWidget(makeResultGrids());
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({240, 640});
    layout->addWidget(split, 1);
    layout->addWidget(makeButtons());

    // The lists are filled before their widths are measured, because sizeHintForColumn only
    // measures entries that already exist.
    FillCleanLists(true);
    // The category lists keep room for their longest name.
    for (QListWidget* list : {lst_CFiles_, lst_CReg_}) {
        // The minimum width is the widest entry plus the frame on both sides and a vertical scroll
        // bar.
        list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                              list->verticalScrollBar()->sizeHint().width());
    }
    tbc_Result_->setCurrentIndex(0);
    // Idle at first, the progress area hidden until the first run.
    SetCleanState(false, false);
    lyt_CleanProgress_->hide();
    prBarCleaning_->setValue(0);

    // updateActions is polled every 100 ms, so Break's enabled state follows the group's
    // ProcessEnabled without any signal from the group.
    auto* update = new QTimer(this);
    update->setInterval(100);
    connect(update, &QTimer::timeout, this, &CleanPage::updateActions);
    update->start();
}

CleanPage::~CleanPage() = default;

QWidget* CleanPage::makeRegimes(TwHintManager& hints) {
    auto* box = new QWidget(this);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* label = new QLabel(text(texts::kCleanRegimes), box);
    label->setObjectName(QStringLiteral("L_CleanRegimes"));
    layout->addWidget(label);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(6);
    // The buttons get the ids 1 to 4 in array order: Quick 1, Optimum 2, Full 3, User 4. The
    // exclusive group passes the clicked id to sbc_QuickClick.
    regimeButtons_ = new QButtonGroup(this);
    regimeButtons_->setExclusive(true);
    const struct {
        const char* name;
        const char* icon;
        const char16_t* hint;
    } regimes[] = {
        {"sbc_Quick", "regime_quick", texts::kHintQuick},
        {"sbc_Optimum", "regime_optimal", texts::kHintOptimum},
        {"sbc_Full", "regime_full", texts::kHintFull},
        {"sbc_User", "regime_user", texts::kHintUser},
    };
    int tag = 1;
    for (const auto& r : regimes) {
        auto* button = new QToolButton(box);
        button->setObjectName(QString::fromLatin1(r.name));
        button->setCheckable(true);
        button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(r.icon))));
        button->setIconSize(QSize(30, 30));
        button->setFixedSize(46, 46);
        button->setFocusPolicy(Qt::StrongFocus);
        // Registering the hint also makes the manager watch the button, and, since the button has
        // no text, names it for screen readers.
        hints.SetAHint(button, text(r.hint));
        regimeButtons_->addButton(button, tag++);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(regimeButtons_, &QButtonGroup::idClicked, this, &CleanPage::sbc_QuickClick);
    return box;
}

QWidget* CleanPage::makeProgressArea() {
    lyt_CleanProgress_ = new QWidget(this);
    lyt_CleanProgress_->setObjectName(QStringLiteral("lyt_CleanProgress"));
    auto* layout = new QGridLayout(lyt_CleanProgress_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(3);
    prBarCleaning_ = new QProgressBar(lyt_CleanProgress_);
    prBarCleaning_->setObjectName(QStringLiteral("prBarCleaning"));
    prBarCleaning_->setRange(0, 100);
    prBarCleaning_->setTextVisible(false);
    prBarCleaning_->setFixedHeight(20);
    prBarCleaning_->setAccessibleName(text(texts::kNameProgress));
    L_CleanProgress_ = new QLabel(lyt_CleanProgress_);
    L_CleanProgress_->setObjectName(QStringLiteral("L_CleanProgress"));
    L_CleanProgress_->setAlignment(Qt::AlignCenter);
    Image_Progress_ = new Spinner(lyt_CleanProgress_, 28);
    Image_Progress_->setObjectName(QStringLiteral("Image_Progress"));
    L_CLeanP1_ = new ElidedLabel(lyt_CleanProgress_);
    L_CLeanP1_->setObjectName(QStringLiteral("L_CLeanP1"));
    L_CleanP2_ = new ElidedLabel(lyt_CleanProgress_, Qt::ElideMiddle);
    L_CleanP2_->setObjectName(QStringLiteral("L_CleanP2"));
    layout->addWidget(prBarCleaning_, 0, 0);
    // The percent label shares the bar's cell, so it is drawn centred on top of the bar.
    layout->addWidget(L_CleanProgress_, 0, 0, Qt::AlignCenter);
    // The spinner spans all three rows in its own column, and column 0 takes the spare width.
    layout->addWidget(Image_Progress_, 0, 1, 3, 1, Qt::AlignTop);
    layout->addWidget(L_CLeanP1_, 1, 0);
    layout->addWidget(L_CleanP2_, 2, 0);
    layout->setColumnStretch(0, 1);
    return lyt_CleanProgress_;
}

QWidget* CleanPage::makeCategoryLists() {
    tbc_Lists_ = new QTabWidget(this);
    tbc_Lists_->setObjectName(QStringLiteral("tbc_Lists"));
    lst_CFiles_ = new QListWidget(tbc_Lists_);
    lst_CFiles_->setObjectName(QStringLiteral("lst_CFiles"));
    lst_CFiles_->setAccessibleName(text(texts::kNameFileItems));
    lst_CReg_ = new QListWidget(tbc_Lists_);
    lst_CReg_->setObjectName(QStringLiteral("lst_CReg"));
    lst_CReg_->setAccessibleName(text(texts::kNameRegistryItems));
    tbc_Lists_->addTab(lst_CFiles_, text(texts::kTabFiles));
    tbc_Lists_->addTab(lst_CReg_, text(texts::kTabRegistry));
    for (QListWidget* list : {lst_CFiles_, lst_CReg_}) {
        list->setUniformItemSizes(true);
        // Check toggles arrive as itemChanged. FillCleanLists blocks these signals so that its own
        // updates do not come back as clicks.
        connect(list, &QListWidget::itemChanged, this, &CleanPage::DoCleanItemClick);
    }
    return tbc_Lists_;
}

QWidget* CleanPage::makeResultGrids() {
    tbc_Result_ = new QTabWidget(this);
    tbc_Result_->setObjectName(QStringLiteral("tbc_Result"));
    stores::TBasedata_DM& db = controller_.WorkingDatabase();
    grd_CFiles_ = new GridView(QStringLiteral("grd_CFiles"), text(texts::kNameFoundFiles));
    // The paths take the width the short columns leave; a long value shortens instead of
    // pushing the key's path out of view.
    const TextAlign leading = TextAlign::Leading;
    const bool fit = true;
    grd_CFiles_->setColumns({{14, 60, 32, leading, fit},
                             {70, 1200, 110},
                             {40, 80, 50, leading, fit},
                             {80, 160, 110, leading, fit},
                             {70, 400, 120, leading, fit}},
                            1);
    filesModel_ = MakeFilesGridModel(db);
    grd_CFiles_->setPagedModel(filesModel_.get());
    grd_CRegs_ = new GridView(QStringLiteral("grd_CRegs"), text(texts::kNameFoundRegistry));
    grd_CRegs_->setColumns({{16, 60, 32, leading, fit},
                            {40, 65, 45, leading, fit},
                            {55, 1200, 100},
                            {60, 1200, 120},
                            {70, 450, 120, leading, fit}},
                           2);
    regsModel_ = MakeRegsGridModel(db);
    grd_CRegs_->setPagedModel(regsModel_.get());
    tbc_Result_->addTab(grd_CFiles_, text(texts::kTabFiles));
    tbc_Result_->addTab(grd_CRegs_, text(texts::kTabRegistrySettings));
    // A tab switch renews the rubber column width of the grid now shown.
    connect(tbc_Result_, &QTabWidget::currentChanged, this, [this] { renewVisibleGridWidths(); });
    return tbc_Result_;
}

QWidget* CleanPage::makeButtons() {
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each button follows its action. Break sits beside Analyze and Run stands alone at the right.
    btn_Analyze_ = ActionButton(adf_Analyze_, "btn_Analyze", "analysis", box);
    btn_Break_ = ActionButton(adf_Break_, "btn_Break", "", box);
    btnRun_ = ActionButton(adf_Clean_, "btnRun", "cleaning", box);
    layout->addWidget(btn_Analyze_);
    layout->addWidget(btn_Break_);
    layout->addStretch(1);
    layout->addWidget(btnRun_);
    return box;
}

QLabel* CleanPage::percentLabel() const {
    return L_CleanProgress_;
}

QLabel* CleanPage::progressLine1() const {
    return L_CLeanP1_;
}

QLabel* CleanPage::progressLine2() const {
    return L_CleanP2_;
}

QToolButton* CleanPage::regimeButton(int regime) const {
    // Returns null for any id outside 1 to 4.
    return qobject_cast<QToolButton*>(regimeButtons_->button(regime));
}

int CleanPage::PressedRegime() const {
    const int pressed = regimeButtons_->checkedId();
    // checkedId gives −1 while no button is pressed, and that case reports 2.
    return pressed > 0 ? pressed : 2;
}

// With aFillFlag set, both lists are rebuilt from the group's items. Without it, only the existing
// entries' checks are synced by iD. Either way the selection is cleared afterwards.
void CleanPage::FillCleanLists(bool aFillFlag) {
    engine::TCleanGroup* group = controller_.CurrCGroup();
    const QSignalBlocker filesQuiet(lst_CFiles_);
    const QSignalBlocker regQuiet(lst_CReg_);
    if (aFillFlag) {
        lst_CFiles_->clear();
        lst_CReg_->clear();
    }
    for (const auto& item : group->Items()) {
        // Items of TypeID 2 go to the registry list and all others to the files list.
        QListWidget* list = item->TypeID() == 2 ? lst_CReg_ : lst_CFiles_;
        const Qt::CheckState check = item->GetActiveFlag() ? Qt::Checked : Qt::Unchecked;
        if (aFillFlag) {
            auto* entry = new QListWidgetItem(group->GetCaptionFromName(item->Lat_name), list);
            entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            entry->setData(kItemIdRole, item->iD);
            entry->setCheckState(check);
            continue;
        }
        // Only the first entry carrying the item's iD is updated, and an item with no entry is
        // skipped.
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(kItemIdRole).toInt() == item->iD) {
                list->item(i)->setCheckState(check);
                break;
            }
        }
    }
    lst_CFiles_->clearSelection();
    lst_CReg_->clearSelection();
}

// A changed category makes the selection the user's own: the regime it matches is pressed, and
// the lists show what the group now holds.
void CleanPage::DoCleanItemClick(QListWidgetItem* item) {
    engine::TCleanGroup* group = controller_.CurrCGroup();
    const int id = item->data(kItemIdRole).toInt();
    diagnostics::LevelMark(wLVL_DFORM_ITEM, "DoCleanItemClick", id);
    // The item is looked up with category 0 and the entry's iD. An unknown id is traced and
    // changes nothing.
    engine::TbaseCleanItem* cleanItem = group->FindParamFromID(0, id);
    if (!cleanItem) {
        diagnostics::LevelMark(wLVL_DFORM_ITEM_ERR, "DoCleanItemClick", id);
        diagnostics::TraceCmd(
            QStringLiteral("err:"),
            QStringLiteral("DirectCRForm.DoCleanItemClick - CatID=0 ID=%1").arg(id));
        return;
    }
    cleanItem->SetActiveFlag(item->checkState() == Qt::Checked);
    // Renewing from the common regime can change other items' flags, which is why the lists are
    // synced and the button pressed afterwards.
    if (group->RenewActiveStatesFromRegime(group->CommRegime())) {
        diagnostics::LevelMark(wLVL_DFORM_ITEM_COMM, "DoCleanItemClick",
                               static_cast<int32_t>(group->CommRegime()));
        diagnostics::TraceCmd(QStringLiteral("note:"),
                              QStringLiteral("Comm_Regime=") + group->GetCommRegimeDesc(0));
    }
    pressRegimeButton(group->CommRegime());
    // A sync, not a rebuild, keeps the entries and their order.
    FillCleanLists(false);
}

// A selection of the user's own (0) is the user's regime; the full regime's twin (10) is full.
void CleanPage::pressRegimeButton(catalog::CleanRegime regime) {
    // Any other value is used as the button id directly. A value with no button presses nothing,
    // and the old button stays checked.
    const int tag = regime == catalog::CleanRegime::OwnSelection   ? 4
                    : regime == catalog::CleanRegime::FullDetected ? 3
                                                                   : static_cast<int>(regime);
    if (QAbstractButton* button = regimeButtons_->button(tag)) {
        button->setChecked(true);
    }
}

void CleanPage::sbc_QuickClick(int regime) {
    frame::TwiniSettings& ini = controller_.Environment().Ini();
    // The regime is written before the save is tried.
    ini.WriteInteger("CLEANING", "Regime", regime);
    engine::TCleanGroup& group = *controller_.CurrCGroup();
    // A choice that cannot be stored changes no category; the buttons keep showing the regime
    // the categories are in.
    if (!ini.Save()) {
        pressRegimeButton(group.CommRegime());
        return;
    }
    const auto chosen = static_cast<catalog::CleanRegime>(regime);
    // Renewing the states comes before the sync and the button, so both show the categories the
    // chosen regime produced.
    group.RenewActiveStatesFromRegime(chosen);
    FillCleanLists(false);
    pressRegimeButton(chosen);
}

// The optimal regime is the start's own: its categories are those the controller set.
void CleanPage::ApplySavedCleanRegime() {
    // A stored number with no button applies Optimal instead and writes it back. For example, a
    // stored 7 checks no button, then sbc_QuickClick(kOptimal) writes that regime and renews the
    // categories from it.
    const int regime = controller_.Environment().Ini().ReadInteger("CLEANING", "Regime", kOptimal);
    if (QAbstractButton* button = regimeButtons_->button(regime)) {
        button->setChecked(true);
    }
    if (regime != kOptimal) {
        sbc_QuickClick(regimeButtons_->button(regime) ? regime : kOptimal);
    }
    // The files tab is shown first.
    tbc_Lists_->setCurrentIndex(0);
}

// An action's data is its busy mark. Only markBusy sets it, and it clears when that mark's pause
// ends.
bool CleanPage::anyBusy() const {
    return adf_Analyze_->data().toBool() || adf_Clean_->data().toBool() ||
           adf_Break_->data().toBool();
}

// The mark keeps a second press from starting another run while this one starts; it clears
// after the pause without holding the window up.
void CleanPage::markBusy(QAction* action, int pauseMs) {
    action->setData(true);
    // The timer's context is the page, so the callback is dropped if the page is gone first.
    // updateActions then refreshes the enabled states the mark held back.
    QTimer::singleShot(pauseMs, this, [this, action] {
        action->setData(false);
        updateActions();
    });
}

void CleanPage::adf_AnalyzeExecute() {
    // Analyze's busy mark lasts 80 ms.
    startRun(adf_Analyze_, 80, false);
}

void CleanPage::adf_CleanExecute() {
    // Clean's busy mark lasts 1120 ms.
    startRun(adf_Clean_, 1120, true);
}

void CleanPage::startRun(QAction* action, int pauseMs, bool cleaning) {
    // A run starts only while no action is marked busy and this action is enabled, which it is
    // only while idle.
    if (anyBusy() || !action->isEnabled()) {
        return;
    }
    markBusy(action, pauseMs);
    // When the database reconnects, the column widths of both grids are renewed. The models are
    // always refreshed before the run so the grids read the current base.
    if (controller_.WorkingDatabase().ReconnectToBase(1)) {
        grd_CFiles_->helper().RenewColumnsWidths();
        grd_CRegs_->helper().RenewColumnsWidths();
    }
    ViewsRefreshed();
    // The page enters its running state before the controller is asked to start.
    SetCleanState(true, cleaning);
    cleaning ? controller_.aRun() : controller_.aAnalize();
}

// Cancel is held up only by its own pause, never by the start of the run it stops: an enabled
// "Отмена" that ignored a click would leave a cleaning pressed by mistake running.
void CleanPage::adf_BreakExecute() {
    // Break works only while it is visible, which is only during a run, and not during its own 88
    // ms mark.
    if (adf_Break_->data().toBool() || !adf_Break_->isVisible()) {
        return;
    }
    markBusy(adf_Break_, 88);
    // The page returns to idle first, and then the controller is asked to cancel.
    SetCleanState(false, false);
    controller_.aCancel();
}

void CleanPage::updateActions() {
    // Break's visibility stands for a running process.
    const bool running = adf_Break_->isVisible();
    adf_Analyze_->setEnabled(!running);
    adf_Clean_->setEnabled(!running);
    // While a mark is set, the group is missing or the window is closing, Break keeps whatever
    // enabled state it had.
    if (controller_.CurrCGroup() && !closing_ && !anyBusy()) {
        adf_Break_->setEnabled(controller_.CurrCGroup()->ProcessEnabled());
    }
}

void CleanPage::SetCleanState(bool aProgressVisible, bool aCleanFlag) {
    // The focus is read before any button changes, because hiding Analyze or Break moves it.
    QWidget* focused = window()->focusWidget();
    const bool focusOnRunButton = focused == btn_Analyze_ || focused == btnRun_;
    const bool focusOnBreak = focused == btn_Break_;
    if (aProgressVisible) {
        lyt_CleanProgress_->show();
        Image_Progress_->StartRotation();
        adf_Analyze_->setVisible(false);
        adf_Clean_->setEnabled(false);
        adf_Break_->setVisible(true);
        // The property change only takes effect in a style sheet once the bar is unpolished and
        // polished again.
        prBarCleaning_->setProperty("cleaning", aCleanFlag);
        prBarCleaning_->style()->unpolish(prBarCleaning_);
        prBarCleaning_->style()->polish(prBarCleaning_);
        // The bar starts at 2 so that it is not empty when a run begins.
        prBarCleaning_->setValue(2);
        if (focusOnRunButton) {
            btn_Break_->setFocus();
        }
    } else {
        // The progress area stays shown when idle, so the last run's result remains visible.
        Image_Progress_->StopRotation();
        adf_Break_->setVisible(false);
        adf_Analyze_->setVisible(true);
        adf_Clean_->setEnabled(true);
    }
    // Regime buttons and category lists are locked during a run, so the categories cannot change
    // under it.
    for (QAbstractButton* button : regimeButtons_->buttons()) {
        button->setEnabled(!aProgressVisible);
    }
    lst_CFiles_->setEnabled(!aProgressVisible);
    lst_CReg_->setEnabled(!aProgressVisible);
    updateActions();
    // Only now is "Анализ" enabled again, so that it can take the focus.
    if (!aProgressVisible && focusOnBreak) {
        btn_Analyze_->setFocus();
    }
    emit runningChanged(aProgressVisible);
}

void CleanPage::SetPositionData(const app::TwProgressRecord& aProgressRec) {
    // The bar is clamped to 0–100 and the label is capped at 100. For example, a Position of 130
    // shows a full bar and "100".
    prBarCleaning_->setValue(std::clamp(aProgressRec.Position, 0, 100));
    L_CleanProgress_->setText(QString::number(std::min(aProgressRec.Position, 100)) +
                              text(texts::kPercent));
    L_CLeanP1_->setText(aProgressRec.itemCaption + QLatin1Char(' ') + aProgressRec.numsDesc);
    L_CleanP2_->setText(aProgressRec.DataDesc);
}

void CleanPage::SetResultData(const app::TwResultRecord& aresRec) {
    L_CleanProgress_->clear();
    // The bar is filled only when an analysis or a cleaning finished. Any other result leaves it
    // where the run stopped.
    if (aresRec.resCode == catalog::ItemState::AnalysisFinished ||
        aresRec.resCode == catalog::ItemState::CleaningFinished) {
        prBarCleaning_->setValue(prBarCleaning_->maximum());
    }
    // The first line reads: action name, time between the open and close texts, operation name,
    // state.
    L_CLeanP1_->setText(aresRec.actionName + text(texts::kCheckTimeOpen) +
                        aresRec.operationTimeStr + text(texts::kCheckTimeClose) +
                        aresRec.operationName + QLatin1Char(' ') + aresRec.StateDesc);
    L_CleanP2_->setText(aresRec.infoSizeStr + QLatin1Char('/') + aresRec.infoCountStr);
    // Every result ends the run's state on the page.
    SetCleanState(false, false);
}

void CleanPage::ViewsRefreshed() {
    filesModel_->Refresh();
    regsModel_->Refresh();
}

void CleanPage::renewVisibleGridWidths() {
    // Tab 0 holds the files grid and any other index the registry grid.
    GridView* grid = tbc_Result_->currentIndex() == 0 ? grd_CFiles_ : grd_CRegs_;
    grid->helper().RenewRubberColumnWidth();
}

void CleanPage::windowClosing() {
    // Once set, the flag stays set, so updateActions no longer changes Break's enabled state.
    closing_ = true;
}

void CleanPage::prepareGrids() {
    // Both grids are prepared with the same false argument.
    grd_CFiles_->helper().PrepareGrid(false);
    grd_CRegs_->helper().PrepareGrid(false);
}

}  // namespace tidora::ui
