// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QBuffer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "fixtures/recording_dialogs.h"
#include "fixtures/temp_dir.h"
#include "stores/sqlite_transaction.h"
#include "stores/working_database.h"
#include "ui/grids/cell_delegate.h"
#include "ui/grids/column_header_item.h"
#include "ui/grids/grid_helper.h"
#include "ui/grids/grid_view.h"
#include "ui/grids/paged_grid_model.h"
#include "ui/grids/row_sources.h"
#include "ui/grids/text_settings.h"
#include "ui_checks.h"

namespace tidora::ui {
namespace {

TEST(GridCells, PicturesKeepTheirRatioInTheCell) {
    EXPECT_EQ(BlobPictureRect({0, 0, 40, 20}, {16, 16}, TextAlign::Center), QRectF(10, 0, 20, 20));
    EXPECT_EQ(BlobPictureRect({0, 0, 26, 20}, {32, 16}, TextAlign::Center), QRectF(0, 0, 26, 13));
    EXPECT_EQ(BlobPictureRect({0, 0, 40, 20}, {16, 16}, TextAlign::Trailing),
              QRectF(20, 0, 20, 20));
    EXPECT_TRUE(BlobPictureRect({0, 0, 40, 20}, {0, 16}, TextAlign::Center).isEmpty());
}

TEST(GridCells, CheckValuesReadAsTheRuleSays) {
    const struct {
        QVariant value;
        bool ticked;
    } cases[] = {
        {QStringLiteral("False"), false},
        {QStringLiteral("0"), false},
        {QStringLiteral("1"), true},
        {QStringLiteral("yes"), true},
        {QString(), true},
        {QVariant(0), false},
        {QVariant(0.0), false},
        {QVariant(qint64(5)), true},
        {QVariant(), false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(CheckValueTicked(k.value), k.ticked) << k.value.toString().toStdString();
    }
}

// The delegate draws each column by its item's style: a tick only for a ticked value, a picture
// from its bytes where the picture column is.
TEST(GridCells, TheDelegateDrawsByColumnStyle) {
    QTableView grid;
    TGridHelper helper(grid);
    helper.AddItem(20, 150, 60).ColumnStyleSign = TColumnHeaderDataItem::kCheckStyle;
    helper.AddItem(20, 150, 40).ColumnStyleSign = TColumnHeaderDataItem::kPictureStyle;
    helper.ColumnItems()[1].CellTextSettings.HorzAlign = TextAlign::Center;
    GridCellDelegate delegate(helper, nullptr);

    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");

    QStandardItemModel model(2, 2);
    model.setData(model.index(0, 0), QStringLiteral("yes"));
    model.setData(model.index(1, 0), QStringLiteral("False"));
    model.setData(model.index(0, 1), png, GridCellDelegate::kBlobRole);

    const auto draw = [&](const QModelIndex& index, QSize size) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), size);
        delegate.paint(&painter, option, index);
        return image;
    };
    const auto darkPixels = [](const QImage& image, QRect area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                dark += qGray(image.pixel(x, y)) < 80;
            }
        }
        return dark;
    };
    const QRect inside(25, 8, 10, 8);  // within the check square, off its outline
    EXPECT_GT(darkPixels(draw(model.index(0, 0), {60, 24}), inside), 10);
    EXPECT_EQ(darkPixels(draw(model.index(1, 0), {60, 24}), inside), 0);

    const QImage picture = draw(model.index(0, 1), {40, 20});
    EXPECT_EQ(picture.pixelColor(20, 10), QColor(Qt::red));
    EXPECT_NE(picture.pixelColor(5, 10), QColor(Qt::red)) << "a 20 x 20 picture starts at 10";
}

// A text the cell shortens shows whole as its tooltip; one it shows whole needs none.
TEST(GridCells, AShortenedTextShowsWholeAsItsTooltip) {
    QTableView grid;
    TGridHelper helper(grid);
    helper.AddItem(20, 400, 120);
    GridCellDelegate delegate(helper, nullptr);
    const QString path = QStringLiteral(
        "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Gone");
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), path);
    model.setData(model.index(1, 0), QStringLiteral("Run"));
    grid.setModel(&model);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    for (const auto& [row, tip] : {std::pair(0, path), std::pair(1, QString())}) {
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 120, 24);
        option.font = grid.font();
        QHelpEvent event(QEvent::ToolTip, QPoint(10, 10),
                         grid.viewport()->mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(delegate.helpEvent(&event, &grid, option, model.index(row, 0)));
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), tip) << row;
        QToolTip::hideText();
        TIDORA_WAIT_UNTIL(!QToolTip::isVisible());
    }
}

TEST(GridColumns, LimitsTakeOnlyConsistentValues) {
    TColumnHeaderDataItem item;
    EXPECT_EQ(item.MinWidth(), 20);
    EXPECT_EQ(item.MaxWidth(), 150);
    item.SetMinWidth(300);
    EXPECT_EQ(item.MinWidth(), 20) << "a minimum above the maximum is not taken";
    item.SetMaxWidth(10);
    EXPECT_EQ(item.MaxWidth(), 150);
    item.SethomeWidth(-7);
    EXPECT_EQ(item.homeWidth(), -1);
    item.SetLastWidth(5);
    EXPECT_EQ(item.LastWidth(), 20);
    item.SetLastWidth(500);
    EXPECT_EQ(item.LastWidth(), 150);
    item.SetLastWidth(-3);
    EXPECT_EQ(item.LastWidth(), -3);
}

// A grid of five columns, 600 wide, whose rubber column is column 2.
struct HelperGrid {
    HelperGrid() : model(3, 5), helper(grid) {
        grid.setModel(&model);
        grid.resize(600, 300);
        helper.AddItem(20, 100, 50);
        helper.AddItem(40, 40, 40);
        helper.AddItem(30, 120, 80);
        helper.AddItem(20, 200, 60);
        helper.AddItem(20, 200, 70);
        helper.SetRubberIndex(2);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
        helper.PrepareGrid(false);
    }
    int width(int column) { return grid.horizontalHeader()->sectionSize(column); }
    // What a drag on the header's edge does.
    void drag(int column, int width) { grid.horizontalHeader()->resizeSection(column, width); }
    int freeWidth() {
        return grid.viewport()->width() - 1 - (width(0) + width(1) + width(3) + width(4));
    }

    QTableView grid;
    QStandardItemModel model;
    TGridHelper helper;
};

TEST(GridHelper, HeaderDragsStayWithinTheLimits) {
    HelperGrid g;
    EXPECT_EQ(g.width(0), 50);
    EXPECT_EQ(g.width(4), 70);
    g.drag(0, 3);  // 6 before the limits, then the minimum
    EXPECT_EQ(g.width(0), 20);
    EXPECT_EQ(g.helper.ColumnItems()[0].LastWidth(), 20);
    g.drag(0, 400);
    EXPECT_EQ(g.width(0), 100);
    g.drag(1, 90);
    EXPECT_EQ(g.width(1), 40) << "minimum equal to maximum: the width cannot change";
    // Every drag leaves the rubber column the width the others leave free; that renewal is the
    // helper's own change and does not count as the user's width for the rubber column.
    EXPECT_EQ(g.width(2), g.freeWidth());
    EXPECT_EQ(g.helper.ColumnItems()[2].LastWidth(), -1);
}

TEST(GridHelper, TheRubberColumnTakesTheFreeWidth) {
    HelperGrid g;
    g.helper.RenewRubberColumnWidth();
    EXPECT_EQ(g.width(2), g.freeWidth());
    EXPECT_GT(g.width(2), 120) << "the rubber column's maximum does not limit it";
    // Dragging it past its maximum is allowed, but the renewal takes it back to the free width;
    // its last width remembers the drag within its limits.
    g.drag(2, 500);
    EXPECT_EQ(g.width(2), g.freeWidth());
    EXPECT_EQ(g.helper.ColumnItems()[2].LastWidth(), 120);
    // A wider grid widens the rubber column after a short pause.
    g.grid.resize(800, 300);
    TIDORA_WAIT_EQ(g.width(2), g.freeWidth());
    // Remembered widths come back, and the rubber column follows.
    g.drag(3, 150);
    g.drag(3, 10);
    g.helper.RenewColumnsWidths();
    EXPECT_EQ(g.width(3), 20);
    EXPECT_EQ(g.width(2), g.freeWidth());
}

TEST(GridHelper, ARubberIndexBeyondTheColumnsChangesNoWidth) {
    QTableView grid;
    QStandardItemModel model(1, 4);
    grid.setModel(&model);
    TGridHelper helper(grid);
    for (int i = 0; i < 4; ++i) {
        helper.AddItem(20, 200, 30 + i);
    }
    helper.SetRubberIndex(4);
    grid.resize(500, 200);
    grid.show();
    helper.RenewRubberColumnWidth();  // the first call prepares the grid
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(3), 33);
    grid.horizontalHeader()->resizeSection(3, 50);
    helper.RenewRubberColumnWidth();
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(3), 50);
}

TEST(GridHelper, MonoSortCyclesOneColumn) {
    HelperGrid g;
    QHeaderView& header = *g.grid.horizontalHeader();
    EXPECT_EQ(g.helper.IncSortFromColumn(3, true), 1);
    EXPECT_EQ(header.sortIndicatorSection(), 3);
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(g.helper.IncSortFromColumn(3, true), 2);
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(g.helper.IncSortFromColumn(3, true), 1);
    EXPECT_EQ(g.helper.IncSortFromColumn(0, true), 1);
    EXPECT_EQ(g.helper.ColumnItems()[3].SortSign, 0);
    EXPECT_EQ(header.sortIndicatorSection(), 0);
    EXPECT_EQ(g.helper.IncSortFromColumn(9, true), -1);
}

// Rows held in memory, for the grid's own behaviour; the result grids over the working
// database are tested below and in the main window.
class RowsInMemory : public GridRowSource {
public:
    int64_t RowCount() override { return static_cast<int64_t>(rows.size()); }
    std::vector<QVariantList> Page(int64_t offset, int64_t limit) override {
        std::vector<QVariantList> page;
        for (int64_t r = offset; r < offset + limit && r < RowCount(); ++r) {
            page.push_back(rows[static_cast<size_t>(r)]);
        }
        return page;
    }
    std::vector<QVariantList> rows;
};

// Three short columns around a rubber column of paths: the number, whose maximum is below its
// caption's width, a date, and a state that is long in one row further down.
struct FittedGrid {
    explicit FittedGrid(int rows) : grid(QStringLiteral("grd_Test"), QStringLiteral("Тест")) {
        auto rowSource = std::make_unique<RowsInMemory>();
        source = rowSource.get();
        fill(rows, 150);
        model = std::make_unique<PagedGridModel>(
            std::vector<GridColumn>{{QStringLiteral("ID"), QStringLiteral("Номер строки")},
                                    {QStringLiteral("NAME"), QStringLiteral("Имя файла")},
                                    {QStringLiteral("DT"), QStringLiteral("Дата очистки")},
                                    {QStringLiteral("STATE"), QStringLiteral("Состояние")}},
            std::move(rowSource));
        const TextAlign leading = TextAlign::Leading;
        grid.setColumns({{14, 60, 32, leading, true},
                         {70, 1200, 110},
                         {40, 200, 50, leading, true},
                         {40, 400, 50, leading, true}},
                        1);
        grid.setPagedModel(model.get());
        grid.resize(700, 300);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
        model->Refresh();
    }
    void fill(int rows, int longStateRow) {
        source->rows.clear();
        for (int i = 1; i <= rows; ++i) {
            source->rows.push_back(
                {QVariant::fromValue<qint64>(i),
                 QStringLiteral("C:\\users\\anna\\AppData\\Local\\Temp\\f%1.tmp").arg(i),
                 QStringLiteral("13.12.2026 01:42:13"),
                 i == longStateRow ? QStringLiteral("Ошибка при удалении файла")
                                   : QStringLiteral("ok")});
        }
    }
    int width(int column) { return grid.horizontalHeader()->sectionSize(column); }
    int total() { return width(0) + width(1) + width(2) + width(3); }

    RowsInMemory* source = nullptr;
    GridView grid;
    std::unique_ptr<PagedGridModel> model;
};

TEST(GridHelper, ShortColumnsFitTheirContentAndTheRubberColumnTakesTheRest) {
    FittedGrid g(500);
    EXPECT_EQ(testing::cutTexts(g.grid), QStringList());
    EXPECT_GT(g.width(0), 60) << "a maximum below the caption's width gives way to it";
    EXPECT_LT(g.width(3), 120) << "a short state keeps its column narrow";
    EXPECT_EQ(g.total(), g.grid.viewport()->width() - 1) << "the rubber column takes the rest";
    EXPECT_GT(g.width(1), 200);

    // A longer state scrolled into view widens its column; scrolling back keeps the width.
    g.grid.scrollTo(g.model->index(149, 0));
    EXPECT_EQ(testing::cutTexts(g.grid), QStringList());
    const int wide = g.width(3);
    EXPECT_GT(wide, 120);
    g.grid.scrollToTop();
    EXPECT_EQ(g.width(3), wide) << "columns do not jump while scrolling";
    EXPECT_EQ(g.total(), g.grid.viewport()->width() - 1);

    // New rows are measured afresh.
    g.fill(3, 0);
    g.model->Refresh();
    ASSERT_EQ(g.model->rowCount(), 3);
    EXPECT_LT(g.width(3), 120);

    // A width the user gave is kept by later refreshes.
    g.grid.horizontalHeader()->resizeSection(3, 250);
    g.fill(300, 150);
    g.model->Refresh();
    EXPECT_EQ(g.width(3), 250);
    EXPECT_EQ(g.total(), g.grid.viewport()->width() - 1);
}

// Counters and dates grow towards the end: the last row read is measured before it is in view.
TEST(GridHelper, TheLastRowReadIsMeasuredBeforeItIsInView) {
    FittedGrid g(0);
    const QString date = QStringLiteral("13.12.2026 01:42:13");
    for (int i = 1; i <= 150; ++i) {
        g.source->rows.push_back({QVariant::fromValue<qint64>(i), QStringLiteral("x"),
                                  i == 150 ? date : QString(), QStringLiteral("ok")});
    }
    g.model->Refresh();
    ASSERT_EQ(g.model->rowCount(), 150);
    ASSERT_LT(g.grid.rowAt(g.grid.viewport()->height() - 1), 100);
    EXPECT_GE(g.width(2) - 8, g.grid.fontMetrics().horizontalAdvance(date));
}

// When the short columns leave less than the rubber column's caption, the grid scrolls sideways
// instead of cutting it.
TEST(GridHelper, ANarrowGridScrollsRatherThanCutTheRubberCaption) {
    FittedGrid g(20);
    g.grid.resize(260, 300);
    TIDORA_WAIT_UNTIL(g.grid.horizontalScrollBar()->maximum() > 0);
    EXPECT_EQ(testing::cutTexts(g.grid), QStringList());
    g.grid.resize(800, 300);
    TIDORA_WAIT_EQ(g.total(), g.grid.viewport()->width() - 1);
    EXPECT_EQ(g.grid.horizontalScrollBar()->maximum(), 0);
}

// The files grid over a real working database: it learns of rows page by page as it scrolls,
// keeps only a few pages, and starts afresh when a new run empties the table.
TEST(PagedGridModel, PagesTheWorkingDatabase) {
    ::tidora::testing::TempDir tmp;
    ::tidora::testing::RecordingDialogs dialogs;
    stores::TBasedata_DM db(dialogs);
    ASSERT_TRUE(db.connectToSQLite(1, QString::fromStdString(tmp / "work.wcd"), false));
    const auto fill = [&](int rows) {
        const auto lock = db.LockConnection();
        stores::SqliteTransaction transaction(lock.db());
        auto insert = lock.db().prepare(QStringLiteral(
            "insert into Files_T (ID, CLEAN_ID, NAME, SIZE, DATE, STATE, ACTIVE, P_ID, SIZESTR) "
            "values (?, 11, ?, 10, 45000.5, 1, 1, 0, '10 байт')"));
        for (int i = 1; i <= rows; ++i) {
            insert.bindInt64(1, i);
            insert.bindText(2, QStringLiteral("C:\\users\\anna\\Temp\\f%1.tmp").arg(i));
            insert.step();
            insert.reset();
        }
        transaction.commit();
    };
    fill(20000);
    ASSERT_TRUE(db.ReconnectToBase(1));

    GridView grid(QStringLiteral("grd_CFiles"), QStringLiteral("Файлы"));
    const std::unique_ptr<PagedGridModel> model = MakeFilesGridModel(db);
    grid.setPagedModel(model.get());
    grid.resize(600, 400);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    TIDORA_WAIT_EQ(model->rowCount(), PagedGridModel::kPageRows);
    EXPECT_EQ(model->TotalRows(), 20000);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Имя файла"));
    EXPECT_EQ(model->data(model->index(0, 1)).toString(),
              QStringLiteral("C:\\users\\anna\\Temp\\f1.tmp"));
    EXPECT_EQ(model->data(model->index(0, 4)).toString(),
              QStringLiteral("Файл помечен на удаление"));

    // Scrolling to the end again and again reaches the last row.
    for (int i = 0; i < 200 && model->rowCount() < 20000; ++i) {
        grid.scrollToBottom();
        QApplication::processEvents();
    }
    EXPECT_EQ(model->rowCount(), 20000);
    EXPECT_EQ(model->data(model->index(19999, 1)).toString(),
              QStringLiteral("C:\\users\\anna\\Temp\\f20000.tmp"));
    EXPECT_LE(model->CachedRows(),
              static_cast<int64_t>(PagedGridModel::kCachedPages) * PagedGridModel::kPageRows);

    {
        const auto lock = db.LockConnection();
        lock.db().exec(QStringLiteral("delete from Files_T"));
    }
    fill(30);
    db.RefreshSelTables();
    model->Refresh();
    EXPECT_EQ(model->rowCount(), 30);
    EXPECT_EQ(model->data(model->index(29, 1)).toString(),
              QStringLiteral("C:\\users\\anna\\Temp\\f30.tmp"));
}

}  // namespace
}  // namespace tidora::ui
