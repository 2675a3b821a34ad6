// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/grids/row_sources.h"

#include "diagnostics/date_time.h"
#include "diagnostics/interface_locale.h"
#include "stores/grid_texts.h"
#include "stores/history_database.h"
#include "stores/history_texts.h"
#include "stores/working_database.h"

namespace tidora::ui {

namespace {

// Builds one column per field, in the order given, with each caption looked up by grid kind and
// field name. This order must match the order of the cells that the matching row function returns.
std::vector<GridColumn> columnsOf(stores::GridKind view,
                                  std::initializer_list<const char*> fields) {
    std::vector<GridColumn> columns;
    for (const char* field : fields) {
        const QString name = QString::fromLatin1(field);
        columns.push_back({name, stores::GridColumnCaption(view, name)});
    }
    return columns;
}

// One of the working database's views: its count and pages, and the cells of one of its rows.
template <class Row>
class ViewSource : public GridRowSource {
public:
    using Cells = QVariantList (*)(const Row&);
    // The source holds member pointers into the working database: one reports whether the view is
    // open, one counts rows and one reads a page, while cells_ turns a row into its cells. The
    // database is held by reference, so it must outlive the source.
    ViewSource(stores::TBasedata_DM& db, bool (stores::TBasedata_DM::*open)() const,
               int64_t (stores::TBasedata_DM::*count)() const,
               std::vector<Row> (stores::TBasedata_DM::*page)(int64_t, int64_t), Cells cells)
        : db_(db), open_(open), count_(count), page_(page), cells_(cells) {}
    // A view that is not open counts as having no rows, so the model loads nothing from it.
    int64_t RowCount() override { return (db_.*open_)() ? (db_.*count_)() : 0; }
    // Each row of the page is turned into cells in the order the database returns the rows.
    std::vector<QVariantList> Page(int64_t offset, int64_t limit) override {
        std::vector<QVariantList> rows;
        for (const Row& r : (db_.*page_)(offset, limit)) {
            rows.push_back(cells_(r));
        }
        return rows;
    }

private:
    stores::TBasedata_DM& db_;
    bool (stores::TBasedata_DM::*open_)() const;
    int64_t (stores::TBasedata_DM::*count_)() const;
    std::vector<Row> (stores::TBasedata_DM::*page_)(int64_t, int64_t);
    Cells cells_;
};

// Gives five cells in the order ID, NAME, SIZESTR, DATE, STATE. The ID is kept as a 64-bit
// integer, the date is converted from days into text for the interface locale, and the state is
// given as its text.
QVariantList fileCells(const stores::FileRow& r) {
    return {QVariant::fromValue<qint64>(r.ID), r.NAME, r.SIZESTR,
            diagnostics::dateTimeText(diagnostics::dateTimeFromDays(r.DATE),
                                      diagnostics::interfaceLocale()),
            stores::FDQuery_SELFilesSTATEGetText(r.STATE)};
}

// Gives five cells in the order ID, HKSTR, NAME, VALUE, STATE, with the ID kept as a 64-bit
// integer and the state given as text.
QVariantList regCells(const stores::RegRow& r) {
    return {QVariant::fromValue<qint64>(r.ID), r.HKSTR, r.NAME, r.VALUE,
            stores::FDQuery_SELRegsSTATEGetText(r.STATE)};
}

// The history keeps at most 999 entries, read whole by the store; pages are cut from them.
class HistorySource : public GridRowSource {
public:
    explicit HistorySource(stores::THistorybaseDM& history) : history_(history) {}
    // As with the views, a history that is not open counts as having no rows.
    int64_t RowCount() override {
        return history_.IsHistoryViewOpen()
                   ? static_cast<int64_t>(history_.HistoryViewRows().size())
                   : 0;
    }
    std::vector<QVariantList> Page(int64_t offset, int64_t limit) override {
        std::vector<QVariantList> rows;
        const std::vector<stores::HistoryRow>& all = history_.HistoryViewRows();
        // Takes rows from offset up to offset + limit and stops at the end of the history. Offset
        // 800 with limit 200 over 999 entries gives rows 800 to 998, which is 199 rows.
        for (int64_t i = offset; i < offset + limit && i < static_cast<int64_t>(all.size()); ++i) {
            const stores::HistoryRow& r = all[static_cast<size_t>(i)];
            // Gives eleven cells in the order of the eleven fields named in MakeHistoryGridModel;
            // counts stay 64-bit integers, and the date and export state become text.
            rows.push_back({QVariant::fromValue<qint64>(r.NUM), stores::HistoryDateText(r.DT),
                            QVariant::fromValue<qint64>(r.F_COUNT),
                            QVariant::fromValue<qint64>(r.R_COUNT), r.F_SIZESTR, r.ACT_DESC,
                            r.RES_DESC, r.DELAYSTR, r.R_REGIME_DESC,
                            stores::FDQuery_HExportALL_SGetText(r.ALL_S), r.APP_VERSION});
        }
        return rows;
    }

private:
    stores::THistorybaseDM& history_;
};

}  // namespace

// The field list and fileCells must agree in count and order.
std::unique_ptr<PagedGridModel> MakeFilesGridModel(stores::TBasedata_DM& db) {
    return std::make_unique<PagedGridModel>(
        columnsOf(stores::GridKind::Files, {"ID", "NAME", "SIZESTR", "DATE", "STATE"}),
        std::make_unique<ViewSource<stores::FileRow>>(
            db, &stores::TBasedata_DM::IsFilesViewOpen, &stores::TBasedata_DM::FilesViewRowCount,
            &stores::TBasedata_DM::FilesViewPage, &fileCells));
}

// The field list and regCells must agree in count and order.
std::unique_ptr<PagedGridModel> MakeRegsGridModel(stores::TBasedata_DM& db) {
    return std::make_unique<PagedGridModel>(
        columnsOf(stores::GridKind::Registry, {"ID", "HKSTR", "NAME", "VALUE", "STATE"}),
        std::make_unique<ViewSource<stores::RegRow>>(
            db, &stores::TBasedata_DM::IsRegsViewOpen, &stores::TBasedata_DM::RegsViewRowCount,
            &stores::TBasedata_DM::RegsViewPage, &regCells));
}

// History captions come from the history's own caption lookup, so this function builds its columns
// itself instead of using columnsOf, which takes a grid kind.
std::unique_ptr<PagedGridModel> MakeHistoryGridModel(stores::THistorybaseDM& history) {
    std::vector<GridColumn> columns;
    for (const char* field : {"NUM", "DT", "F_COUNT", "R_COUNT", "F_SIZESTR", "ACT_DESC",
                              "RES_DESC", "DELAYSTR", "R_REGIME_DESC", "ALL_S", "APP_VERSION"}) {
        const QString name = QString::fromLatin1(field);
        columns.push_back({name, stores::HistoryColumnCaption(name)});
    }
    return std::make_unique<PagedGridModel>(std::move(columns),
                                            std::make_unique<HistorySource>(history));
}

}  // namespace tidora::ui
