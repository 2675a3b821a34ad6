// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_window/history_page.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QModelIndex>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "app/controller.h"
#include "frame/user_dialogs.h"
#include "stores/history_database.h"
#include "stores/history_texts.h"
#include "ui/base/action_button.h"
#include "ui/grids/grid_helper.h"
#include "ui/grids/grid_view.h"
#include "ui/grids/paged_grid_model.h"
#include "ui/grids/row_sources.h"
#include "ui/main_window/window_texts.h"

namespace tidora::ui {

namespace {

// The caption's colour: navy (#FF000080) over entries, maroon (#FF800000) over none.
void setTone(QLabel& label, const char* tone) {
    // Qt style sheets do not re-evaluate property selectors when a dynamic property changes, so
    // the label is unpolished and polished again to make the new tone show at once.
    label.setProperty("tone", QString::fromLatin1(tone));
    label.style()->unpolish(&label);
    label.style()->polish(&label);
}

// The first few entries of a restore list by name, and how many more there are.
QString RestoredEntriesText(const std::vector<helpers::RestoredEntry>& entries) {
    // At most five entries are named. For seven entries the text is "7 (a; b; c; d; e; …)"; for an
    // empty list it is "0 ()".
    constexpr size_t kShown = 5;
    QStringList names;
    for (size_t i = 0; i < entries.size() && i < kShown; ++i) {
        const helpers::RestoredEntry& e = entries[i];
        QString name = QString::fromStdString(e.key);
        // A value entry is named by its key, a backslash and its value name; an empty value name
        // is shown with a fixed placeholder instead.
        if (e.isValue) {
            name += QStringLiteral(" \\ ") + (e.value.empty() ? QStringLiteral("(По умолчанию)")
                                                              : QString::fromStdString(e.value));
        }
        names.append(name);
    }
    QString text = QString::number(entries.size());
    text += QStringLiteral(" (") + names.join(QStringLiteral("; "));
    if (entries.size() > kShown) {
        text += QStringLiteral("; …");
    }
    return text + QStringLiteral(")");
}

// While the history is off the page shows an empty one.
class NoHistorySource : public GridRowSource {
public:
    // No rows and empty pages, so the grid stays empty.
    int64_t RowCount() override { return 0; }
    std::vector<QVariantList> Page(int64_t, int64_t) override { return {}; }
};

}  // namespace

HistoryPage::HistoryPage(app::THCRForm& controller, QWidget* parent)
    : SectionPage(parent), controller_(controller) {
    setObjectName(QStringLiteral("tb_History"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(10);
    Label_HistCaption_ = new QLabel(QString::fromUtf16(texts::kHistoryCaption), this);
    Label_HistCaption_->setObjectName(QStringLiteral("Label_HistCaption"));
    QFont font = Label_HistCaption_->font();
    // The caption is a quarter larger than the label's default font, and bold.
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setBold(true);
    Label_HistCaption_->setFont(font);
    layout->addWidget(Label_HistCaption_);

    grd_History_ =
        new GridView(QStringLiteral("grd_History"), QString::fromUtf16(texts::kNameHistory));
    // Every entry is short: each column fits its caption and cells, the regime takes the rest.
    const TextAlign centre = TextAlign::Center;
    const TextAlign leading = TextAlign::Leading;
    const bool fit = true;
    grd_History_->setColumns({{26, 50, 30, centre, fit},
                              {90, 200, 116, leading, fit},
                              {35, 60, 45, centre, fit},
                              {35, 60, 45, centre, fit},
                              {60, 150, 70, leading, fit},
                              {45, 200, 65, centre, fit},
                              {70, 200, 80, centre, fit},
                              {36, 65, 44, leading, fit},
                              {50, 300, 120, leading, fit},
                              {40, 70, 50, leading, fit},
                              {40, 80, 50, leading, fit}},
                             8);
    // Without a history store the page still gets a model: an empty one with no columns. This
    // keeps model_ non-null for entered(), ahist_ClearUpdate() and ahist_ClearExecute(), which
    // call it unchecked.
    stores::THistorybaseDM* history = controller_.History();
    model_ = history ? MakeHistoryGridModel(*history)
                     : std::make_unique<PagedGridModel>(std::vector<GridColumn>{},
                                                        std::make_unique<NoHistorySource>());
    // The grid gets a raw pointer, while model_ keeps the model alive for as long as the page
    // lives.
    grd_History_->setPagedModel(model_.get());
    layout->addWidget(grd_History_, 1);

    ahist_Clear_ = new QAction(QString::fromUtf16(texts::kHistoryClear), this);
    connect(ahist_Clear_, &QAction::triggered, this, &HistoryPage::ahist_ClearExecute);
    btn_HistClear_ = ActionButton(ahist_Clear_, "btn_HistClear", "", this);
    ahist_Restore_ = new QAction(QString::fromUtf16(texts::kHistoryRestore), this);
    ahist_Restore_->setToolTip(QString::fromUtf16(texts::kHistoryRestoreHint));
    connect(ahist_Restore_, &QAction::triggered, this, &HistoryPage::ahist_RestoreExecute);
    btn_HistRestore_ = ActionButton(ahist_Restore_, "btn_HistRestore", "", this);
    // The button copies the action's hint as its tooltip and accessible description.
    btn_HistRestore_->setToolTip(ahist_Restore_->toolTip());
    btn_HistRestore_->setAccessibleDescription(ahist_Restore_->toolTip());
    // Restore starts disabled; ahist_ClearUpdate enables it only once a selected row has a backup.
    ahist_Restore_->setEnabled(false);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(btn_HistRestore_);
    buttons->addWidget(btn_HistClear_);
    layout->addLayout(buttons);

    // Every 200 ms ahist_ClearUpdate runs again. The caption and both actions follow the store,
    // the selection and the running state without any signal from them.
    auto* update = new QTimer(this);
    update->setInterval(200);
    connect(update, &QTimer::timeout, this, &HistoryPage::ahist_ClearUpdate);
    update->start();
}

HistoryPage::~HistoryPage() = default;

// The base is reconnected before the model reloads, so the refresh reads the reconnected store.
// The update then runs at once instead of on the next timer tick.
void HistoryPage::entered() {
    controller_.ReconnectHistoryBase();
    model_->Refresh();
    ahist_ClearUpdate();
}

void HistoryPage::ahist_ClearUpdate() {
    const stores::THistorybaseDM* history = controller_.History();
    // True only when a store exists, its view is open and the model reports at least one row.
    const bool has = history && history->IsHistoryViewOpen() && model_->TotalRows() > 0;
    // captionTag_ starts at 2, so the first call sets the caption either way. After that, text and
    // tone are rewritten only when the state flips, not on every 200 ms tick.
    if (has && captionTag_ != 1) {
        Label_HistCaption_->setText(stores::GetHistoryCaption(1, 1));
        setTone(*Label_HistCaption_, "navy");
    } else if (!has && captionTag_ != 0) {
        Label_HistCaption_->setText(stores::GetHistoryCaption(1, 0));
        setTone(*Label_HistCaption_, "maroon");
    }
    captionTag_ = has ? 1 : 0;
    ahist_Clear_->setEnabled(has);

    // The backup lookup is cached by entry. With entry 42 selected, the first tick asks the
    // controller and later ticks reuse backupFound_. An entry of -1 gives false without asking.
    const int64_t entry = has ? selectedEntry() : -1;
    if (entry != backupEntry_) {
        backupEntry_ = entry;
        backupFound_ = entry >= 0 && !controller_.HistoryEntryBackup(entry).isEmpty();
    }
    // The running state is checked on every tick, so Restore is disabled while a run is under way,
    // even when a backup exists.
    ahist_Restore_->setEnabled(backupFound_ && !controller_.Running());
}

int64_t HistoryPage::selectedEntry() const {
    const stores::THistorybaseDM* history = controller_.History();
    const QModelIndex current = grd_History_->currentIndex();
    if (!history || !current.isValid() || !history->IsHistoryViewOpen()) {
        return -1;
    }
    // The grid's row number indexes the view's rows, so the grid is taken to list them in the same
    // order; a row past their end gives -1.
    const std::vector<stores::HistoryRow>& rows = history->HistoryViewRows();
    return current.row() < static_cast<int>(rows.size())
               ? rows[static_cast<size_t>(current.row())].ID
               : -1;
}

void HistoryPage::ahist_RestoreExecute() {
    const int64_t entry = selectedEntry();
    frame::UserDialogs& dialogs = controller_.Dialogs();
    // The entry and the running state are checked again, because the action's enabled state can be
    // up to one tick old. Thanks to the short-circuit, the confirmation is asked only when both
    // checks pass, and it quotes column 1 of the current row.
    if (entry < 0 || controller_.Running() ||
        !dialogs.Confirm(QString::fromUtf16(texts::kRestoreConfirm)
                             .arg(grd_History_->model()
                                      ->index(grd_History_->currentIndex().row(), 1)
                                      .data()
                                      .toString()))) {
        return;
    }
    const app::BackupRestore outcome = controller_.RestoreHistoryEntryBackup(entry);
    const helpers::RegistryRestoreReport& report = outcome.report;
    using Status = app::BackupRestore::Status;
    switch (outcome.status) {
        case Status::Done:
            dialogs.ShowInformation(QString::fromUtf16(texts::kRestoreCaption),
                                    QString::fromUtf16(texts::kRestoreDone)
                                        .arg(report.restored.size())
                                        .arg(report.unchanged.size()));
            break;
        // Like Done, this reports the restored and unchanged counts. It then adds a line listing
        // the skipped entries and one listing the failed ones, each only when non-empty, and shows
        // them as a warning.
        case Status::Partly: {
            QString text = QString::fromUtf16(texts::kRestoreDone)
                               .arg(report.restored.size())
                               .arg(report.unchanged.size());
            if (!report.skipped.empty()) {
                text += QStringLiteral("\r\n") + QString::fromUtf16(texts::kRestoreSkipped)
                                                     .arg(RestoredEntriesText(report.skipped));
            }
            if (!report.failed.empty()) {
                text += QStringLiteral("\r\n") + QString::fromUtf16(texts::kRestoreFailed)
                                                     .arg(RestoredEntriesText(report.failed));
            }
            dialogs.ShowWarning(text);
            break;
        }
        case Status::NoBackup:
            dialogs.ShowWarning(QString::fromUtf16(texts::kRestoreNoBackup));
            break;
        case Status::Unreadable:
            dialogs.ShowError(QString::fromUtf16(texts::kRestoreUnreadable));
            break;
        case Status::Refused:
            dialogs.ShowError(QString::fromUtf16(texts::kRestoreRefused));
            break;
    }
    // Resetting the cache makes the next update look up the backup of a still-selected row anew.
    backupEntry_ = -1;
    ahist_ClearUpdate();
}

// The grid is refreshed and the actions updated even when there is no store.
void HistoryPage::ahist_ClearExecute() {
    if (stores::THistorybaseDM* history = controller_.History()) {
        history->ClearData();
    }
    model_->Refresh();
    ahist_ClearUpdate();
}

void HistoryPage::renewVisibleGridWidths() {
    grd_History_->helper().RenewRubberColumnWidth();
}

void HistoryPage::prepareGrids() {
    grd_History_->helper().PrepareGrid(false);
}

}  // namespace tidora::ui
